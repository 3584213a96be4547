#include "film/BonusPrizes.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

namespace BonusPrizes {

namespace {
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
bool IsId(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}
} // namespace

QString BonusInsertSql(const Connection& conn, const QString& filmId, const Bonus& b) {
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
    return QStringLiteral(
               "update bonus set cislo='%1', nazev='%2',delka='%3',cz_zvuk='%4',cz_tit='%5', "
               "shlednuto='%6', zanr_id='%7',info='%8',info_text='%9',vhodnoceni='%10' where id=%11")
        .arg(QString::number(b.cislo), DataAccess::EscapeSqlText(conn, b.nazev), QString::number(b.delka),
             Flag(b.czZvuk), Flag(b.czTit), Flag(b.shlednuto), b.genreId,
             DataAccess::EscapeSqlText(conn, b.info), DataAccess::EscapeSqlText(conn, b.info.left(251)))
        .arg(QString::number(b.rating), id);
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
