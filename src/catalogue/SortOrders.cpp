#include "catalogue/SortOrders.h"

#include "catalogue/SavedLists.h"
#include "platform/Ini.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

namespace SortOrders {

QString HeaderSortText(const QString& field, bool ascending) {
    return field + (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;"));
}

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
    std::vector<SavedLists::FileRow> shared;
    const SavedLists::FileHead head = SavedLists::ReadFile(IniFile(fileName), &shared);
    File f{head.description, head.text, {}};
    for (const SavedLists::FileRow& r : shared)
        f.rows.push_back(Row{r.item, r.argument, r.next});
    return f;
}

bool Save(const QString& fileName, const File& file) {
    IniFile ini(fileName);
    std::vector<SavedLists::FileRow> shared;
    for (const Row& r : file.rows)
        shared.push_back(SavedLists::FileRow{r.item, r.direction, r.next});
    SavedLists::WriteFile(ini, {file.description, file.orderText}, shared);
    return ini.UpdateFile();
}

bool Apply(DataSet& list, const QString& sortText) {
    const QString previous = list.IndexFieldNames();
    if (list.SetIndexFieldNames(sortText)) return true;
    list.SetIndexFieldNames(previous);
    return false;
}

} // namespace SortOrders
