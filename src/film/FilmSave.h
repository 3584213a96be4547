#pragma once
// Saving a film from the film editor, without widgets: the values the editor hands over, the statements
// they make (film row, medium row, links) and the save itself, which checks everything before it writes and
// then writes in one transaction, so that a failure leaves the database as it was.
#include "db/LostCommit.h"
#include "film/FilmEditorRules.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <optional>

class Connection;

namespace FilmSave {

// The links a film has stored, read in one statement.
struct StoredLinks {
    QList<int> genres, subtitles, countries;
    QList<AudioItem> audio;
};

// A film that exists already as its editor read it: the film row, its medium's row and its links. The save
// compares them with what is stored when it writes, so that a change another user made meanwhile is not
// silently overwritten. An empty film row compares nothing.
struct ReadState {
    QVariantMap film, medium;
    StoredLinks links;
};

struct Input {
    QString filmId, mediumId;
    bool existingFilm = false;
    bool fromMediumEditor = false;
    int kvlId = -1;
    QDate today;

    // film
    QDate datum;
    QString cislo, vlicislo, nazev, originalNazev;
    int rok = 0, delka = 0;
    QString info, url;
    int hodnoceni = 0, vhodnoceni = 0, kvalita = 0;
    QString distributorId, typeId, formatId, normId, statusId, editionId;
    bool cernobily = false, shlednuto = false;
    QString vinfo, svinfo, rezie, zeme, distributor, producent, namet, scenar, kamera, hudba, zvuk;
    QStringList genreTexts, audioTexts, subtitleTexts; // texts of the ticked items, in list order
    QList<int> genres, subtitles, countries;
    QVector<AudioItem> audio;
    // Every item the check lists showed, ticked or not. Only their links are rewritten: a link to an item
    // the editor could not show (an inactive genre, language, country or channel) stays as it is.
    QList<int> shownGenres, shownSubtitles, shownCountries;
    QVector<AudioItem> shownAudio;
    bool hasBooklet = false;
    bool bookletChanged = false; // booklet replaces the stored picture (empty: removes it)
    QByteArray booklet;
    bool oscar = false, clev = false;
    int pristupnost = 0;
    bool check1 = false, check2 = false, check3 = false;
    int number1 = 0;
    double number2 = 0;
    QString text1, text2, text3, text4, file, filePath, fvidea, faudia, vkb, akb, framerate, rozliseni;
    int velikost = 0;
    QString herci, hlavniRole;

    // medium
    QDate mediumDatum;
    QString mediumCislo, carovyKod, mediumTypeId, locationId, stateId, mediumNazev, mediumVlicislo, menuId,
        kindId;
    bool copyprotected = false, vyrazeno = false;
    int mediumVelikost = 0, mediumDelka = 0, ksmedii = 0;
    std::array<bool, 10> regions{}; // item 0 "Bez omezení", 1-6, A, B, C
    double nakupniCena = 0, pujcovne = 0;
    int ks = 0, dks = 0; // as the editor holds them
    int dksTyped = 0;    // the value of "Ks k půjčení:"
    // Set by Save for a medium that exists already: ks moves by this change of the total instead of being
    // written, so that loans and returns made since the editor read the medium (elsewhere, or in the
    // editor's own loan group) stay counted.
    std::optional<int> ksChange;

    // For a film that exists already: what the editor read, and whether the user chose to overwrite what
    // another user changed since.
    ReadState read;
    bool overwrite = false;
    // The number columns of the film and medium rows the user left as read: they are not written, so that
    // a stored value the editor's fields cannot hold (NULL, beyond their range) stays as it is.
    QStringList filmUnchanged, mediumUnchanged;
};

// Texts of ticked items joined as the film row stores them (", " once the text is longer than one
// character).
QString JoinTexts(const QStringList& texts);
// The short form of the content, each line followed by a line break: whole up to 255 characters, else the
// first 252 and "...".
QString InfoText(const QString& info);
// The region text ("25B") and the nine flags of region1..6, regiona..c.
struct Regions {
    QString text;
    std::array<bool, 9> flags{};
};
Regions RegionsOf(const std::array<bool, 10>& items);
// The medium's pieces after "Ks k půjčení:" changed; false when fewer than lent would remain.
bool AdjustPieces(int dksTyped, int* dks, int* ks);

// The duplicate query: films named like the new one (or, when given, with the same original name).
QString DuplicateSql(const Connection& conn, const QString& name, const QString& originalName);
// One line per film found ("Film číslo: N, název: X, původní název:Y"); *ok false when the query failed.
QStringList FindDuplicates(Connection& conn, const QString& name, const QString& originalName, bool* ok);

// The links a film has stored, read in one statement.
StoredLinks ReadLinks(Connection& conn, const QString& filmId, bool* ok);
// The statements that bring the links of the shown items to the ticked ones. Given what is stored, only the
// links that differ are deleted and inserted; without it every shown item's link is rewritten.
QStringList LinkStatements(const Input& in, const StoredLinks* stored = nullptr);
// The columns of the medium and film rows with the values as they stand in the statement's quotes; the
// pieces of a medium that exists already are not among them (they move by ksChange).
using Columns = QVector<std::pair<QString, QString>>;
Columns MediumColumns(const Connection& conn, const Input& in, bool mediumHasPrint, bool mediumHasCover);
Columns FilmColumns(const Connection& conn, const Input& in, bool filmHasCover);
QString MediumStatement(const Connection& conn, const Input& in, bool mediumHasPrint, bool mediumHasCover);
QString FilmStatement(const Connection& conn, const Input& in, bool filmHasCover);

// What a save left behind for a second try after a failure: which rows it had made. The editor keeps it.
struct Progress {
    bool filmInserted = false;
    bool mediumInserted = false;
    // Set by a save whose commit lost its answer: what it wrote, for the next save to find out whether the
    // server holds it (LostCommit).
    LostCommit::Pending lost;
};

// The id of a film the editor is about to make, held for it by a booklet row of its own (the film's
// booklet row later on): a new film's id is above every film id and every id the film's tables name, and
// of two clients that reached for the same id the one whose booklet row came first keeps it, the other
// takes the next. So the rows an editor writes at once under its film's id (people, bonus, prizes,
// pictures, links) are its own. -1 with *error when a statement failed.
qint64 ClaimFilmId(Connection& conn, QString* error);
// The id above every film id and every id the film's tables name (claims included); -1 when a statement
// failed. Code that writes a new film at once takes its id from here, so that it never takes a claimed one;
// a writer that adds films inside a transaction of its own claims them before it begins (HeldIds).
qint64 NextFilmId(Connection& conn);
// Gives up a claimed id that no film row took: its booklet row goes.
void ReleaseFilmId(Connection& conn, const QString& filmId);

// Ids for a writer that adds new films (and media) inside one transaction of its own. A claim made inside
// that transaction would stay unseen by other clients until it commits, and the transaction may not see
// claims committed after it began, so each id is claimed (and committed) before it begins; a film's claim
// is its booklet row, a medium's claim row is dropped by the writer with the medium's insert
// (MediumRules::DropMediumClaimSql). Whatever no row was written under is given back when the object goes.
class HeldIds {
public:
    explicit HeldIds(Connection& conn) : conn_(conn) {}
    HeldIds(const HeldIds&) = delete;
    HeldIds& operator=(const HeldIds&) = delete;
    ~HeldIds();
    // Claims one film id per film and one medium id per medium; false with *error (and nothing held)
    // when a statement failed. Call it outside a transaction.
    bool Claim(int films, int media, QString* error);
    const QVector<qint64>& Films() const { return films_; }
    const QVector<qint64>& Media() const { return media_; }

private:
    void Release();
    Connection& conn_;
    QVector<qint64> films_, media_;
};

// The read state of a film: its row, its medium's row (none when mediumId is empty) and its links; *ok
// false when a statement failed.
ReadState ReadStored(Connection& conn, const QString& filmId, const QString& mediumId, bool* ok);

// What differs between the state the editor read (Input::read) and the state stored now: the columns of the
// film and medium rows that the save writes with the user's values (and the film's medium), and the links of
// the items the editor shows, by kind.
struct OthersChanges {
    QStringList filmColumns, mediumColumns;
    bool genres = false, subtitles = false, countries = false, audio = false;
    bool Any() const;
};
OthersChanges ChangesSince(const Connection& conn, const Input& in, const ReadState& now);

// Changed: another user changed, since the editor read them, values the save would write (film or medium
// columns, or the links of the items the editor shows); nothing was written, and the save goes on only when
// Input::overwrite is set. It then writes what this user changed, and keeps the other user's value wherever
// this user left a field (or a kind of links) as read. Deleted: the film (or the medium the save writes) is
// gone; nothing was written. *others, when given, gets what the other user changed.
enum class Outcome { Saved, PiecesTooFew, Changed, Deleted, Failed };
// Writes the film (and its medium unless opened from the medium editor) in one transaction. The name and
// duplicate checks are the editor's and have run before; the pieces, and for a film that exists already
// the changes made by others since the editor read it, are checked here before anything is written. A new
// film or medium whose id another client took meanwhile gets the next free id (the rows the editor wrote at
// once under the old id move with it); *in then holds the ids used.
Outcome Save(Connection& conn, Input* in, Progress* progress, QString* error,
             OthersChanges* others = nullptr);

} // namespace FilmSave
