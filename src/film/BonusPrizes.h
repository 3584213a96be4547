#pragma once
// The statements of a film's bonus items and prizes, written at once from the film editor's
// "Bonusy/Ceny" page.
#include <QString>
#include <QStringList>

class Connection;

namespace BonusPrizes {

struct Bonus {
    QString genreId;
    int cislo = 0, delka = 0;
    QString nazev;
    bool czZvuk = false, czTit = false, shlednuto = false;
    QString info;
    int rating = 0;
};
struct Prize {
    int rok = 2010;
    QString categoryId, competitionId;
    QString info;
};

QString BonusInsertSql(const Connection& conn, const QString& filmId, const Bonus& b);
QString BonusUpdateSql(const Connection& conn, const QString& id, const Bonus& b);
QString PrizeInsertSql(const Connection& conn, const QString& filmId, const Prize& p);
QString PrizeUpdateSql(const Connection& conn, const QString& id, const Prize& p);
// Deletes the rows of table ("bonus" or "ceny") in one transaction; false with *error on failure.
bool DeleteRows(Connection& conn, const QString& table, const QStringList& ids, QString* error);

} // namespace BonusPrizes
