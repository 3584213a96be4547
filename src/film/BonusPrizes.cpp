/*
 * Turns bonus items and prizes into SQL text and deletes their rows. The four builders run
 * nothing: they return one statement, using the connection just to escape the free texts, and the
 * caller executes it. DeleteRows does execute, inside a transaction of its own. Ids enter the
 * builders' statements as they are given, so callers pass database ids there and not typed text.
 */
#include "film/BonusPrizes.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

namespace BonusPrizes {

namespace {
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// The whole text must read as a 64-bit integer: "12" passes, while "12a" and an empty text fail.
bool IsId(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}
} // namespace

QString BonusInsertSql(const Connection& conn, const QString& filmId, const Bonus& b) {
    // The order must match the column list below. The join supplies the inner quotes and the
    // literals the outer ones, so "7" and "3" become ('7','3'). The info text goes in twice, whole
    // and as its first 251 characters; it is cut before escaping, so the cut can't split an escape
    // sequence.
    const QStringList values = {filmId,
                                b.genreId,
                                QString::number(b.cislo),
                                DataAccess::EscapeSqlText(conn, b.nazev),
                                QString::number(b.delka),
                                Flag(b.czZvuk),
                                Flag(b.czTit),
                                Flag(b.shlednuto),
                                DataAccess::EscapeSqlText(conn, b.info),
                                DataAccess::EscapeSqlText(conn, b.info.left(251)),
                                QString::number(b.rating)};
    return QStringLiteral(
               "insert into bonus (film_id,zanr_id,cislo,nazev,delka,cz_zvuk,cz_tit,shlednuto,info,"
               "info_text,vhodnoceni) values ('") +
           values.join(QStringLiteral("','")) + QStringLiteral("')");
}

QString BonusUpdateSql(const Connection& conn, const QString& id, const Bonus& b) {
    // Joined piece by piece: a placeholder pass over the escaped texts would read the user's "%1" as its own.
    return QStringLiteral("update bonus set cislo='") + QString::number(b.cislo) +
           QStringLiteral("', nazev='") + DataAccess::EscapeSqlText(conn, b.nazev) +
           QStringLiteral("',delka='") + QString::number(b.delka) + QStringLiteral("',cz_zvuk='") +
           Flag(b.czZvuk) + QStringLiteral("',cz_tit='") + Flag(b.czTit) + QStringLiteral("', shlednuto='") +
           Flag(b.shlednuto) + QStringLiteral("', zanr_id='") + b.genreId + QStringLiteral("',info='") +
           DataAccess::EscapeSqlText(conn, b.info) + QStringLiteral("',info_text='") +
           DataAccess::EscapeSqlText(conn, b.info.left(251)) + QStringLiteral("',vhodnoceni='") +
           QString::number(b.rating) + QStringLiteral("' where id=") + id;
}

QString PrizeInsertSql(const Connection& conn, const QString& filmId, const Prize& p) {
    const QStringList values = {filmId,
                                QString::number(p.rok),
                                p.categoryId,
                                p.competitionId,
                                DataAccess::EscapeSqlText(conn, p.info),
                                DataAccess::EscapeSqlText(conn, p.info.left(251))};
    return QStringLiteral("insert into ceny (film_id,rok,kategorie_id,soutez_id,info,info_text) values ('") +
           values.join(QStringLiteral("','")) + QStringLiteral("')");
}

QString PrizeUpdateSql(const Connection& conn, const QString& id, const Prize& p) {
    // One arg call with six texts fills the placeholders in a single pass, so a "%2" typed into
    // the info stays as typed. Chained arg calls would replace it.
    return QStringLiteral(
               "update ceny set rok='%1', kategorie_id='%2', soutez_id='%3',info='%4',info_text='%5' "
               "where id=%6")
        .arg(QString::number(p.rok), p.categoryId, p.competitionId, DataAccess::EscapeSqlText(conn, p.info),
             DataAccess::EscapeSqlText(conn, p.info.left(251)), id);
}

bool DeleteRows(Connection& conn, const QString& table, const QStringList& ids, QString* error) {
    if (!DataAccess::BeginTransaction(conn)) {
        *error = conn.LastError();
        return false;
    }
    // The first bad id or failed delete undoes the earlier ones: with "4" and "x", row 4 is
    // deleted, "x" stops the loop and the rollback brings row 4 back. An empty list commits
    // nothing and returns true.
    for (const QString& id : ids) {
        if (!IsId(id) || !conn.Exec(QStringLiteral("delete from %1 where id='%2'").arg(table, id))) {
            *error = conn.LastError();
            DataAccess::RollbackTransaction(conn);
            return false;
        }
    }
    if (!DataAccess::CommitTransaction(conn)) {
        *error = conn.LastError();
        return false;
    }
    return true;
}

} // namespace BonusPrizes
