#pragma once
// What a database window holds of its catalogue: the connection, the description of the database, the queries
// of its lists, the statement parts of the four main lists, and the operations that build and run statements
// on the connection. The window (TFdb) is this and its widgets; code that only reads and writes the catalogue
// needs nothing else of it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "db/ListStatements.h"
#include "platform/db/DataSet.h"

class Connection;
class TMyAppConfig;

// The description of one open database; owned by its window from the moment the creator attaches it.
class TDbConfig {
public:
    QString PictureBase; // base of the picture folders, which add "_obal", "_potisk" and "_galerie"
    QString Database;    // the file path, or the bare database name on a server
    QString Name;        // the file name without ".kvl7"; set by the creation of a database only
    // The picture folders the creation of this database made (those that did not exist before it); a
    // catalogue removed again takes them with it when they are still empty.
    QStringList MadePictureFolders;
    // The saved filter last chosen for the film, medium, collection and contact list of this window; kept
    // while the window is open, never stored.
    std::array<QString, 4> LastFilterName;
};

class DbWindowData {
public:
    DbWindowData();
    ~DbWindowData();
    DbWindowData(const DbWindowData&) = delete;
    DbWindowData& operator=(const DbWindowData&) = delete;

    // The program's settings, handed over by the opener (not owned); code below the main window reads the
    // settings through these, not through the main window.
    TMyAppConfig* Config = nullptr;
    // Config, or for a window made without settings (a test's) the defaults of an empty app.ini.
    const TMyAppConfig& Settings() const;

    // ---- what the window owns of its catalogue ----
    std::unique_ptr<Connection> UniDatabase;
    std::unique_ptr<TDbConfig> DbConfig;

    // The provider of the connection as named in the settings: "SQLite", "MySQL" or "PostgreSQL".
    QString ProviderName() const;

    // ---- lists (all on UniDatabase) ----
    DataSet* UQfilm = nullptr;
    DataSet* UQmedium = nullptr;
    DataSet* UQkolekce = nullptr;
    DataSet* UQzakaznik = nullptr;
    DataSet* UQkolekcemedium = nullptr;
    DataSet* UQmediumfilm = nullptr;
    DataSet* UQppz = nullptr;
    DataSet* UQppf = nullptr;
    DataSet* UQlide = nullptr;
    DataSet* UQc_zvuk = nullptr;
    std::array<DataSet*, ListSql::CodeListCount> CodeListQueries{}; // by ListSql::CodeList
    DataSet* CodeListQuery(ListSql::CodeList list) const { return CodeListQueries[static_cast<int>(list)]; }
    std::array<DataSet*, 5> BarcodePartQueries{}; // 0 room, 1 place, 2 shelf, 3 row, 4 box
    DataSet* UQdotaz = nullptr;                   // scratch query: never keep a result open across a call
    DataSet* UQid = nullptr;                      // LookupId

    // ---- statement parts of the four main lists (the where parts stay empty) ----
    QString FilmSelect, FilmFrom, FilmWhere;
    QString MediumSelect, MediumFrom, MediumWhere;
    QString CollectionSelect, CollectionFrom, CollectionWhere;
    QString ContactSelect, ContactFrom, ContactWhere;
    QString GenreFilter, AudioFilter, SubtitleFilter; // set by the film filter panel
    DataSet::LocateOptions LocateOptions;             // empty: locates match whole values and case counts

    bool OpenQuery(DataSet* query, const QString& sql);
    bool QueryHasRows(const QString& sql);
    static QString PadLeft(const QString& text, int length, const QString& fill);
    static QString AppendEan13CheckDigit(const QString& text);

    // ---- data access (on UniDatabase) ----
    bool ExecSql(const QString& sql);
    QString EscapeSqlText(const QString& text) const;
    // A typed text for a list's filter expression (between apostrophes): the lists filter their loaded rows
    // themselves, so only the apostrophes are doubled, on every provider; EscapeSqlText is for statements.
    static QString EscapeFilterText(const QString& text);
    QString EscapeBackslashes(const QString& text) const;
    static QString DateToSql(const QDate& date);
    static QString FloatToSql(double value);
    QString LookupId(const QString& sql);
    qint64 NextNumber(const QString& table, const QString& column, const QString& condition);
    qint64 NextId(const QString& table);
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();
    static QString AddTrailingBackslash(const QString& path);
    static QString IndexLetter(const QString& name);
    static QString FoldDiacritics(const QString& text);

    // ---- code-list rows, people and film links (ids travel as decimal texts, "-1" for none) ----
    QString FindOrAddCodeListItem(DataSet* query, const QString& table, const QString& name,
                                  bool byAbbreviation, bool byOwnName);
    QString FindOrCreatePerson(const QString& fullName, const QString& onlineId, const QString& profession);
    // The link writers answer false at the first statement that fails (LastError() tells why).
    [[nodiscard]] bool LinkFilmGenres(const QString& list, const QString& filmId);
    [[nodiscard]] bool LinkFilmCountries(const QString& list, const QString& filmId,
                                         QChar separator = QLatin1Char(','));
    [[nodiscard]] bool LinkFilmAudio(const QString& list, const QString& filmId);
    [[nodiscard]] bool LinkFilmSubtitles(const QString& list, const QString& filmId);
    [[nodiscard]] bool LinkFilmCrew(const QString& list, const QString& filmId, int profession);
    [[nodiscard]] bool LinkFilmActors(const QString& list, const QString& filmId, const QString& mainRoles);

    // ---- format of the database ----
    // True when this program may open the database, after bringing an older format up to the current one;
    // false for another major version of the program, a file that is no catalogue, or a failed upgrade
    // step (UpgradeError then says which statement failed and why).
    bool CheckDatabaseVersion();
    void UpgradeDatabase(const QString& majorVersion, const QString& minorVersion);
    QString UpgradeError;
};
