#include "film/MediumRows.h"

#include "db/DataAccess.h"
#include "film/IdClaim.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <algorithm>

namespace MediumRules {

namespace {

Guard Count(Connection& conn, const QString& table, const QString& column, const QString& id) {
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select count(*) as max from %1 where %2='%3'")
                                  .arg(table, column, DataAccess::EscapeSqlText(conn, id)),
                              &ok);
    if (!ok) return Guard::Failed;
    return q.next() && q.value(0).toLongLong() > 0 ? Guard::Yes : Guard::No;
}

// The first value of the statement's first row; 0 when it gives no row or NULL. ok says whether it ran.
qint64 ReadNumber(Connection& conn, const QString& sql, bool* ok) {
    bool ran = false;
    QSqlQuery q = conn.Select(sql, &ran);
    *ok = ran;
    if (!ran || !q.next()) return 0;
    return q.value(0).toLongLong();
}

} // namespace

qint64 NextMediumId(Connection& conn) {
    static const char* const sources[][2] = {
        {"medium", "id"},       {"z_item", "medium_id"},  {"z_historie", "medium_id"},
        {"obaly", "medium_id"}, {"potisky", "medium_id"}, {"film", "medium_id"}};
    qint64 top = 0;
    for (const auto& source : sources) {
        bool ok = false;
        const qint64 n = ReadNumber(
            conn,
            QStringLiteral("select max(%2) from %1").arg(QLatin1String(source[0]), QLatin1String(source[1])),
            &ok);
        if (!ok) return -1;
        top = std::max(top, n);
    }
    return top + 1;
}

namespace {
const IdClaim::Shape kMediumClaim{QStringLiteral("potisky"), QStringLiteral("medium_id"),
                                  QStringLiteral("medium"), QStringLiteral("file is null")};
} // namespace

qint64 ClaimMediumId(Connection& conn, QString* error) {
    return IdClaim::Claim(conn, kMediumClaim, NextMediumId, error);
}

void ReleaseMediumId(Connection& conn, const QString& mediumId) {
    IdClaim::Release(conn, kMediumClaim, mediumId);
}

QString DropMediumClaimSql(const QString& mediumId) {
    // Only a whole number goes into the statement; anything else names no claim.
    return QStringLiteral("delete from %1 where %2=%3 and %4")
        .arg(kMediumClaim.claimTable, kMediumClaim.ownerColumn, QString::number(mediumId.toLongLong()),
             kMediumClaim.claimMark);
}

Guard CountMediumFilms(Connection& conn, const QString& mediumId) {
    return Count(conn, QStringLiteral("film"), QStringLiteral("medium_id"), mediumId);
}

Guard CountMediumLoans(Connection& conn, const QString& mediumId) {
    return Count(conn, QStringLiteral("z_item"), QStringLiteral("medium_id"), mediumId);
}

Guard CountContactLoans(Connection& conn, const QString& contactId) {
    return Count(conn, QStringLiteral("z_item"), QStringLiteral("zakaznik_id"), contactId);
}

Guard CountCollectionMedia(Connection& conn, const QString& collectionId) {
    return Count(conn, QStringLiteral("medium"), QStringLiteral("kolekce_id"), collectionId);
}

DeleteOutcome::Result DeleteMediumRows(Connection& conn, const QString& mediumId, PictureFiles* files) {
    const QString id = DataAccess::EscapeSqlText(conn, mediumId);
    switch (CountMediumFilms(conn, mediumId)) {
    case Guard::Yes:
        return DeleteOutcome::HasFilms;
    case Guard::Failed:
        return DeleteOutcome::GuardFailed;
    case Guard::No:
        break;
    }
    switch (CountMediumLoans(conn, mediumId)) {
    case Guard::Yes:
        return DeleteOutcome::HasLoans;
    case Guard::Failed:
        return DeleteOutcome::GuardFailed;
    case Guard::No:
        break;
    }
    const std::pair<const char*, QStringList*> pictures[] = {{"obaly", &files->covers},
                                                             {"potisky", &files->prints}};
    for (auto [table, names] : pictures) {
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select file from %1 where medium_id='%2'").arg(QLatin1String(table), id), &ok);
        if (!ok) return DeleteOutcome::Failed;
        while (q.next())
            *names << q.value(0).toString();
        if (!conn.Exec(QStringLiteral("delete from %1 where medium_id='%2'").arg(QLatin1String(table), id)))
            return DeleteOutcome::Failed;
    }
    if (!conn.Exec(QStringLiteral("delete from medium where id='%1'").arg(id))) return DeleteOutcome::Failed;
    return DeleteOutcome::Deleted;
}

QStringList RemovePictureFiles(Connection& conn, const PictureFiles& files, const QString& pictureBase) {
    if (pictureBase.isEmpty()) return {};
    // A file is removed only when no row names it any more (a copied medium may share it).
    PictureStore store(conn, pictureBase);
    return store.RemoveUnsharedFiles(QStringLiteral("obaly"), QStringLiteral("_obal"), files.covers) +
           store.RemoveUnsharedFiles(QStringLiteral("potisky"), QStringLiteral("_potisk"), files.prints);
}

} // namespace MediumRules
