#pragma once
// The database window: one MDI child per open catalogue database (Tag 100). It owns the connection, the
// queries of its lists, the description of its database and the statement parts of the four main lists;
// every dialog that reads or writes catalogue data works on the connection of the active database window.
//
// The window's handlers are defined in the folders of the subsystems they belong to; this folder holds the
// window's life (creation, showing, closing), its lists and its data-access operations. It includes no
// subsystem header: a subsystem's parts are held through the forward-declared pointers below, created and
// stopped by that subsystem's own handlers, and what the main window must learn leaves as a signal.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>

#include "db/ListStatements.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

class CodeListEditing;
class CataloguePart;
class FilmPart;
class LendingPart;
class MediaPart;
class PicturesPart;
class ReportsPart;
class CardList;
class Connection;
class QMenu;
class ProgressWindow;
class QAction;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class QToolBar;
class TAppIniStorage;
struct MediaDetailPages;
class TMyAppConfig;

// The description of one open database; owned by its window from the moment the creator attaches it.
class TDbConfig {
public:
    QString PictureBase; // base of the picture folders, which add "_obal", "_potisk" and "_galerie"
    QString Database;    // the file path, or the bare database name on a server
    QString Name;        // the file name without ".kvl7"; set by the creation of a database only
    // The saved filter last chosen for the film, medium, collection and contact list of this window; kept
    // while the window is open, never stored.
    std::array<QString, 4> LastFilterName;
};

// Deletes the subsystem parts the window holds; each is defined beside the part's own handlers.
struct TFdbPartDeleter {
    void operator()(MediaDetailPages* part) const; // media: the medium and collection detail pages
    void operator()(CataloguePart* part) const;
    void operator()(FilmPart* part) const;
    void operator()(MediaPart* part) const;
    void operator()(LendingPart* part) const;
    void operator()(PicturesPart* part) const;
    void operator()(ReportsPart* part) const;
};

class TFdb;

// The subsystems' hooks: each makes its part of the window at its step of the construction (the order of the
// steps gives the menus and tool bars their items in order).
void CreateCataloguePart(TFdb& db);     // the part and the views of the lists, after the lists' queries
void CreateCatalogueFilters(TFdb& db);  // quick search, A-Z bars and filter panels
void CreateCatalogueEvents(TFdb& db);   // header sorting, saved filters, keys, page changes
void CreateCatalogueCommands(TFdb& db); // the context commands, after the selection and flag commands
void ShowCatalogueViews(TFdb& db);      // the looks of the settings, as the window is shown
void CreateReportsPart(TFdb& db);
void ShowReportsPart(TFdb& db);          // the SQL manager's favourites, as the window is shown
void CreateMediaPart(TFdb& db);          // media: the part and the medium list's commands, with the controls
void ConnectMediaLists(TFdb& db);        // media: the medium and collection lists' row changes
void CreateMediaCommands(TFdb& db);      // media: the collection and medium-film commands, after the menus
void WireMediaContextCommands(TFdb& db); // media: its items of the list menus, once they stand

// The main window recognises a database window by its properties: Tag 100, CloseWithoutAsking, and
// GridLayoutChanged (nine flags in the order of Grid); it finds the grids among the children by name.
class TFdb : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool CloseWithoutAsking MEMBER CloseWithoutAsking)
    Q_PROPERTY(QVariantList GridLayoutChanged READ GridLayoutChangedList WRITE SetGridLayoutChangedList)
public:
    static constexpr int DbWindowTag = 100;
    // The grids in the order of GridLayoutChanged.
    enum Grid {
        GFilm,
        GMedium,
        GMediumFilm,
        GKolekce,
        GKolekceMedium,
        GZakaznik,
        GPpf,
        GPpz,
        GZakpujc,
        GridCount
    };

    // Construction runs the creation and showing steps at once, as for a window that is visible from the
    // start; the creator then attaches DbConfig, opens UniDatabase and sets the caption.
    explicit TFdb(QWidget* parent = nullptr);
    // The same with what the opener hands the window, set before the creation and showing steps read them.
    TFdb(TMyAppConfig* config, ProgressWindow* progress, QWidget* parent = nullptr);
    ~TFdb() override;

    int Tag = 0; // 100 once the opening protocol has made this a database window

    // ---- what the opener hands the window (not owned): the program's settings and the progress window ----
    // Code below the main window reads settings and shows progress through these, not through the main
    // window.
    TMyAppConfig* Config = nullptr;
    // Config, or for a window made without settings (a test's) the defaults of an empty app.ini.
    const TMyAppConfig& Settings() const;
    ProgressWindow* Progress = nullptr;
    TAppIniStorage* Placements = nullptr; // window positions (size.ini) of the dialogs the window opens

    // ---- what the window owns ----
    std::unique_ptr<Connection> UniDatabase;
    std::unique_ptr<TDbConfig> DbConfig;

    // ---- the subsystems' parts of the window, each made by its subsystem's hook ----
    std::unique_ptr<CataloguePart, TFdbPartDeleter> Catalogue;

    std::unique_ptr<FilmPart, TFdbPartDeleter> Film;

    std::unique_ptr<MediaPart, TFdbPartDeleter> Media;

    std::unique_ptr<LendingPart, TFdbPartDeleter> Lending;

    std::unique_ptr<PicturesPart, TFdbPartDeleter> Pictures;

    std::unique_ptr<ReportsPart, TFdbPartDeleter> Reports;

    // The medium and collection pages' page controls and detail pages, made by the media detail hook.
    std::unique_ptr<MediaDetailPages, TFdbPartDeleter> MediaDetails;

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

    // ---- flags other windows read and write ----
    bool Initialized = false;
    bool CloseWithoutAsking = false;
    std::array<bool, GridCount> GridLayoutChanged{};
    bool RestoreSortOnOpen = false;
    bool ReloadMediumFilmsOnScroll = false;
    bool ExportRunning = false;
    bool BulkChangeRunning = false;
    DataSet::LocateOptions LocateOptions; // empty: locates match whole values and case counts
    QVariantList GridLayoutChangedList() const;
    void SetGridLayoutChangedList(const QVariantList& flags);

    // ---- controls ----
    QTabWidget* PC = nullptr;
    QWidget* TSfilmy = nullptr;
    QWidget* TSmedia = nullptr;
    QWidget* TSkolekce = nullptr;
    QWidget* TSpujcovna = nullptr;
    DataGrid* DBGfilm = nullptr;
    DataGrid* DBGmedium = nullptr;
    DataGrid* DBGmediumfilm = nullptr;
    DataGrid* DBGkolekce = nullptr;
    DataGrid* DBGkolekcemedium = nullptr;
    DataGrid* DBGzakaznik = nullptr;
    DataGrid* DBGppf = nullptr;
    DataGrid* DBGppz = nullptr;
    DataGrid* DBGzakpujc = nullptr;
    DataGrid* GridAt(Grid g) const;
    // The card views of the four main lists (hidden until a list shows "Karty").
    CardList* DBCLfilm = nullptr;
    CardList* DBCLmedium = nullptr;
    CardList* DBCLkolekce = nullptr;
    CardList* DBCLzakaznik = nullptr;
    // The context menus of the eight lists, in the order of Grid (without the contact loans).
    QMenu* PMfilm = nullptr;
    QMenu* PMmedium = nullptr;
    QMenu* PMmediumfilm = nullptr;
    QMenu* PMkolekce = nullptr;
    QMenu* PMkolekcemedium = nullptr;
    QMenu* PMzakaznik = nullptr;
    QMenu* PMppf = nullptr;
    QMenu* PMppz = nullptr;
    // Commands of the detail lists (the media part's), enabled by the lists' openers while they have rows.
    QList<QAction*> CollectionMediaCommands;
    QList<QAction*> MediumFilmCommands;

    // ---- life cycle ----
    void FormCreate();
    void FormShow();
    // Remembers the database as the last one and stops the overdue check; never refuses. The close itself
    // is decided afterwards by the close handler the opener gives the window's frame.
    void FormCloseQuery(bool& canClose);

    // ---- lists ----
    bool OpenAllTables(bool showProgress);
    bool OpenFilmQuery();
    bool OpenMediumQuery();
    bool OpenCollectionQuery();
    bool OpenContactQuery();
    bool OpenCollectionMediaQuery();
    bool OpenMediumFilmsQuery();
    bool OpenMediumLoansQuery();
    bool OpenFilmLoansQuery();
    bool OpenPeopleQuery();
    bool OpenAudioLanguageQuery();
    bool OpenCodeListQuery(ListSql::CodeList list);
    bool OpenBarcodePartQueries();
    bool OpenQuery(DataSet* query, const QString& sql);
    bool QueryHasRows(const QString& sql);
    int FillCodeListCombo(DataSet* codeList, QComboBox* combo, int selectId, bool activeOnly);
    void FillNameCombo(DataSet* query, QComboBox* combo);
    static QString PadLeft(const QString& text, int length, const QString& fill);
    static QString AppendEan13CheckDigit(const QString& text);
    void ShowSplashProgress(const QString& text, int percent);
    // The list the keypad keys act on: "PMF", "PMM", "PMMF", ... (the prefix of its commands' names).
    QString ListInUse() const;
    // Runs the command of the list in use whose name ends with the suffix ("vse", "flags5", ...).
    void RunListCommand(const QString& suffix);
    // Chooses the provider-dependent items of the statement parts; the openers call it, so the parts
    // follow the provider the creator set after construction.
    void PrepareStatementParts();
    // A grid gets the fields of its list when the list first opens, and then its saved layout.
    void BindGridColumns(QTableView* grid);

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
    void LinkFilmGenres(const QString& list, const QString& filmId);
    void LinkFilmCountries(const QString& list, const QString& filmId, QChar separator = QLatin1Char(','));
    void LinkFilmAudio(const QString& list, const QString& filmId);
    void LinkFilmSubtitles(const QString& list, const QString& filmId);
    void LinkFilmCrew(const QString& list, const QString& filmId, int profession);
    void LinkFilmActors(const QString& list, const QString& filmId, const QString& mainRoles);
    // The code-list editors (the media part's); the lists showing the changed code list are loaded again.
    CodeListEditing* CodeListEditor = nullptr;
    bool EditCodeList(const QString& table, bool showAbbreviation, bool showColour);
    bool EditCountryCodeList();
    void RegenerateFilmLanguageColumns();

    // ---- row changes of the lists ----
    // ---- the lending page's tabs (its lists and commands are the lending part's) ----
    QTabWidget* PCpujcovna = nullptr;
    QWidget* TSzakaznik = nullptr;   // "Kontakty"
    QWidget* TSppf = nullptr;        // the film loan overview
    QWidget* TSppz = nullptr;        // the medium loan overview
    QWidget* TSstatistika = nullptr; // "Statistika"

    // ---- format of the database ----
    // True when this program may open the database, after bringing an older format up to the current one;
    // false for another major version of the program, a file that is no catalogue, or a failed upgrade
    // step (UpgradeError then says which statement failed and why).
    bool CheckDatabaseVersion();
    void UpgradeDatabase(const QString& majorVersion, const QString& minorVersion);
    QString UpgradeError;

    // ---- the online service's pages ----
    // "KVL" and its TV programme page "TV program", made by the catalogue with the window's events.
    QWidget* TSkvl = nullptr;
    QWidget* TStv = nullptr;

    // ---- grid layouts ----
    // Applies a grid's saved column layout; a layout being applied does not count as the user's change,
    // and the appliers of widths and columns hold the layout flags the same way.
    void LoadGridLayoutOf(QTableView* grid);
    void HoldLayoutFlags() { ++loadingLayout_; }
    void ReleaseLayoutFlags() { --loadingLayout_; }

public slots:
    // The window became the active child: the main window's database commands follow it.
    void FormActivate();

signals:
    void overdueLoansFound();
    // A text for the main window's status bar; "<b>" and "</b>" mark bold.
    void statusText(const QString& text);
    // A grid's saved layout was applied as the window is shown: the list's font follows.
    void gridLayoutLoaded(QTableView* grid);
    // The window became the active child: the main window's database commands follow it.
    void activated();
    // The film list has rows or has none: the main window's film print commands follow.
    void filmListHasRows(bool hasRows);
    // The favourite links of the settings were changed from an editor of the window.
    void favouriteLinksChanged();
    // A filter panel was applied to a main list (0 films, 1 media, 2 collections, 3 contacts).
    void listFilterApplied(int listKind);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Construct();
    // The subsystems' parts of the window, made when the window is made and stopped when it closes.
    void CreateControls();
    void LoadGridLayouts();
    void RememberAsLastDatabase();
    void ShowStartPage();
    void CreateQueries();
    bool OpenMainList(DataSet* query, const QString& select, const QString& from, const QString& where,
                      const char* refreshKey, int list);
    bool OpenDetailList(DataSet* query, const QString& sql, QTableView* grid,
                        const QList<QAction*>& commands);
    bool OpenBookletTable();
    // The saved start order of a main list (0 films, 1 media, 2 collections, 3 contacts).
    QString SavedOrderText(int list) const;
    bool SavedStartAtFirst(int list) const;
    bool SetSavedOrder(DataSet* query, int list);
    QString preparedFor_;
    int loadingLayout_ = 0; // a layout being applied does not count as the user's change
};

// ---- hooks: each subsystem makes its part of the window at these points of the construction ----
void CreateFilmPart(TFdb& db);               // film: the part, before anything may attach to it
void CreateFilmListCommands(TFdb& db);       // film: with the controls, after the medium commands
void CreatePicturesPart(TFdb& db);           // pictures: after the tool-bar settings
void CreateFilmCommands(TFdb& db);           // film: the film list's commands, after the pictures part
void CreateMediaCentreCommand(TFdb& db);     // pictures: after the film list's tool bar
void CreateFilmDetailPages(TFdb& db);        // film: after every list page has its controls
void CreateMediaDetailPages(TFdb& db);       // media: after the film detail pages
void CreateLendingPart(TFdb& db);            // first: the part and its overdue check
void CreateLendingContactCommands(TFdb& db); // the contact page's commands, after the list filters
void CreateLendingOverviews(TFdb& db);       // the loan lists and histories, after FormCreate
void StopLendingPart(TFdb& db);              // on close: a running overdue check stops
