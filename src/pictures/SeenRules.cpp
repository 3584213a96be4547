/*
 * Writes a film's seen state, viewing count and viewing date with one or two updates. Toggle and
 * WriteEntry check the id, collect their statements and give them to RunAll, which runs them as
 * one transaction on the caller's connection. ToggledState and EntryDate only compute values.
 */
#include "pictures/SeenRules.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

#include <QStringList>

namespace SeenRules {

namespace {

// The film id is written into the statements bare, so only a whole number is ever written.
bool IsId(const QString& id) {
    bool ok = false;
    // Empty text, "12a" and a number beyond 64 bits all fail the conversion.
    id.toLongLong(&ok);
    return ok;
}

bool RunAll(Connection& conn, const QStringList& statements) {
    if (!conn.Begin()) return false;
    for (const QString& sql : statements)
        if (!conn.Exec(sql)) {
            // Undoes the statements before the failed one, so a film cannot become seen without
            // its count.
            conn.Rollback();
            return false;
        }
    return conn.Commit();
}

} // namespace

// A count never written (an imported film) is empty; the first viewing then counts as 1, not as empty.
const QString Increment = QStringLiteral("coalesce(shlednuto_krat,0)+1");

int ToggledState(int seen) {
    return seen != 1 ? 1 : 0;
}

bool Toggle(Connection& conn, const QString& filmId, int seen, bool fromList, const QDate& today) {
    if (!IsId(filmId)) return false;
    const QString where = QStringLiteral(" where id=") + filmId;
    const int state = ToggledState(seen);
    QStringList sql{QStringLiteral("update film set shlednuto='") + QString::number(state) +
                    QLatin1Char('\'') + where};
    // From the list, an unseen film with count 2 becomes seen, dated today, with count 3. A seen
    // film gets only the first statement.
    if (state == 1)
        sql << (fromList
                    ? QStringLiteral("update film set shlednuto_datum='") + DataAccess::DateToSql(today) +
                          QStringLiteral("',shlednuto_krat=") + Increment + where
                    : QStringLiteral("update film set shlednuto_krat=") + Increment + where);
    return RunAll(conn, sql);
}

QDate EntryDate(const QDate& stored, const QDate& today) {
    return stored.isValid() ? stored : today;
}

bool WriteEntry(Connection& conn, const QString& filmId, const QDate& date, int count, int seen) {
    if (!IsId(filmId)) return false;
    const QString where = QStringLiteral(" where id=") + filmId;
    QStringList sql{QStringLiteral("update film set shlednuto_datum='") + DataAccess::DateToSql(date) +
                    QStringLiteral("',shlednuto_krat='") + QString::number(count) + QLatin1Char('\'') +
                    where};
    // Count 2 with seen 0 adds this statement; count 0 does not.
    if (count > 0 && seen <= 0) sql << QStringLiteral("update film set shlednuto='1'") + where;
    return RunAll(conn, sql);
}

} // namespace SeenRules
