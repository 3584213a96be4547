#include "db/CodeListCache.h"
#include "db/CodeListRows.h"
#include "db/DataAccess.h"

namespace Import {

QString CodeListCache::Id(const QString& table, const QString& name, bool byAbbreviation, bool byOwnName) {
    // The same name may match another row when other columns are searched too.
    const QString key = table + QLatin1Char(byAbbreviation ? '1' : '0') + QLatin1Char(byOwnName ? '1' : '0');
    auto& names = ids_[key];
    const auto known = names.constFind(name);
    if (known != names.constEnd()) return *known;
    auto rows = rows_.find(table);
    if (rows == rows_.end())
        rows = rows_.insert(
            table,
            QString(DataAccess::LookupId(conn_, QStringLiteral("select count(*) as id from %1").arg(table)))
                .toInt());
    bool inserted = false;
    const QString id = CodeListRows::FindOrAddCodeListItem(conn_, *rows, table, name, byAbbreviation,
                                                           byOwnName, &inserted, &names_);
    if (inserted) {
        ++*rows;
        if (added_) added_(table);
    }
    if (id != QLatin1String("-1")) names.insert(name, id);
    return id;
}

void CodeListCache::Forget() {
    ids_.clear();
    rows_.clear();
    names_.Forget();
}

} // namespace Import
