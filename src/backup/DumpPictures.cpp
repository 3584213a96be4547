// PostgreSQL's large objects that hold the catalogue's pictures around a restore: the ones the changed tables
// name before it runs, and removing those no picture names after it.
#include "backup/DumpPictures.h"

#include "backup/SqlDumpShared.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>

namespace SqlDump {

namespace {

// Each picture column of the catalogue: (table, column).
QList<std::pair<QString, QString>> PictureColumns() {
    QList<std::pair<QString, QString>> out;
    for (const QString& name : BackupTables())
        if (const Schema::Table* table = Schema::FindTable(name))
            for (const Schema::Column& c : table->columns)
                if (!c.type) out.push_back({name, QString::fromLatin1(c.name)});
    return out;
}

} // namespace

bool HeldPictures(Connection& conn, const Dump& dump, QList<qint64>* objects, QString* error) {
    objects->clear();
    if (!conn.IsPostgreSQL()) return true;
    const QStringList changed = ChangedTables(dump);
    for (const auto& [table, column] : PictureColumns()) {
        if (!changed.contains(table)) continue;
        bool ok = false;
        QSqlQuery q = conn.Select(QStringLiteral("select distinct %1 from %2 where %1 is not null")
                                      .arg(QuotedName(conn, column), QuotedName(conn, table)),
                                  &ok);
        if (!ok) return Fail(error, conn.LastError());
        while (q.next())
            objects->append(q.value(0).toLongLong());
    }
    return true;
}

bool LetGoOfPictures(Connection& conn, const QList<qint64>& objects, QString* error) {
    if (!conn.IsPostgreSQL() || objects.isEmpty()) return true;
    QStringList numbers;
    numbers.reserve(objects.size());
    for (const qint64 object : objects)
        numbers << QString::number(object);
    // Another user's object stays: only its owner may remove it. A refusal undoes only this, in a caller's
    // transaction.
    const bool inside = conn.InTransaction();
    if (inside && !conn.ExecBytes(QByteArrayLiteral("SAVEPOINT obnova_obrazky")))
        return Fail(error, conn.LastError());
    // A large object is a value any table may hold, not only a picture of the catalogue: one that a column
    // of type oid (or a type made on it, as lo) of any table of the database names stays.
    const QString holders = QStringLiteral(
        "select quote_ident(n.nspname) || '.' || quote_ident(c.relname), quote_ident(a.attname) from "
        "pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace "
        "join pg_type t on t.oid = a.atttypid where c.relkind in ('r', 'p', 'm') and a.attnum > 0 and not "
        "a.attisdropped and n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%' and "
        "(a.atttypid = 'oid'::regtype or (t.typtype = 'd' and t.typbasetype = 'oid'::regtype))");
    bool ok = false;
    QSqlQuery q = conn.Select(holders, &ok);
    QStringList named;
    while (q.next())
        named << QStringLiteral("select %2::oid from %1 where %2 is not null")
                     .arg(q.value(0).toString(), q.value(1).toString());
    q = QSqlQuery();
    if (named.isEmpty()) named << QStringLiteral("select null::oid where false");
    if (ok) {
        conn.Select(QStringLiteral("select lo_unlink(o) from unnest(?::oid[]) as o where not exists (select "
                                   "1 from (%1) as named (v) where named.v = o) and exists (select 1 from "
                                   "pg_largeobject_metadata m where m.oid = o and pg_has_role(m.lomowner, "
                                   "'USAGE'))")
                        .arg(named.join(QStringLiteral(" union all "))),
                    {QStringLiteral("{%1}").arg(numbers.join(QLatin1Char(',')))}, &ok);
    }
    if (!ok) {
        Fail(error, conn.LastError());
        if (inside) (void)conn.ExecBytes(QByteArrayLiteral("ROLLBACK TO SAVEPOINT obnova_obrazky"));
        return false;
    }
    return !inside || conn.ExecBytes(QByteArrayLiteral("RELEASE SAVEPOINT obnova_obrazky")) ||
           Fail(error, conn.LastError());
}

} // namespace SqlDump
