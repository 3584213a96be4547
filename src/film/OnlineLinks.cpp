#include "film/OnlineLinks.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/SqlRun.h"
#include "platform/db/Connection.h"

namespace OnlineLinks {

namespace {

// Runs the statements of one kind of links in a transaction of its own: every one must succeed, and so must
// the commit, or none of them stays.
bool Whole(Connection& conn, QString* error, const std::function<bool()>& statements) {
    QString why;
    bool ok = false;
    {
        SqlRun::Transaction transaction(conn, true);
        try {
            // The database's answer, not the statement, is the detail the user reads.
            ok = transaction.Ok() && statements() && transaction.Commit(nullptr);
        } catch (const DataAccess::DbError& e) {
            why = QString::fromStdString(e.what());
        }
        if (!ok && why.isEmpty()) why = conn.LastError();
    }
    if (!ok && error) *error = why;
    return ok;
}

QString Quoted(const QString& value) {
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

bool Found(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("-1");
}

} // namespace

bool ReplaceGenres(Connection& conn, const QString& filmId, const QStringList& names,
                   const FindOrAdd& findGenre, QString* error) {
    return Whole(conn, error, [&] {
        if (!DataAccess::ExecSql(conn, QStringLiteral("DELETE FROM f_zanr WHERE film_id=") + filmId))
            return false;
        for (const QString& name : names) {
            const QString genre = findGenre(name);
            if (!Found(genre)) return false;
            if (!DataAccess::ExecSql(conn, QStringLiteral("INSERT INTO f_zanr (film_id,zanr_id) VALUES (") +
                                               Quoted(filmId) + QLatin1Char(',') + Quoted(genre) +
                                               QLatin1Char(')')))
                return false;
        }
        return true;
    });
}

bool ReplaceCountries(Connection& conn, const QString& filmId, const QStringList& names,
                      const FindOrAdd& findCountry, QString* error) {
    return Whole(conn, error, [&] {
        if (!DataAccess::ExecSql(conn, QStringLiteral("DELETE FROM f_zeme WHERE film_id=") + filmId))
            return false;
        for (const QString& name : names) {
            const QString country = findCountry(name);
            if (!DataAccess::ExecSql(conn, QStringLiteral("INSERT INTO f_zeme (film_id,zeme_id) VALUES (") +
                                               Quoted(filmId) + QLatin1Char(',') +
                                               Quoted(country.isEmpty() ? QStringLiteral("-1") : country) +
                                               QLatin1Char(')')))
                return false;
        }
        return true;
    });
}

bool ReplaceCrew(Connection& conn, const QString& filmId, const QList<int>& professions,
                 const QList<Person>& crew, QString* error) {
    return Whole(conn, error, [&] {
        for (const int profession : professions)
            if (!DataAccess::ExecSql(conn, QStringLiteral("DELETE FROM f_lide where film_id=") + filmId +
                                               QStringLiteral(" and profese=") +
                                               Quoted(QString::number(profession))))
                return false;
        for (const Person& p : crew) {
            if (!professions.contains(p.profession)) continue;
            const QString code = QString::number(p.profession);
            const QString person = CodeListRows::FindOrCreatePerson(conn, p.name, p.onlineId, code);
            if (!Found(person)) return false;
            if (!DataAccess::ExecSql(conn,
                                     QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese) VALUES (") +
                                         Quoted(filmId) + QLatin1Char(',') + Quoted(person) +
                                         QLatin1Char(',') + Quoted(code) + QLatin1Char(')')))
                return false;
        }
        return true;
    });
}

bool ReplaceCast(Connection& conn, const QString& filmId, const QList<Person>& cast, QString* error) {
    return Whole(conn, error, [&] {
        if (!DataAccess::ExecSql(conn, QStringLiteral("DELETE FROM f_herci WHERE film_id=") + filmId))
            return false;
        for (const Person& p : cast) {
            const QString person =
                CodeListRows::FindOrCreatePerson(conn, p.name, p.onlineId, QStringLiteral("6"));
            if (!Found(person)) return false;
            if (!DataAccess::ExecSql(
                    conn, QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni) VALUES (") +
                              Quoted(filmId) + QLatin1Char(',') + Quoted(person) + QLatin1Char(',') +
                              Quoted(DataAccess::EscapeSqlText(conn, p.role)) + QLatin1Char(',') +
                              Quoted(p.main ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(')')))
                return false;
        }
        return true;
    });
}

} // namespace OnlineLinks
