/*
 * Turns sort choices into the text a DataSet takes as its order, and keeps saved orders in INI
 * files. BuildSortText works from the rows that Load reads back, while HeaderSortText serves a
 * click on one column. Either text reaches a list as its index field names, and Apply guards that
 * step by restoring the former order.
 */
#include "catalogue/SortOrders.h"

#include "catalogue/SavedLists.h"
#include "platform/Ini.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

namespace SortOrders {

namespace {
const QString kPopis = QStringLiteral("popis");
const QString kSql = QStringLiteral("sql");
const QString kGrid = QStringLiteral("grid");
const QString kPolozka = QStringLiteral("polozka");
const QString kArgument = QStringLiteral("argument");
const QString kDalsi = QStringLiteral("dalsi");
} // namespace

// CreateSortingParts compares a list's current order with this exact text, so both uses must go
// through this function.
QString HeaderSortText(const QString& field, bool ascending) {
    return field + (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;"));
}

// Films rows {0, 0, true} and {3, 1, false} give " n asc,A asc, B desc", where A and B are the
// Field of columns 0 and 3. The comma after a row comes from its own next flag.
QString BuildSortText(int listKind, const std::vector<TListColumn>& columns, const std::vector<Row>& rows) {
    QString text;
    for (const Row& row : rows) {
        if (row.item < 0 || size_t(row.item) >= columns.size()) continue;
        const QString direction = row.direction == 0 ? QStringLiteral(" asc") : QStringLiteral(" desc");
        if (listKind == SavedLists::Films && row.item == 0) text += QStringLiteral(" n") + direction + ',';
        if (listKind == SavedLists::Films && row.item == 1) text += QStringLiteral(" o_n") + direction + ',';
        text += columns[size_t(row.item)].Field + direction;
        if (row.next) text += QStringLiteral(", ");
    }
    return text;
}

File Load(const QString& fileName) {
    IniFile ini(fileName);
    File f;
    f.description = ini.ReadString(kPopis, QStringLiteral("text"));
    f.orderText = ini.ReadString(kSql, QStringLiteral("filtr"));
    const int count = ini.ReadInteger(kGrid, QStringLiteral("count"), 1);
    for (int i = 0; i < count; ++i) {
        // Row i is spread over three sections under the same key: its item, direction and next
        // flag.
        const QString key = QString::number(i);
        Row r;
        r.item = ini.ReadInteger(kPolozka, key, 0);
        r.direction = ini.ReadInteger(kArgument, key, 0);
        r.next = ini.ReadBool(kDalsi, key, false);
        f.rows.push_back(r);
    }
    return f;
}

bool Save(const QString& fileName, const File& file) {
    IniFile ini(fileName);
    ini.WriteString(kPopis, QStringLiteral("text"), file.description);
    ini.WriteString(kSql, QStringLiteral("filtr"), file.orderText);
    ini.WriteInteger(kGrid, QStringLiteral("count"), int(file.rows.size()));
    for (size_t i = 0; i < file.rows.size(); ++i) {
        const QString key = QString::number(i);
        ini.WriteInteger(kPolozka, key, file.rows[i].item);
        ini.WriteInteger(kArgument, key, file.rows[i].direction);
        ini.WriteBool(kDalsi, key, file.rows[i].next);
    }
    // Only this result is reported; the single writes above are not checked.
    return ini.UpdateFile();
}

bool Apply(DataSet& list, const QString& sortText) {
    // Must be read before the attempt, as it is what a rejected text falls back to.
    const QString previous = list.IndexFieldNames();
    if (list.SetIndexFieldNames(sortText)) return true;
    list.SetIndexFieldNames(previous);
    return false;
}

} // namespace SortOrders
