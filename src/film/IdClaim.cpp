#include "film/IdClaim.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace IdClaim {

namespace {

QString MarkedOwner(const Shape& shape, const QString& id) {
    QString condition = shape.ownerColumn + QLatin1Char('=') + id;
    if (!shape.claimMark.isEmpty()) condition += QStringLiteral(" and ") + shape.claimMark;
    return condition;
}

bool RowExists(Connection& conn, const Shape& shape, const QString& id, bool* ok) {
    QSqlQuery q = conn.Select(QStringLiteral("select id from %1 where id=%2").arg(shape.rowTable, id), ok);
    return *ok && q.next();
}

} // namespace

qint64 Claim(Connection& conn, const Shape& shape, const std::function<qint64(Connection&)>& next,
             QString* error) {
    auto failed = [&] {
        *error = conn.LastError();
        return qint64(-1);
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        const qint64 candidate = next(conn);
        if (candidate < 0) return failed();
        const QString id = QString::number(candidate);
        if (!conn.Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(shape.claimTable, shape.ownerColumn, id)))
            return failed();
        const qint64 mine = conn.LastInsertId();
        if (mine <= 0) return failed();
        bool ok = false;
        QSqlQuery first = conn.Select(
            QStringLiteral("select min(id) from %1 where %2").arg(shape.claimTable, MarkedOwner(shape, id)),
            &ok);
        if (!ok) return failed();
        const qint64 firstClaim = first.next() ? first.value(0).toLongLong() : 0;
        const bool taken = RowExists(conn, shape, id, &ok);
        if (!ok) return failed();
        if (mine == firstClaim && !taken) return candidate;
        // Another client reached for the same id first; its claim stays, ours goes.
        if (!conn.Exec(QStringLiteral("delete from %1 where id=%2").arg(shape.claimTable).arg(mine)))
            return failed();
    }
    *error = QStringLiteral("No free id in ") + shape.rowTable;
    return -1;
}

void Release(Connection& conn, const Shape& shape, const QString& id) {
    bool isNumber = false;
    const qint64 number = id.toLongLong(&isNumber);
    if (!isNumber) return;
    const QString bare = QString::number(number);
    // An unmarked claim row may have become the row's own (a film's booklet row) once the row exists; a
    // marked one is never anything but a claim, so it goes whoever wrote the row.
    bool ok = false;
    if (shape.claimMark.isEmpty() && (RowExists(conn, shape, bare, &ok) || !ok)) return;
    conn.Exec(QStringLiteral("delete from %1 where %2").arg(shape.claimTable, MarkedOwner(shape, bare)));
}

} // namespace IdClaim
