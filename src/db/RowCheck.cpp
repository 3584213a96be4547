#include "db/RowCheck.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace RowCheck {

QVariantMap ReadRow(Connection& conn, const QString& sql, bool* ok) {
    QVariantMap row;
    bool ran = false;
    QSqlQuery q = conn.Select(sql, &ran);
    if (ok) *ok = ran;
    if (!ran || !q.next()) return row;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        if (!row.contains(name)) row.insert(name, q.value(i));
    }
    return row;
}

QVariantMap Read(Connection& conn, const QString& table, const QString& id, bool* ok, bool lock) {
    QString sql =
        QStringLiteral("select * from %1 where id='%2'").arg(table, DataAccess::EscapeSqlText(conn, id));
    if (lock && conn.ProviderName() != QLatin1String("SQLite")) sql += QStringLiteral(" for update");
    return ReadRow(conn, sql, ok);
}

bool SameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId()) return a == b;
    // SQLite keeps each value's own type: a number written as text reads back as text.
    return a.toString() == b.toString();
}

QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns) {
    QStringList changed;
    for (const QString& column : columns) {
        const auto was = read.constFind(column);
        const auto is = now.constFind(column);
        // A column missing on either side is no value someone changed (the write itself will say what is
        // wrong with the table).
        if (was == read.constEnd() || is == now.constEnd()) continue;
        if (!SameValue(*was, *is)) changed << column;
    }
    return changed;
}

Result Check(Connection& conn, const QString& table, const QString& id, const QVariantMap& read,
             const QStringList& columns, QString* error) {
    bool ok = false;
    const QVariantMap now = Read(conn, table, id, &ok, true);
    if (!ok) {
        if (error) *error = conn.LastError();
        return Result::Failed;
    }
    if (now.isEmpty()) return Result::Deleted;
    return ChangedColumns(read, now, columns).isEmpty() ? Result::Unchanged : Result::Changed;
}

QString ChangedQuestion(const QString& what) {
    return what + QStringLiteral(" mezitím změnil jiný uživatel. Uložením přepíšete jeho změny.\n\n"
                                 "Ano: uložit a změny druhého uživatele přepsat.\n"
                                 "Ne: neukládat, editor zůstane otevřený.");
}

QString DeletedText(const QString& what) {
    return what + QStringLiteral(" mezitím smazal jiný uživatel, změny už nelze uložit. Editor zůstane "
                                 "otevřený, své údaje si z něj můžete opsat.");
}

} // namespace RowCheck
