#pragma once
// Names that reach a catalogue as plain text (imports, fetched films, film cards, copies between
// databases) become code-list rows, people and film link rows here. The database window's members of the
// same names forward to these functions, which tests call on a bare connection.
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace CodeListRows {

class NameIndex;

// "nazev='x'" made to ignore letter case, and only letter case (accents count), on every provider: SQLite
// compares with the connection's NOCASE collation, MySQL the lower-case forms with a binary collation,
// PostgreSQL through lower(). Each term of a condition gets its own, so "a or b" ignores case in both. value
// is escaped already.
QString CaseInsensitiveEquals(const Connection& conn, const QString& column, const QString& escapedValue);

// The code lists whose rows carry a colour; a row added on the fly gets white.
bool HasColour(const QString& table);

// The id of the code-list row named name ("N/A" for an empty name), matched on nazev and optionally on
// zkratka and vlastni_nazev, letter case ignored; of several such rows the one with the lowest id. A missing
// row is added (pozice = loadedRows + 1, active, white where the list has colours) and its new id returned,
// except in c_zeme: a country is never added
// ("-1"), and a country that is found is made active. "-1" when the insert fails. A failing lookup, and a
// refused colour of a new row or activation of a found country, raise DataAccess::DbError with the database's
// words: the caller's transaction then fails whole.
// *added tells whether a row was inserted (the caller then refreshes its list of the code list).
// With an index (of an import run) the row is looked up there, with the same answer.
QString FindOrAddCodeListItem(Connection& conn, int loadedRows, const QString& table, const QString& name,
                              bool byAbbreviation, bool byOwnName, bool* added = nullptr,
                              NameIndex* index = nullptr);

// The id of the person with this full name (all words but the last are the first name, the last the
// surname; more than 22 words keep the rest after the 21st blank as the surname), letter case ignored;
// of several such people the one with the lowest id. A missing person is created with the online id and
// profession given; "-1" when that fails.
QString FindOrCreatePerson(Connection& conn, const QString& fullName, const QString& onlineId,
                           const QString& profession, NameIndex* index = nullptr);

// Clears list and fills it with the trimmed items of text cut at separator (empty items too, but no empty
// last item).
void SplitTrimmedList(const QString& text, QStringList& list, QChar separator = QLatin1Char(','));

// The link writers insert one link row per item of the list text; an item whose row is not found is
// linked as "-1". findGenre finds or adds a genre (the window's genre list supplies the row count). An index
// (of an import run) answers the lookups of languages, channels and people as the statements would.
// Each stops at the first statement that fails and answers false (the connection's LastError() tells why);
// a genre or a person that could be neither found nor added is such a failure and is never linked as "-1".
// Where a name fits several rows, the row with the lowest id is linked.
using FindOrAdd = std::function<QString(const QString& name)>;
[[nodiscard]] bool LinkFilmGenres(Connection& conn, const FindOrAdd& findGenre, const QString& list,
                                  const QString& filmId);
[[nodiscard]] bool LinkFilmCountries(Connection& conn, const FindOrAdd& findCountry, const QString& list,
                                     const QString& filmId, QChar separator);
[[nodiscard]] bool LinkFilmAudio(Connection& conn, const QString& list, const QString& filmId,
                                 NameIndex* index = nullptr);
[[nodiscard]] bool LinkFilmSubtitles(Connection& conn, const QString& list, const QString& filmId,
                                     NameIndex* index = nullptr);
[[nodiscard]] bool LinkFilmCrew(Connection& conn, const QString& list, const QString& filmId, int profession,
                                NameIndex* index = nullptr);
// mainRoles: the film's main-role text, a comma-separated list of names; an actor is in a main role when
// one of its items is the actor's name (whole items, letter case counts).
[[nodiscard]] bool LinkFilmActors(Connection& conn, const QString& list, const QString& filmId,
                                  const QString& mainRoles, NameIndex* index = nullptr);

// How the film list names languages and countries (settings of the film page).
struct LanguageNaming {
    int countryName = 0; // 0 nazev, 1 vlastni_nazev, other zkratka
    bool audioAbbreviation = false;
    bool subtitleAbbreviation = false;
};
// Rebuilds zeme, zvuky and titulky of every film from its link rows in one transaction.
// progress(index, count) is called for every tenth film. False when the transaction could not be
// committed (the films then keep their old texts).
bool RegenerateFilmLanguageColumns(Connection& conn, const LanguageNaming& naming,
                                   const std::function<void(int index, int count)>& progress = {});

} // namespace CodeListRows
