/*
 * Finds the catalogue tables of a PostgreSQL database that have no primary key and gives each a
 * key on id, unless an id in it is null or repeated. One query on the system tables collects the
 * names; each table is then probed and altered by itself, and the loop goes on after a failure.
 */
#include "db/SchemaKeys.h"

#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace SchemaKeys {

Result AddMissingIdKeys(Connection& conn) {
    Result result;
    if (!conn.IsPostgreSQL()) return result;
    QStringList names;
    for (const Schema::Table& table : Schema::Tables())
        names << QLatin1Char('\'') + QLatin1String(table.name) + QLatin1Char('\'');
    bool ok = false;
    QSqlQuery q = conn.Select(
        QStringLiteral("select c.relname from pg_class c join pg_namespace n on n.oid=c.relnamespace "
                       "where c.relkind='r' and n.nspname=current_schema() and c.relname in (%1) and "
                       "not exists (select 1 from pg_constraint k where k.conrelid=c.oid and k.contype='p') "
                       "order by c.relname")
            .arg(names.join(QLatin1Char(','))),
        &ok);
    if (!ok) {
        result.error = conn.LastError();
        return result;
    }
    QStringList missing;
    while (q.next())
        missing << q.value(0).toString();
    q.finish();
    for (const QString& table : missing) {
        QSqlQuery doubled =
            conn.Select(QStringLiteral("select 1 from %1 where id is null or id in "
                                       "(select id from %1 group by id having count(*)>1) limit 1")
                            .arg(table),
                        &ok);
        // A table whose probe failed lands in neither list; error keeps the first failure only.
        if (!ok) {
            if (result.error.isEmpty()) result.error = conn.LastError();
            continue;
        }
        // Ids 1, 2, 2 return a row here, so the ALTER, which would be refused, is not tried.
        if (doubled.next()) {
            result.duplicates << table;
            continue;
        }
        // Ends the read of this table before the ALTER on it.
        doubled.finish();
        if (conn.Exec(QStringLiteral("alter table %1 add primary key (id)").arg(table)))
            result.added << table;
        else if (result.error.isEmpty())
            result.error = conn.LastError();
    }
    return result;
}

} // namespace SchemaKeys
