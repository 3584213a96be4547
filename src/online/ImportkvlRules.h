#pragma once
// The user's collection on the online service ("Moje filmotéka") copied into a catalogue: every film of the
// list becomes a new medium with one new film on it; the first 50 films with an online id are completed
// from the service's film record (length, year, rating, description, genres, countries, crew, cast, cover).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Connection;
class DbWindowData;
class TKvlData;
class TMyAppConfig;

namespace KvlImport {

// The id of a new medium (the caller's rule, which keeps ids of media that loans still name unused).
using NextMediumId = std::function<qint64(Connection& conn)>;

// One film of the collection list, as the list gives it.
struct ListFilm {
    QString kvlId, cislo, nazev, originalNazev, shlednuto, titulky, zvuky;
};

// Reads the collection list (the answer to akce 13): one child of the root per film, its children matched
// by their name in upper case, only the first 22 of them. False with the reader's message when the answer
// is no well-formed document; nothing is returned then.
bool ParseCollection(const QString& answer, QList<ListFilm>* films, QString* error);

// The whole number of a text, or the fallback when it is none.
qint64 WholeOr(const QString& text, qint64 fallback);
// The film's rating (0-100) of the service's rating with a decimal comma: times ten, the fraction dropped;
// "0" when it is no number.
QString RatingValue(const QString& rating);
// A person's name cut into first name and surname: the words before the last blank are the first name; at
// most 21 words move, the rest (blanks included) is the surname.
void SplitName(const QString& fullName, QString* firstName, QString* surname);

// Only the first films of a list are completed from the service.
inline constexpr int CompletedFilms = 50;

// What a request to the service came to.
enum class Fetched {
    Done,
    Failed, // this film (or picture) stays without it
    Stop,   // "Zrušit", a request that ran out of time, or a token request that failed: nothing more is
            // asked of the service in this import
};

// What the import needs from outside: the film records and pictures of the service, the id of a new medium,
// and today.
struct Sources {
    // Fills the record of an online id.
    std::function<Fetched(const QString& onlineId, TKvlData& record)> fetchFilm;
    // The bytes at a picture address.
    std::function<Fetched(const QString& address, QByteArray* bytes)> fetchPicture;
    NextMediumId nextMediumId; // empty: one more than the greatest medium id
    QDate today;
};
// The service's film records and pictures through the settings' account and HTTP client.
Sources ServiceSources(const TMyAppConfig& config);

struct Result {
    int written = 0;                       // films written with their medium and booklet row
    int completed = 0;                     // of those, the films written with the service's record
    int toComplete = 0;                    // of the films written, those the service was to complete
    int failed = 0;                        // films of which nothing was written
    bool stopped = false;                  // a request answered Stop: the films after it were not completed
    QString firstFailedFilm, firstFailure; // the name of the first film not written, the database's words
};

// The closing message of an import of a list of so many films. All is well only when every film was written
// and every film the service was to complete got its record; otherwise the message counts the films written
// with and without the service's data, and those not written.
struct Report {
    bool allWell = false;
    QString text;
};
Report ReportOf(const Result& result, int films);

// Imports the films into the window's catalogue, each film (its medium, film row, links and booklet row) in
// one transaction; a film whose rows cannot be written leaves nothing behind and is counted. Once a request
// answers Stop no film is completed any more, but every film of the list is still written. progress(i, n)
// is called before film i (from 0) of n.
Result ImportFilms(DbWindowData& db, const TMyAppConfig& config, const QList<ListFilm>& films,
                   const Sources& sources, const std::function<void(int index, int count)>& progress = {});

} // namespace KvlImport
