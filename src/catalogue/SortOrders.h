#pragma once
// Sorting of the main lists: the header click's sort text, the saved sort orders (.rini files) with the
// text their rows give, and applying an order to a list with the fall-back to the order it had.
#include <QString>
#include <vector>

class DataSet;
struct TListColumn;

namespace SortOrders {

// The header click: "field ASC;" or "field DESC;".
QString HeaderSortText(const QString& field, bool ascending);

// One row of a saved order: the column (index into the list kind's column table), the direction (0
// ascending, any other value descending) and the "Další" box.
struct Row {
    int item = 0;
    int direction = 0;
    bool next = false;
};

// The sort text of the rows. Films ordered by name or original name go first by the name's index letter
// ("n", "o_n"). A row whose item lies outside the table gives nothing.
QString BuildSortText(int listKind, const std::vector<TListColumn>& columns, const std::vector<Row>& rows);

// The content of a .rini file.
struct File {
    QString description; // [popis] text
    QString orderText;   // [sql] filtr
    std::vector<Row> rows;
};
// Reads a file by the INI rules; missing keys give their defaults, [grid] count (default 1) rows are read
// and rows beyond it are ignored. A missing file reads as one default row.
File Load(const QString& fileName);
// Writes the file over the keys an existing file of the name has (rows beyond count stay, unread). False
// when it could not be written; the old file is then as it was.
bool Save(const QString& fileName, const File& file);

// Sets the list's sort text; a text the list rejects leaves (and sets again) the order it had. True when the
// new text is in force.
bool Apply(DataSet& list, const QString& sortText);

} // namespace SortOrders
