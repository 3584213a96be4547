#pragma once
// Saved filters of the main lists: the rows of conditions the user builds, the filter expression they give
// (BuildFilterSql), the check of their values, the .fini files, and applying a condition to a list.
//
// The condition is a filter expression of the list (see platform/db/FilterExpression.h), evaluated on the
// loaded rows; it never reaches a statement. A typed value is written as a quoted literal for text and date
// columns and must be a plain number for number and yes/no columns, so that no typed text can add
// conditions of its own.
#include <QString>
#include <QStringList>
#include <vector>

class DataSet;
struct TListColumn;

namespace SavedFilters {

// The 13 operators by index; see OperatorWord.
constexpr int OperatorCount = 13;
enum Operator {
    Less = 0,
    LessEqual,
    Equal,
    GreaterEqual,
    Greater,
    Contains, // "obsahuje"
    Yes,      // "ano"
    No,       // "ne"
    Empty,    // "nevyplněný"
    Filled,   // "vyplněný"
    NotContains,
    EndsWith,
    StartsWith
};
// The word an operator gives in the condition ("<", "like", "=1", "is null", ...).
QString OperatorWord(int op);
// Whether the operator takes the row's value.
bool TakesValue(int op);
// The joining words by index: 0 "and", 1 "or"; and their captions "A", "NEBO".
QString JoinWord(int join);
QStringList JoinCaptions();

struct Row {
    int item = 0;      // index into the list kind's column table
    int op = Contains; // operator index
    QString value;     // as typed
    int join = 0;      // 0 "A", 1 "NEBO"
    bool next = false; // the "Další" box
};

// The condition of the rows:
//   " (" + for every row " ( " field " " word " " value ")" [" and " / " or " when Další is ticked] + ")".
// Text values are quoted (apostrophes doubled, A-Z lowered), with "%" for the like operators; date values are
// read as d.M.yyyy and written 'YYYY-MM-DD' (empty quotes when not a date); number and yes/no values are
// written bare, a decimal comma as a point. Rows should have passed CheckRows.
QString BuildFilterSql(const std::vector<TListColumn>& columns, const std::vector<Row>& rows);

// The first fault of the rows as a message for the user, or an empty text: a column or operator that is
// not in the tables (a hand-edited file), or a value of a number or yes/no column that is not a number
// (sign, digits, one decimal separator).
QString CheckRows(const std::vector<TListColumn>& columns, const std::vector<Row>& rows);
// A plain number: an optional sign, digits and at most one decimal point or comma, at least one digit.
bool IsPlainNumber(const QString& text);

// The content of a .fini file.
struct File {
    QString description; // [popis] text
    QString condition;   // [sql] filtr
    std::vector<Row> rows;
};
// Reads a file by the INI rules; missing keys give their defaults (a row's value "0"), [grid] count
// (default 1) rows are read and rows beyond it are ignored.
File Load(const QString& fileName);
// Writes the file over the keys an existing file of the name has. False when it could not be written; the
// old file is then as it was.
bool Save(const QString& fileName, const File& file);

// Applies a condition to a list the way every caller of the picker does: the filter off, the expression
// replaced, the filter on. When the list cannot evaluate it, the filter is switched off and false returned.
bool Apply(DataSet& list, const QString& condition);

} // namespace SavedFilters
