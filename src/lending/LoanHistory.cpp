#include "lending/LoanHistory.h"

namespace LoanHistory {

namespace {
// Ids are numbers; anything else selects nothing rather than reaching the statement.
QString IdText(const QString& id) {
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QStringLiteral("-1");
}
} // namespace

QString MediumStatement(const QString& mediumId) {
    return QStringLiteral(
               "select z_historie.datum as datum, z_historie.cas as cas, z_historie.v_datum as v_datum, "
               "z_historie.v_cas as v_cas, zakaznik.jmeno as jmeno, zakaznik.prijmeni as prijmeni "
               "from z_historie,zakaznik where z_historie.zakaznik_id=zakaznik.id and "
               "z_historie.medium_id='") +
           IdText(mediumId) + QLatin1Char('\'');
}

QString ContactByFilmStatement(const QString& contactId) {
    return QStringLiteral("select * from z_historie,film where z_historie.medium_id=film.medium_id and "
                          "zakaznik_id='") +
           IdText(contactId) + QLatin1Char('\'');
}

QString ContactByMediumStatement(const QString& contactId) {
    return QStringLiteral("select * from z_historie,medium where z_historie.medium_id=medium.id and "
                          "z_historie.zakaznik_id='") +
           IdText(contactId) + QLatin1Char('\'');
}

QString SortTextFor(const QString& field, bool descending) {
    return field + (descending ? QStringLiteral(" DESC;") : QStringLiteral(" ASC;"));
}

} // namespace LoanHistory
