#pragma once
// Deleting films with every row that belongs to them, for the film list, the medium editor's film list and
// the films of a medium. A film whose medium is lent or reserved stays; a medium that no film is left on
// goes with its last film unless the caller keeps it. One user action is one transaction: either all of
// its films go or, on the first failure, none.
#include "film/MediumRows.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

namespace FilmDelete {

// The tables whose rows belong to one film through their film_id: its links, booklet, bonus items, covers,
// gallery pictures and prizes.
const QStringList& FilmTables();

// The statements that remove one film's rows, in their order: the rows of FilmTables, then the film row.
// The id is a number.
QStringList FilmRowStatements(qint64 filmId);

// Inside a transaction the caller holds: deletes the film's rows and, unless keepMedium, the medium when
// no film is left on it (with its covers and prints, through the medium's own delete). A medium with open
// loans or reservations is kept. False when a statement failed (error tells why); the caller rolls back.
// mediumDeleted tells whether the medium went; its picture files are added to files.
bool DeleteFilmRows(Connection& conn, qint64 filmId, qint64 mediumId, bool keepMedium, bool* mediumDeleted,
                    MediumRules::PictureFiles* files, QString* error);

struct Film {
    QString filmId;
    QString mediumId;
};

// What became of a delete.
struct Outcome {
    enum Result {
        Deleted,     // every film that was not passed over is gone
        Lent,        // a single film whose medium is lent or reserved: nothing deleted
        GuardFailed, // whether a medium is lent could not be read: nothing deleted
        Failed       // a statement failed: nothing deleted
    };
    Result result = Failed;
    QString error;
    QStringList deletedFilms; // ids
    QStringList passedOver;   // ids of films whose medium is lent or reserved (several films only)
    QStringList deletedMedia; // ids
    QStringList removedFiles; // picture files of the deleted media
};

// Deletes the films in one transaction. With one film, a lent or reserved medium refuses the delete
// (Lent); with several (passOverLent), such films are passed over and the others deleted. An id that is no
// number fails the whole delete. pictureBase is the catalogue's picture base ("" for none).
Outcome DeleteFilms(Connection& conn, const QVector<Film>& films, bool keepMedium, bool passOverLent,
                    const QString& pictureBase);

// The text the user sees when a delete did not happen; empty for Deleted.
QString OutcomeMessage(const Outcome& outcome);

} // namespace FilmDelete
