#pragma once
// The template-based XLS export: a template workbook (.xls) whose first sheet holds tags is filled with the
// rows of one list of the database window, 1000 rows to a sheet, keeping the template's look. The tags (see
// docs/xls-templates.md):
//   ##set##field        the value of a field of the list's current row; "set" names the list (filmy, media,
//                       kolekce, kontakty, ppf, ppz; letter case does not count)
//   ##flxmem##list      the sheet's name ("1-1000", "1001-2000" ...)
//   ##set##field##JPEG  a picture field: the row's picture over the cell (or the merged area the cell lies
//                       in); the cell stays empty
// The first template row that holds a tag of the list is repeated once per row of the sheet; rows below it
// move down. A cell that is one tag alone takes the value's kind (numbers stay numbers); a tag inside a text
// is replaced by the value's text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class DataSet;
class XlsTemplate;
struct XlsTemplateSheet;

namespace XlsTemplateExport {

inline constexpr int RowsPerSheet = 1000;
inline constexpr int KindCount = 6;

// The list's data-set name as the templates address it: "Filmy", "Media", "Kolekce", "Kontakty", "Ppf",
// "Ppz".
QString DataSetName(int kind);

// One sheet for every started thousand rows, and one for an empty list.
int SheetCount(int rows);
// "1-1000", "1001-2000" ...
QString SheetName(int block);

// A list's rows in the order shown (its filter and sort applied).
struct Table {
    QStringList fields;
    std::vector<QVariantList> rows;
};
Table ReadList(const DataSet& list);

// The bytes of a picture field of a row (its index in the table) that the table does not hold itself: the
// film list reads no booklets, so the export asks for each film's booklet as it fills its row. Empty bytes:
// no picture.
using PictureSource = std::function<QByteArray(const QString& field, int row)>;

// True when some cell of the sheet holds a tag.
bool HasTags(const XlsTemplateSheet& sheet);

// The sheets of the export, each filled with its block of rows.
std::vector<XlsTemplateSheet> Expand(const XlsTemplateSheet& sheet, int kind, const Table& table,
                                     const PictureSource& pictures = {});

// Reads the template, fills it and writes the workbook. False with *error (in Czech, for the user) when the
// template cannot be read, holds no tag, or the workbook cannot be written.
bool Export(const QString& templatePath, const QString& outputPath, int kind, const Table& table,
            QString* error, const PictureSource& pictures = {});

// The description of a template from the ".ini" of the same name (section reportxls).
struct Description {
    bool hasIni = false;
    QString caption; // nazev, default "nepojmenovaný"; without an .ini the file name without ".xls"
    QString image;   // the picture's path: image (default "no.jpg") in the folder, or the template's ".jpg"
    QString info, author, version, changed;
};
Description ReadDescription(const QString& folder, const QString& fileName);
// "Autor: Jan; Verze: 1.0; Poslední změna: 2010" (empty without an .ini)
QString AuthorLine(const Description& d);

} // namespace XlsTemplateExport
