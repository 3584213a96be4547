#include "lending/LoanOverviews.h"

#include "db/DataAccess.h"
#include "lending/LendingGrid.h"
#include "platform/db/DataSet.h"

#include <QSet>

namespace LoanOverviews {

namespace {
QString BareId(const QString& id) {
    bool whole = false;
    const qint64 n = id.trimmed().toLongLong(&whole);
    return whole ? QString::number(n) : QStringLiteral("-1");
}
} // namespace

QString ContactLoansStatement(const QString& contactId, Show show) {
    QString sql =
        QStringLiteral(
            "select medium.id as id,z_item.id as zid,z_item.zakaznik_id as zakid,z_item.pujcovne as "
            "pujcovne,z_item.datum_pujcky, z_item.cas_pujcky, film.cislo, film.nazev,"
            "film.original_nazev,z_item.reserve as rezervace from z_item,medium,film where "
            "z_item.medium_id=medium.id and medium.id=film.medium_id and z_item.zakaznik_id=") +
        BareId(contactId);
    if (show == Show::Loans) sql += QStringLiteral("\n and z_item.reserve=0");
    if (show == Show::Reservations) sql += QStringLiteral("\n and z_item.reserve>0");
    return sql;
}

QString OverviewFilter(Show show) {
    switch (show) {
    case Show::Loans:
        return QStringLiteral("rezervace=0");
    case Show::Reservations:
        return QStringLiteral("rezervace=1");
    case Show::All:
        break;
    }
    return QString();
}

QString OverdueStatement(const QDate& today, int days) {
    return QStringLiteral(
               "select medium.id as id,z_item.id as zid,z_item.pujcovne as pujcovne ,z_item.datum_pujcky,"
               "z_item.cas_pujcky,z_item.reserve as rezervace,film.nazev,film.original_nazev,zakaznik.id as "
               "zakid,zakaznik.jmeno,zakaznik.prijmeni from z_item,film,medium,zakaznik where "
               "z_item.medium_id=medium.id and film.medium_id=medium.id and z_item.zakaznik_id=zakaznik.id "
               "\n and (z_item.reserve=0) and z_item.datum_pujcky <= '") +
           DataAccess::DateToSql(today.addDays(-days)) + QLatin1Char('\'');
}

QList<Item> ItemsOf(DataSet& list, const QList<int>& rows, bool reservations, const QDate& today) {
    QList<Item> items;
    QSet<QString> seen;
    for (int row : rows) {
        if (!list.MoveTo(row)) continue;
        const bool reservation = list.Int(QStringLiteral("rezervace")) == 1;
        if (reservation != reservations) continue;
        const QString zid = list.Text(QStringLiteral("zid"));
        if (zid.isEmpty() || seen.contains(zid)) continue;
        seen.insert(zid);
        Item item;
        item.zid = zid;
        item.mediumId = list.Text(QStringLiteral("id"));
        item.contactId = list.Text(QStringLiteral("zakid"));
        item.date = list.Date(QStringLiteral("datum_pujcky"));
        if (!item.date.isValid()) item.date = today;
        item.time = LendingGrid::LoanTime(list, QStringLiteral("cas_pujcky"));
        item.price = float(list.Real(QStringLiteral("pujcovne")));
        item.reservation = reservation;
        items << item;
    }
    return items;
}

} // namespace LoanOverviews
