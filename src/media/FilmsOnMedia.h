#pragma once
// What the films-on-medium list of the media page writes: films moved onto a medium, their positions
// renumbered or exchanged, copies of films on another medium, and a collection's barcode written into its
// media. Each user action is one transaction: on the first failure it is rolled back and nothing of it stays.
//
// A film that arrives on a medium (moved or copied) goes after the medium's last film: 1 + the greatest
// positive position there, 1 when there is none. The films the film left keep their positions.
#include <QDate>
#include <QString>
#include <QStringList>

class Connection;

namespace FilmsOnMedia {

struct Outcome {
    bool ok = false;
    QString error;          // the database's message, or why the action was refused
    QStringList newFilmIds; // CopyFilms: the ids of the copies, in the order of the source films
};

// The position a film arriving on the medium gets now.
qint64 NextPlace(Connection& conn, const QString& mediumId);

// Moves the films onto the medium in the given order, each after the medium's last film.
Outcome MoveFilms(Connection& conn, const QStringList& filmIds, const QString& targetMediumId);
// Numbers the films 1 to n in the order given.
Outcome Renumber(Connection& conn, const QStringList& filmIds);
// Exchanges the positions of two films: b gets a's position, a gets b's position raised to 1 when it is
// below 1.
Outcome SwapPlaces(Connection& conn, const QString& a, qint64 placeA, const QString& b, qint64 placeB);
// Writes the barcode into every medium given.
Outcome CopyBarcode(Connection& conn, const QString& barcode, const QStringList& mediumIds);

// Copies the films onto the medium: each copy is a new film row (a new id claimed before the copying begins,
// the next film number and number within type counted over the whole film table, the next position on the
// medium, entered and edited today) with the source's descriptive columns, a booklet row with a copy of the
// source's picture, and copies of the source's country, subtitle, audio, genre, crew and cast links, bonus
// items and prizes. The copy has no covers, gallery or loans, so its prices, links to the web, awards flags
// and lending state start empty. The source films are not changed.
Outcome CopyFilms(Connection& conn, const QStringList& filmIds, const QString& targetMediumId,
                  const QDate& today);

} // namespace FilmsOnMedia
