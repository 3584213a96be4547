#pragma once
// The links the film editor takes from a film record of the online service: genres, countries, the crew of
// the ticked professions and the cast. Each kind is replaced in a transaction of its own, whole or not at
// all: a statement or a commit that fails leaves the film's links of that kind as they were.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace OnlineLinks {

// Finds a code-list row by name (adding it where the list allows); "-1" when there is none and none could
// be added. A lookup that fails may raise DataAccess::DbError.
using FindOrAdd = std::function<QString(const QString& name)>;

struct Person {
    QString name;
    QString onlineId; // the service's id of the person, "0" when it has none
    int profession = 0;
    QString role;      // cast only, as it is to be stored
    bool main = false; // cast only: a main role
};

// Each answers false with *error (the database's answer) when a statement or the commit failed; nothing of
// that kind was changed then.
// A genre that could be neither found nor added fails the genres.
[[nodiscard]] bool ReplaceGenres(Connection& conn, const QString& filmId, const QStringList& names,
                                 const FindOrAdd& findGenre, QString* error);
// A country the list lacks is linked as "-1", as the film list shows an unknown country.
[[nodiscard]] bool ReplaceCountries(Connection& conn, const QString& filmId, const QStringList& names,
                                    const FindOrAdd& findCountry, QString* error);
// The crew links of the professions given are replaced by the people of those professions; a person who
// could be neither found nor added fails the crew.
[[nodiscard]] bool ReplaceCrew(Connection& conn, const QString& filmId, const QList<int>& professions,
                               const QList<Person>& crew, QString* error);
// The same for the cast.
[[nodiscard]] bool ReplaceCast(Connection& conn, const QString& filmId, const QList<Person>& cast,
                               QString* error);

} // namespace OnlineLinks
