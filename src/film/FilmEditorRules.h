#pragma once
// The film editor's rules without widgets: the statements of its loaders, the texts it builds from the
// film's people, the snapshot of the link rows a cancelled edit restores and the statements of that undo,
// the maps between stored values and the editor's controls, the values a new, edited or duplicated film
// starts with, and which control a function key clicks on which page.
#include "platform/db/DataSet.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <set>

class Connection;
class TFdb;
class TMyAppConfig;

// One item of the audio check list: an audio track in one language on one sound channel.
struct AudioItem {
    int ChannelId = 0;  // c_kanal id
    int LanguageId = 0; // c_zeme id
};
Q_DECLARE_METATYPE(AudioItem)

namespace FilmEditorRules {

// ---- pages ----
// The editor's pages in the order of its page control; the number is also the page's tab switch
// (zalozkyfilm<n>) except for the medium page, whose switch is 7 although it stands fourth.
enum Page {
    PageFilm = 0,
    PageCast = 1,
    PageDetail = 2,
    PageCovers = 3,
    PageGallery = 4,
    PagePrizes = 5,
    PageAvi = 6,
    PageMedium = 7
};

// The object name of the button a function key clicks while the page is shown, "" when the key does
// nothing there. The form clicks it only while the button is enabled.
QString FunctionKeyTarget(int key, Page page);

// ---- opening ----
enum class OpenMode { Edit, Duplicate, New, NewOnline };
// The mode that a button of the film list or of the medium editor's film list opens the editor in.
OpenMode ModeFromSender(const QString& senderName);

// The editor's start page when an edit comes from the detail panel: the detail page's object name.
int StartPageFromDetail(const QString& detailPageName);

// The film row (without joins, so that a missing booklet or code-list row never hides the film) and the
// row of a medium.
QString FilmRowSql(const QString& filmId);
QString MediumRowSql(const QString& mediumId);

// The values the editor starts with, column -> value, for an edited or duplicated film from its stored
// row. A duplicate takes new numbers and loses what belongs to the original only (edit date, Oscar and
// Czech Lion); the medium of a duplicate is a new copy with one piece owned and in stock.
QVariantMap DuplicateFilmValues(const QVariantMap& source, qint64 nextNumber, qint64 nextNumberInType);
QVariantMap DuplicateMediumValues(const QVariantMap& source, qint64 nextNumber, qint64 nextNumberInType);
// The values a new film starts with, from the new-film settings: today, the default code-list rows, the
// next numbers (the number within the type limited to the default type when numberWithinType).
QVariantMap NewFilmDefaults(TFdb& db, const TMyAppConfig& config, bool numberWithinType);

// The condition of the next number within a type (the id is a code-list id, a number).
QString TypeCondition(int typeId);
// The id of the code-list row a new-film setting names; the list's current row when no row has the name, 0
// without a list or rows. *rowName, when asked for, gets that row's name.
int DefaultCodeListId(DataSet* list, const QString& name, DataSet::LocateOptions options,
                      QString* rowName = nullptr);

// ---- check lists ----
struct CheckItem {
    QString text;
    int id = 0;        // code-list id; for an audio item the language id
    int channelId = 0; // audio items only
};
// Genres: the active rows of the genre list in its order. Subtitles: rows with stav_tit 1. Countries: rows
// with stav 1, named by the setting (0 nazev, 1 vlastni_nazev, other zkratka). Audio: every row of the
// audio-language list; the three languages without a channel (271-273) stand on top, each put above the
// ones before it, unless channelLessFirst is false (the list's own order).
QVector<CheckItem> GenreItems(DataSet& genres);
QVector<CheckItem> SubtitleItems(DataSet& countries, bool abbreviations);
QVector<CheckItem> CountryItems(DataSet& countries, int countryDisplay);
QVector<CheckItem> AudioItems(DataSet& audioLanguages, bool abbreviations, bool channelLessFirst = true);
// The fields that name the items of the subtitle and country lists.
QString SubtitleTextField(bool abbreviations);
QString CountryTextField(int countryDisplay);

// The texts the film row keeps of its links (zanr, zeme, titulky, zvuky): every link the film keeps, ticked
// in the check list or kept because the list could not show its item (an inactive one), named and ordered
// as the check list names and orders its items. Genres, subtitles and countries: the code list's rows in
// its order (inactive rows included) whose id is among ids, named by textField.
QStringList LinkTexts(DataSet& list, const QString& textField, const QList<int>& ids);
// Sound: the ticked items as the check list shows them, with each kept link to an item the list does not
// hold placed where the list's order (channel position, then language position) puts it; its name is read
// from the code lists. ok says whether that read ran.
QStringList AudioLinkTexts(Connection& conn, DataSet& audioLanguages, bool abbreviations,
                           const QVector<CheckItem>& ticked, const QVector<AudioItem>& kept, bool* ok);

// ---- loaders ----
QString CrewSql(const QString& filmId);
QString CastSql(const QString& filmId);
QString CountriesSql(const QString& filmId);
QString GenresSql(const QString& filmId);
QString AudioSql(const QString& filmId);
QString SubtitlesSql(const QString& filmId);
QString BonusSql(const QString& filmId);
QString PrizeSql(const QString& filmId);

struct CrewRow {
    QString personId;
    int profession = 0;
    QVariant position; // pozice, null when none
    QString firstName, surname;
};
struct CastRow {
    QString personId;
    QString role;
    QString main; // hlavni as stored
    QVariant position;
    QString firstName, surname;
};
bool LoadCrewRows(Connection& conn, const QString& filmId, QVector<CrewRow>* rows, QString* error);
bool LoadCastRows(Connection& conn, const QString& filmId, QVector<CastRow>* rows, QString* error);
bool LoadIds(Connection& conn, const QString& sql, QStringList* ids, QString* error);
bool LoadAudioPairs(Connection& conn, const QString& filmId, QVector<AudioItem>* items, QString* error);

// The crew fields' texts by profession 0..7 (6, the cast, stays empty): names joined by ", ".
std::array<QString, 8> CrewTexts(const QVector<CrewRow>& rows);
// The whole cast and the main roles, joined as the film row stores them.
struct CastTexts {
    QString all, main;
};
CastTexts JoinCast(const QVector<CastRow>& rows);

// ---- snapshot and undo ----
struct Snapshot {
    QVector<CrewRow> crew;
    QVector<CastRow> cast;
    QStringList countries;
    QStringList genres;
};
struct UndoInput {
    QString filmId;
    QString mediumId;
    bool existingFilm = true;
    bool mediumIsNew = false;      // the medium was prepared with the film and never saved
    bool filmInserted = false;     // a new film: this editor wrote its film row
    bool filmTakenByOther = false; // a new film: its id has a film row this editor did not write
    bool crewChanged = false;
    bool castChanged = false;
    bool countriesChanged = false;
    bool genresChanged = false;
    Snapshot snapshot;
    std::set<QString> existingPeople; // ids of people still in lide; the others are not linked again
};
// The statements that bring the database back to its state when the editor was shown, in order; they run
// in one transaction. provider names the dialect for escaping the roles.
QStringList UndoStatements(const UndoInput& input, const QString& provider);

// Runs the undo: finds which snapshot people still exist and whether the medium is new, runs the
// statements in one transaction, and afterwards removes the picture files of a cancelled new film (and its
// new medium) that no other row names. pictureBase is the catalogue's picture base ("" for none).
bool RunUndo(Connection& conn, UndoInput input, bool fromMediumEditor, const QString& pictureBase,
             QString* error);

// ---- duplicate ----
// The statements that copy the source film's link rows to the new id (genres, audio, subtitles, countries,
// crew, cast), in that order.
bool DuplicateLinkStatements(Connection& conn, const QString& sourceId, const QString& newId,
                             QStringList* statements, QString* error);
// Copies the link rows and the booklet row in one transaction.
bool CopyForDuplicate(Connection& conn, const QString& sourceId, const QString& newId, QString* error);

// ---- value maps ----
// Age rating: combo index <-> pristupnost (0, 10, 12, 15, 18, 21); a value not in the table shows item 0.
int AgeToIndex(int value);
int IndexToAge(int index);
// The value to store: the stored one when the user left the combo as it opened, else the chosen one.
int AgeToStore(int stored, int openedIndex, int currentIndex);
// Own rating 1..5 shows that many stars; any other value "N/A" (0 stars).
int RatingToStars(int stored);
int RatingToStore(int stored, int openedStars, int currentStars);

// Regions: the ten items of the region list (0 "no restriction", 1-6, A, B, C) from the nine flags of a
// medium row; items 1-6 all set tick item 0 instead.
std::array<bool, 10> RegionItemsFromFlags(const std::array<bool, 9>& flags);
std::array<bool, 10> RegionItemsFromDefaults(const std::array<bool, 6>& defaults);
extern const char* const RegionColumns[9];

// ---- page handlers ----
QString LengthSumSql(const QString& mediumId, const QString& filmId);
// The sum of the other films' stored lengths plus the typed length; 0 for the others when unreadable.
int MediumLength(Connection& conn, const QString& mediumId, const QString& filmId, int typedLength);

// What the film list does after a saved editor: nothing, a full refresh, or locating the rows.
enum class AfterSave { Full, Locate };
AfterSave AfterSaveAction(bool existingFilm, const QString& filmId, bool listEmpty, bool listFiltered);

} // namespace FilmEditorRules
