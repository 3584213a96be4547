/*
 * Deletes films with the rows that hang on them, and the media they leave empty, inside one
 * transaction. DeleteFilms checks the ids, then takes the films one by one: loan check, row
 * deletes, medium delete. The helpers report a failure to it, and it alone rolls back and clears
 * the id lists. Picture files gather in one list over the whole run and are removed after the
 * commit.
 */
#include "film/FilmDelete.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

namespace FilmDelete {

const QStringList& FilmTables() {
    return DataAccess::FilmTables();
}

QStringList FilmRowStatements(qint64 filmId) {
    const QString f = QString::number(filmId);
    QStringList sql;
    for (const QString& table : FilmTables())
        sql << QStringLiteral("DELETE FROM %1 WHERE film_id=").arg(table) + f;
    // Last, so that the rows naming the film are gone before it; for id 7 this reads DELETE FROM
    // film WHERE id=7.
    sql << QStringLiteral("DELETE FROM film WHERE id=") + f;
    return sql;
}

bool DeleteFilmRows(Connection& conn, qint64 filmId, qint64 mediumId, bool keepMedium, bool* mediumDeleted,
                    MediumRules::PictureFiles* files, QString* error) {
    *mediumDeleted = false;
    for (const QString& sql : FilmRowStatements(filmId))
        if (!conn.Exec(sql)) {
            if (error) *error = conn.LastError();
            return false;
        }
    if (keepMedium) return true;
    // The medium's own delete keeps a medium that still carries films or has loans, which is how an emptied
    // medium is told from one that is not.
    switch (MediumRules::DeleteMediumRows(conn, QString::number(mediumId), files)) {
    case MediumRules::DeleteOutcome::Deleted:
        *mediumDeleted = true;
        return true;
    // Neither counts as an error: the medium stays and mediumDeleted keeps its false.
    case MediumRules::DeleteOutcome::HasFilms:
    case MediumRules::DeleteOutcome::HasLoans:
        return true;
    case MediumRules::DeleteOutcome::GuardFailed:
    case MediumRules::DeleteOutcome::Failed:
        break;
    }
    if (error) *error = conn.LastError();
    return false;
}

Outcome DeleteFilms(Connection& conn, const QVector<Film>& films, bool keepMedium, bool passOverLent,
                    const QString& pictureBase) {
    Outcome out;
    // Shared way out of a failed run. Before Begin there is nothing to roll back; later the
    // rollback brings the rows back, so the lists gathered so far are emptied to match.
    auto fail = [&](Outcome::Result result, const QString& error) {
        if (conn.InTransaction()) conn.Rollback();
        out.result = result;
        out.error = error;
        out.deletedFilms.clear();
        out.passedOver.clear();
        out.deletedMedia.clear();
        return out;
    };
    // Ids travel as the lists' texts and stand bare in the statements: anything but a number stops here.
    struct Ids {
        qint64 film, medium;
    };
    QVector<Ids> ids;
    // The whole list is parsed before Begin, so a bad id in the last film still leaves the
    // database untouched. A text of 12 with spaces around it passes as 12; an empty one fails.
    for (const Film& f : films) {
        bool filmOk = false, mediumOk = false;
        const qint64 film = f.filmId.trimmed().toLongLong(&filmOk);
        const qint64 medium = f.mediumId.trimmed().toLongLong(&mediumOk);
        if (!filmOk || !mediumOk)
            return fail(Outcome::Failed,
                        QStringLiteral("Neplatné číslo filmu nebo média: %1/%2").arg(f.filmId, f.mediumId));
        ids.append({film, medium});
    }
    if (!conn.Begin()) return fail(Outcome::Failed, conn.LastError());
    MediumRules::PictureFiles files;
    for (const Ids& f : ids) {
        // The loan check runs inside the transaction, so what it saw is what is deleted.
        switch (MediumRules::CountMediumLoans(conn, QString::number(f.medium))) {
        case MediumRules::Guard::Yes:
            if (!passOverLent) return fail(Outcome::Lent, {});
            out.passedOver << QString::number(f.film);
            // Leaves the switch and goes on with the next film, so one lent medium does not end
            // the run.
            continue;
        case MediumRules::Guard::Failed:
            return fail(Outcome::GuardFailed, conn.LastError());
        case MediumRules::Guard::No:
            break;
        }
        bool mediumDeleted = false;
        QString error;
        if (!DeleteFilmRows(conn, f.film, f.medium, keepMedium, &mediumDeleted, &files, &error))
            return fail(Outcome::Failed, error);
        out.deletedFilms << QString::number(f.film);
        if (mediumDeleted) out.deletedMedia << QString::number(f.medium);
    }
    if (!conn.Commit()) return fail(Outcome::Failed, conn.LastError());
    out.result = Outcome::Deleted;
    // Removed files cannot be rolled back, so they go only after the commit has made the row
    // deletes final.
    out.removedFiles = MediumRules::RemovePictureFiles(conn, files, pictureBase);
    return out;
}

QString OutcomeMessage(const Outcome& outcome) {
    switch (outcome.result) {
    case Outcome::Deleted:
        return {};
    case Outcome::Lent:
        return QStringLiteral("Tento film je půjčen nebo rezervován. Nejde smazat");
    case Outcome::GuardFailed:
        return QStringLiteral("Nelze ověřit, zda je médium půjčené nebo rezervované. Nic nebylo smazáno: ") +
               outcome.error;
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("Film se nepodařilo smazat, nic nebylo smazáno: ") + outcome.error;
}

} // namespace FilmDelete
