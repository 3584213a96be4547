#include "film/FilmNumberSwap.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

FilmNumberSwap::FilmNumberSwap(Connection& conn) : conn_(conn) {}

FilmNumberSwap::Check FilmNumberSwap::Prepare(qint64 filmId, qint64 target) {
    OthersCount = 0;
    if (target <= 0) return Check::NotPositive;
    bool ok = false;
    QSqlQuery q = conn_.Select(
        QStringLiteral("select count(*) from film where cislo=%1 and id<>%2").arg(target).arg(filmId), &ok);
    if (!ok || !q.next()) {
        Error = conn_.LastError();
        return Check::Failed;
    }
    OthersCount = q.value(0).toInt();
    return OthersCount > 1 ? Check::SeveralCarryIt : Check::Ready;
}

bool FilmNumberSwap::Run(const QString& sql, const QVariantList& values) {
    return conn_.Exec(sql, values);
}

bool FilmNumberSwap::Swap(qint64 filmNumber, qint64 filmId, qint64 target) {
    Error.clear();
    if (target <= 0) {
        Error = QStringLiteral("Číslo filmu musí být větší než 0.");
        return false;
    }
    if (!conn_.Begin()) {
        Error = conn_.LastError();
        return false;
    }
    const bool ok = Run(QStringLiteral("update film set cislo=? where cislo=?"), {filmNumber, target}) &&
                    Run(QStringLiteral("update film set cislo=? where id=?"), {target, filmId});
    if (!ok) {
        Error = conn_.LastError();
        conn_.Rollback();
        return false;
    }
    if (!conn_.Commit()) {
        Error = conn_.LastError();
        conn_.Rollback();
        return false;
    }
    return true;
}
