#pragma once
// The people of a film: its crew (f_lide, one row per person and profession) and its cast (f_herci, with a
// role and a main-role flag), and the people table lide itself. Every change is one transaction on the
// database window's connection.
#include <QString>

class Connection;

namespace FilmPeople {

constexpr int Cast = 6; // the profession code of actors; 0-5 and 7 are crew professions

// The film's people of a profession: the link row's id, jmeno, prijmeni and, for the cast, role.
QString FilmPeopleSql(const QString& filmId, int profession);

// The filter of the people list for a typed text: people whose first name or surname contains it, letter
// case ignored; empty for an empty text (the filter is then switched off).
QString PeopleFilter(const QString& text);

enum class Outcome { Done, AlreadyLinked, InUse, Failed };

// Links a person to the film: as an actor with a role (refused when the person already plays in the film)
// or in a crew profession (refused when the person already holds it there).
Outcome LinkCrew(Connection& conn, const QString& filmId, const QString& personId, int profession,
                 QString* error);
Outcome LinkActor(Connection& conn, const QString& filmId, const QString& personId, const QString& role,
                  bool mainRole, QString* error);
// True when the link exists; *ok false when the test failed.
bool IsLinked(Connection& conn, const QString& filmId, const QString& personId, int profession, bool* ok);

// Removes one link row (its id from FilmPeopleSql); the person stays.
bool Unlink(Connection& conn, int profession, const QString& linkId, QString* error);

// A new person, created for a profession and with no online id (kvl_id -1). *newId gets its id.
bool AddPerson(Connection& conn, const QString& firstName, const QString& surname, int profession,
               QString* newId, QString* error);
bool RenamePerson(Connection& conn, const QString& personId, const QString& firstName, const QString& surname,
                  QString* error);
// Deletes a person whom no film names (InUse otherwise); a failed test keeps the person (Failed).
Outcome DeletePerson(Connection& conn, const QString& personId, QString* error);

} // namespace FilmPeople
