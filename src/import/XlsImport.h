#pragma once
// The rules of the import of an .xls sheet, without widgets: the mapping row above the sheet that names the
// field each column fills ("8; Název"), the reading of a cell by its field's kind, and the import of every
// row below the mapping row as a new medium carrying a new film, or as a new contact.
#include "db/ImportRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Connection;
class TMyAppConfig;
class XlsSheet;

namespace XlsImport {

constexpr int FilmFieldCount = 66; // the entries of the settings' column table
constexpr int LastFilmField = 60;  // columns mapped beyond it are not read
constexpr int ContactFieldCount = 12;

// "k; caption", the text of a field in the field list and in a mapping cell.
QString FieldItem(int index, const QString& caption);
// The 66 film fields, with the captions of the user-defined fields as the user named them.
QStringList FilmFieldItems(const TMyAppConfig& config);
QStringList ContactFieldItems();

// The field index a mapping cell names: the whole number before the first ";", -1 without one.
int MappingIndex(const QString& cell);

// Puts an empty mapping row above the sheet and fills its first cells with the items, column j with item
// j - 1, as far as the sheet has columns.
void InsertMappingRow(XlsSheet& sheet, const QStringList& items);

enum class Kind { Integer, Number, Date, Text };
Kind FilmFieldKind(int index);
// A cell's text as its field keeps it: a whole number (0 when it is not one), a number with a decimal comma
// (0 when it is not one), a date "d.M.yyyy" (today when it is not one), a text trimmed.
QString Normalise(Kind kind, const QString& text, const QDate& today);

struct Result {
    int written = 0; // rows that became a medium and a film, or a contact
    int failed = 0;  // rows that could not be written
    int skipped = 0; // rows without a name and an original name
    // The first row of the sheet that was not written, and the database's reason (films only).
    int firstFailedRow = 0;
    QString firstFailure;
};
// Told the row before it is written and the field that names it.
using Progress = std::function<void(int row, const QString& name)>;

// The fields of sheet row r (2 and below) as the film import reads them, defaults of the row included.
std::array<QString, LastFilmField + 1> FilmRowFields(const XlsSheet& sheet, int row, const QDate& today);

// Every row below the mapping row that has a name or an original name becomes a medium with one film, the
// film's booklet row and its links. Each row is written whole or not at all.
Result ImportFilms(Connection& conn, const TMyAppConfig& config, const XlsSheet& sheet, const QDate& today,
                   const Progress& progress = {}, const Import::CodeListAdded& added = {});

// The statement that adds one contact from the twelve fields (field 0 the date text).
QString ContactInsertStatement(const Connection& conn, const std::array<QString, ContactFieldCount>& fields,
                               const QDate& today);
// Every row below the mapping row becomes a contact, empty rows too, in one transaction.
Result ImportContacts(Connection& conn, const XlsSheet& sheet, const QDate& today,
                      const Progress& progress = {});

// What the user is told when an import has ended.
QString ResultText(const Result& result);

} // namespace XlsImport
