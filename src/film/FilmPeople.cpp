/*
 * Builds the queries for the people tied to a film and does the writes that link, unlink, add,
 * rename and delete them. Cast links are kept in f_herci with a role; links of other professions
 * are in f_lide, told apart by their profese number, so the profession argument picks the table.
 * Link holds the steps that LinkCrew and LinkActor share and takes their INSERT as a callback.
 * Except for DeletePerson, which hands over to CodeListRules, the writes run inside InTransaction,
 * which commits or rolls back and fills in the error text.
 */
#include "film/FilmPeople.h"

#include "db/CodeListRules.h"
#include "db/DataAccess.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace FilmPeople {
namespace {
// Ids go into the statements as numbers; anything else names no row (and -1 never matches one).
qint64 ToId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

// Returns false so that a statement can end in "|| Fail(...)": the message is then fetched only
// when the statement failed.
bool Fail(Connection& conn, QString* error) {
    if (error) *error = conn.LastError();
    return false;
}

// Runs the body between Begin and Commit; a false from the body or a failed Commit rolls
// everything back. The body may set its own message.
bool InTransaction(Connection& conn, QString* error, const std::function<bool()>& body) {
    if (error) error->clear();
    if (!conn.Begin()) return Fail(conn, error);
    if (body() && conn.Commit()) return true;
    // Keeps a message the body has set, and reads the connection's error before Rollback runs
    // another command on it.
    if (error && error->isEmpty()) *error = conn.LastError();
    conn.Rollback();
    return false;
}

// The test for an existing link and the insert share one transaction. The outcome starts as Failed
// and changes only once the body has got far enough, so a failed Begin also reports Failed.
Outcome Link(Connection& conn, const QString& filmId, const QString& personId, int profession,
             const std::function<bool()>& insert, QString* error) {
    if (ToId(filmId) <= 0 || ToId(personId) <= 0) {
        if (error) *error = QStringLiteral("Neplatný film nebo osoba");
        return Outcome::Failed;
    }
    Outcome outcome = Outcome::Failed;
    const bool committed = InTransaction(conn, error, [&] {
        bool ok = true;
        if (IsLinked(conn, filmId, personId, profession, &ok)) {
            // IsLinked also returns true when its query failed; ok tells the two apart, and a
            // failed query leaves the outcome at Failed.
            if (ok) outcome = Outcome::AlreadyLinked;
            return false;
        }
        if (!insert()) return false;
        outcome = Outcome::Done;
        return true;
    });
    // The body sets Done before the commit, so a commit that fails has to take it back.
    if (outcome == Outcome::Done && !committed) outcome = Outcome::Failed;
    // The body's false made InTransaction store an error text, but an existing link is no error.
    if (outcome == Outcome::AlreadyLinked && error) error->clear();
    return outcome;
}
} // namespace

// The id column is that of the link row, not of the person. Only the cast query returns a role
// column.
QString FilmPeopleSql(const QString& filmId, int profession) {
    const qint64 film = ToId(filmId);
    if (profession == Cast)
        return QStringLiteral(
                   "SELECT f_herci.id,lide.jmeno as jmeno,lide.prijmeni as prijmeni, f_herci.role as "
                   "role from lide,f_herci where (f_herci.film_id=%1) and (f_herci.lide_id=lide.id)")
            .arg(film);
    return QStringLiteral(
               "SELECT f_lide.id,lide.jmeno as jmeno,lide.prijmeni as prijmeni from f_lide,lide where "
               "f_lide.film_id=%1 and f_lide.lide_id=lide.id and f_lide.profese=%2")
        .arg(film)
        .arg(profession);
}

QString PeopleFilter(const QString& text) {
    // The filter is evaluated on the loaded rows, not by the database: only its own quoting applies. A typed
    // "%" or "_" is looked for as written, not taken for a wildcard.
    const QString t = DataAccess::EscapeSqlText(QStringLiteral("SQLite"), text);
    if (t.isEmpty()) return {};
    // With "!" as the escape character, a typed 50% becomes 50!% and the condition reads jmeno
    // like '%50!%%' escape '!'.
    QString pattern;
    for (QChar c : t) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    return QStringLiteral("jmeno like '%") + pattern + QStringLiteral("%' escape '!' or prijmeni like '%") +
           pattern + QStringLiteral("%' escape '!'");
}

// The role is not compared, so an actor counts as linked to a film whatever the role, while a crew
// member can be linked once for each profession. ok must not be null, as it is read here.
bool IsLinked(Connection& conn, const QString& filmId, const QString& personId, int profession, bool* ok) {
    const QString sql =
        profession == Cast
            ? QStringLiteral("SELECT f_herci.id as pocet from f_herci where f_herci.film_id=%1 and "
                             "f_herci.lide_id=%2")
                  .arg(ToId(filmId))
                  .arg(ToId(personId))
            : QStringLiteral("SELECT f_lide.id as pocet from f_lide where f_lide.film_id=%1 and "
                             "f_lide.lide_id=%2 and f_lide.profese=%3")
                  .arg(ToId(filmId))
                  .arg(ToId(personId))
                  .arg(profession);
    QSqlQuery q = conn.Select(sql, ok);
    if (!*ok) return true; // an unanswered test adds nothing
    return q.next();
}

Outcome LinkCrew(Connection& conn, const QString& filmId, const QString& personId, int profession,
                 QString* error) {
    return Link(
        conn, filmId, personId, profession,
        [&] {
            return conn.Exec(QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese) VALUES (%1,%2,%3)")
                                 .arg(ToId(filmId))
                                 .arg(ToId(personId))
                                 .arg(profession)) ||
                   Fail(conn, error);
        },
        error);
}

Outcome LinkActor(Connection& conn, const QString& filmId, const QString& personId, const QString& role,
                  bool mainRole, QString* error) {
    return Link(
        conn, filmId, personId, Cast,
        [&] {
            // The ids are numbers and go into the text; the role is free text and is bound to the
            // first "?".
            return conn.Exec(
                       QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni) VALUES (%1,%2,?,?)")
                           .arg(ToId(filmId))
                           .arg(ToId(personId)),
                       {role.trimmed(), mainRole ? 1 : 0}) ||
                   Fail(conn, error);
        },
        error);
}

// linkId is the id of the link row. True means that the statement ran, even if no row had that id.
bool Unlink(Connection& conn, int profession, const QString& linkId, QString* error) {
    const qint64 id = ToId(linkId);
    return InTransaction(conn, error, [&] {
        return conn.Exec(QStringLiteral("DELETE FROM %1 where id=%2")
                             .arg(profession == Cast ? QStringLiteral("f_herci") : QStringLiteral("f_lide"))
                             .arg(id)) ||
               Fail(conn, error);
    });
}

bool AddPerson(Connection& conn, const QString& firstName, const QString& surname, int profession,
               QString* newId, QString* error) {
    return InTransaction(conn, error, [&] {
        if (!conn.Exec(QStringLiteral("INSERT INTO lide (jmeno,prijmeni,profese,kvl_id) VALUES (?,?,?,-1)"),
                       {firstName.trimmed(), surname.trimmed(), profession}))
            return Fail(conn, error);
        // Set before the commit, so newId counts only when the function returns true.
        if (newId) *newId = QString::number(conn.LastInsertId());
        return true;
    });
}

bool RenamePerson(Connection& conn, const QString& personId, const QString& firstName, const QString& surname,
                  QString* error) {
    const qint64 id = ToId(personId);
    return InTransaction(conn, error, [&] {
        return conn.Exec(QStringLiteral("UPDATE lide set jmeno=?, prijmeni=? WHERE id=%1").arg(id),
                         {firstName.trimmed(), surname.trimmed()}) ||
               Fail(conn, error);
    });
}

Outcome DeletePerson(Connection& conn, const QString& personId, QString* error) {
    switch (CodeListRules::DeleteRow(conn, QStringLiteral("lide"), personId, error)) {
    case CodeListRules::Outcome::Done:
        return Outcome::Done;
    case CodeListRules::Outcome::InUse:
        return Outcome::InUse;
    default:
        return Outcome::Failed;
    }
}

} // namespace FilmPeople
