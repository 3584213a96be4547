#pragma once
// A template workbook in the .xls format, read so that it can be written back with its look: the workbook's
// fonts, number formats, cell formats (XF), styles and colour palette are kept as they were, and of its first
// sheet the cells (with their cell format), the row heights, the column widths and the merged areas.
// The template's pictures, drawings, charts, formulas (their last computed value is kept as a constant),
// comments and the other sheets are left out; pictures given to a sheet are written with it.
//
// Rows and columns are counted from 0 here, as the file stores them.
#include "platform/xls/XlsDrawing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <vector>

struct XlsTemplateCell {
    enum Kind { Blank, Text, Number, Boolean };
    int row = 0, column = 0;
    quint16 xf = 15;
    Kind kind = Blank;
    QString text;
    double number = 0;
};

struct XlsMergedArea {
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

struct XlsTemplateSheet {
    QString name;
    std::vector<XlsTemplateCell> cells; // in the file's order
    std::map<int, QByteArray> rows;     // a row's own height and format: the ROW record's data by row
    QList<QByteArray> columnInfos;      // COLINFO records' data (widths and formats of column ranges)
    QByteArray defaultColumnWidth;      // DEFCOLWIDTH data, empty when the sheet has none
    QByteArray defaultRowHeight;        // DEFAULTROWHEIGHT data
    std::vector<XlsMergedArea> merged;
    std::vector<XlsPicture> pictures; // written over the cells; a template's own are not read
};

class XlsTemplate {
public:
    // False with Error() when the file is no readable .xls workbook (a compound file with a BIFF8 stream).
    // A damaged file is refused as soon as its damage shows: a sector list that leaves the file or runs in
    // a cycle, sizes the format does not know.
    bool Load(const QString& path);
    // The same for the file's bytes.
    bool Read(const QByteArray& file);
    QString Error() const { return error; }

    // The template's first sheet.
    const XlsTemplateSheet& Sheet() const { return sheet; }

    // Writes a workbook of the given sheets with the template's formats; cell formats refer to the
    // template's XF indexes. Sheet names longer than 31 characters are cut. False with *error when the file
    // could not be written.
    bool Save(const QString& path, const std::vector<XlsTemplateSheet>& sheets, QString* error) const;

private:
    QByteArray formats; // the template's FONT, FORMAT, XF, STYLE, PALETTE and DATEMODE records, as they were
    XlsTemplateSheet sheet;
    QString error;
};
