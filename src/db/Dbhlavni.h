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

class BookletCache;
class CodeListEditing;
class CataloguePart;
class FilmPart;
class LendingPart;
class MediaPart;
class PicturesPart;
class ReportsPart;
class BookletSource;
class CardList;
class Connection;
class FilmFilter;
class PanelFilter;
class ListOverview;
class GenreColours;
class OverdueCheck;
class QMenu;
class ProgressWindow;
class QAction;
class QComboBox;
class QRadioButton;
class QLabel;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class TAppIniStorage;
class TDataOut;
struct DetailPages;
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
    void operator()(OverdueCheck* part) const; // lending: stops the worker first
    void operator()(TDataOut* part) const;     // pictures
    void operator()(DetailPages* part) const;  // pictures: the detail pages
    void operator()(CataloguePart* part) const;
    void operator()(FilmPart* part) const;
    void operator()(MediaPart* part) const;
    void operator()(LendingPart* part) const;
    void operator()(PicturesPart* part) const;
    void operator()(ReportsPart* part) const;
};

// The hooks by which the subsystems make their parts of the window, in the order of its construction.
class TFdb;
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
    std::unique_ptr<TDataOut, TFdbPartDeleter> DataOut; // created by CreatePictureParts

    // ---- the subsystems' parts of the window, each made by its subsystem's hook ----
    std::unique_ptr<CataloguePart, TFdbPartDeleter> Catalogue;

    std::unique_ptr<FilmPart, TFdbPartDeleter> Film;

    std::unique_ptr<MediaPart, TFdbPartDeleter> Media;

    std::unique_ptr<LendingPart, TFdbPartDeleter> Lending;

    std::unique_ptr<PicturesPart, TFdbPartDeleter> Pictures;

    std::unique_ptr<ReportsPart, TFdbPartDeleter> Reports;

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

    // ---- film editor ----
    // The film list's commands: new film, edit, duplicate and new film from the online service. Their
    // object names are the senders the film editor's opener tells the mode by.
    QAction* SBpridatfilm = nullptr;
    QAction* SBeditujfilm = nullptr;
    QAction* SBduplikujfilm = nullptr;
    QAction* SBpridatfilmkvl = nullptr;
    // Set by the film detail panel while its edit button runs: the editor opens on the page the panel
    // shows (DetailPageName).
    bool EditFromDetail = false;
    QString DetailPageName;
    // Opens the film editor in the mode the sender names, and brings the lists up to date after a save.
    void SBpridatfilmClick(const QString& senderName);

    // ---- the film output record and the templates (pictures) ----
    // The template being rendered: RenderDetailTemplate loads its file here and leaves the rendered text;
    // the HTML export puts its template here for RenderDetailPart and RenderListTemplate.
    QString Mdecode;
    // What the renders refused (names leading out of their folder...); RenderDetailTemplate starts it
    // afresh, the parts of an export add to it until their caller clears it.
    QStringList TemplateProblems;
    void LoadFilmOutput(const QString& filmId);
    QString EvaluateDetailTag(const QString& tagText, bool templateInfo, bool convertLineBreaks,
                              bool resizeBooklet);
    QString RenderDetailTemplate(const QString& templatePath, const QString& outputPath,
                                 bool convertLineBreaks, bool resizeBooklet);
    QString RenderDetailPart(int part, const QString& navigationText);
    QString RenderListTemplate(int part, QStringList& uploadList);
    // "F11 Přehled" of the film list: the films as full-screen tiles; enabled while the list has rows.
    QAction* SBFmediacenter = nullptr;
    void SBFmediacenterClick();

    // ---- detail pages of the films, media and collections (pictures) ----
    // The film, medium and collection pages each become a page control of their list and its detail page
    // (the film page also the film's profile on the online service). Made by CreateDetailPages.
    std::unique_ptr<DetailPages, TFdbPartDeleter> Details;

    // ---- picture store (pictures) ----
    // Gives the owner ("film", "medium", "kolekce") a default picture of the table ("obaly", "potisky")
    // when it has pictures but none is the default. False when a statement failed.
    bool EnsureDefaultImage(const QString& table, const QString& owner, const QString& ownerId);
    // The film list's "Uložit booklet,obaly, .." items: the current film's booklet, covers or gallery to
    // disk.
    QAction* PMFulozbooklet = nullptr;
    QAction* PMFulozobal = nullptr;
    QAction* PMFulozgalerii = nullptr;
    void PMFulozbookletClick(QAction* item);

    // ---- row changes of the lists ----
    void UQfilmAfterScroll();

    // ---- actions on the current or selected films (film list tool bar and popup menu) ----
    QAction* SBFsmaz = nullptr; // "Smazat"
    QAction* PMFpridat = nullptr;
    QAction* PMFeditovat = nullptr;
    QAction* PMFsmaz = nullptr;
    QAction* PMFobaly = nullptr;
    QAction* PMFgalerie = nullptr;
    QAction* PMFprehrat = nullptr;
    // Deletes the current film, or every selected film when two or more rows are selected, after a question.
    void SBFsmazClick();
    void PMFobalyClick();   // slideshow of the current film's covers
    void PMFgalerieClick(); // slideshow of its gallery
    // Opens the current film's video file; a path that is no playable video file is shown, not run.
    void PMFprehratClick();

    // ---- small windows of the film list (its popup menu calls these; Enter on the film grid opens the mini
    // detail) ----
    void PMFminidetailClick(); // the mini detail of the current film, when the list has rows
    // The number swap for the current film; afterwards the list has its previous order again and the film is
    // its current row.
    void PMFzamenitzaClick();

    // ---- loans and reservations (defined with lending) ----
    // Each runs as one transaction on UniDatabase and then brings the medium and film lists up to date; none
    // shows a message except the reliability question. Ids are the texts the lists give.
    bool CheckContactReliable(const QString& contactId);
    // 0 lent, 1 no piece available, 2 declined at the reliability question, 3 failed (LoanError).
    int LendMedium(const QString& mediumId, const QString& contactId, float price);
    // 0 done, 1 nothing to do (the item is closed already, or no such medium), 2 failed (LoanError).
    int ReserveMedium(const QString& mediumId, const QString& contactId, float price);
    int ReturnMedium(const QString& loanId, const QString& mediumId, const QString& contactId,
                     const QDate& loanDate, const QTime& loanTime, float price);
    // The contact, date, time and price are taken so that callers fill both closing operations alike.
    int CancelReservation(const QString& reservationId, const QString& mediumId, const QString& contactId,
                          const QDate& date, const QTime& time, float price);
    void RefreshAfterLoanChange(const QString& mediumId);
    QString LoanError; // why the last loan operation failed

    // ---- contact page: adding, editing and deleting contacts (defined with lending) ----
    QToolBar* ATBzakaznik = nullptr;
    QAction* SBaddzakaznik = nullptr;    // "F5 Přidat"
    QAction* SBeditujzakaznik = nullptr; // "F4 Editovat"
    QAction* SBsmazzakaznik = nullptr;   // "Smazat"
    QAction* PMZaddzakaznik = nullptr;
    QAction* PMZeditzakaznik = nullptr;
    QAction* PMZsmazzakaznik = nullptr;
    // Adds a contact when the sender is SBaddzakaznik or PMZaddzakaznik, else edits the current one.
    void SBaddzakaznikClick(QObject* sender);
    void SBeditujzakaznikClick();
    void SBsmazzakaznikClick();
    // Lending from the contact page and from the film list.
    QAction* SBZpujcit = nullptr;   // "F11 Půjčit"
    QAction* SBZvratit = nullptr;   // "F12 Vrátit"
    QAction* SBZreserve = nullptr;  // "Rezervovat"
    QAction* SBZprychle = nullptr;  // "Ctrl+F11 Půjčit rychle"
    QAction* SBZvrychle = nullptr;  // "Ctrl+F12 Vrátit rychle"
    QAction* SBZreserver = nullptr; // "Rezervovat rychle"
    QAction* PMZpujcit = nullptr;
    QAction* PMZvratit = nullptr;
    QAction* Pjitfilm1 = nullptr; // film list: "Půjčit film"
    void SBZpujcitClick();
    void SBZreserveClick();
    void SBZvratitClick();
    void SBZprychleClick();
    void SBZvrychleClick();
    void SBZreserverClick();
    void Pjitfilm1Click();
    // The commands that need a contact are enabled while the contact list has rows.
    void UpdateContactCommands();

    // ---- the lending page: the contact's loans and the loan overviews (defined with lending) ----
    QTabWidget* PCpujcovna = nullptr;
    QWidget* TSzakaznik = nullptr;   // "Kontakty"
    QWidget* TSppf = nullptr;        // the film loan overview
    QWidget* TSppz = nullptr;        // the medium loan overview
    QWidget* TSstatistika = nullptr; // "Statistika"
    DataSet* UQzakpujc = nullptr;    // the current contact's open loans and reservations
    QRadioButton* RBzakpujcpujcene = nullptr;
    QRadioButton* RBzakpujcreserve = nullptr;
    QRadioButton* RBzakpujcvse = nullptr;
    QRadioButton* RBppf_pujcene = nullptr;
    QRadioButton* RBppf_rezervovane = nullptr;
    QRadioButton* RBppf_vse = nullptr;
    QRadioButton* RBppz_pujcene = nullptr;
    QRadioButton* RBppz_rezervovane = nullptr;
    QRadioButton* RBppz_vse = nullptr;
    QMenu* PMzakpujc = nullptr;
    QAction* PMPPFvratit = nullptr;     // "Vrátit film"
    QAction* PMPPFzrusit = nullptr;     // "Zrušit rezervaci"
    QAction* PMPPZvratit = nullptr;     // "Vrátit médium"
    QAction* PMPPZzrusit = nullptr;     // "Zrušit rezervaci"
    QAction* PMZAKPUJCvratit = nullptr; // "Vrátit film"
    QAction* PMZAKPUJCzrusit = nullptr; // "Zrušit rezervaci"
    QAction* PMZhistorie = nullptr;     // contact list: "Historie výpůjček"
    QAction* PMFhistorie = nullptr;     // film list: "Historie půjčení"
    void PCpujcovnaChange();
    // Reloads the current contact's loans with the filter chosen (nothing while there are no contacts).
    void RefreshContactLoans();
    void UQzakaznikAfterScroll();
    // The return and cancel items follow the kind of the list's current row.
    void UQppfAfterScroll();
    void UQppzAfterScroll();
    void UQzakpujcAfterScroll();
    void PMPPFvratitClick();
    void PMPPFzrusitClick();
    void PMPPZvratitClick();
    void PMPPZzrusitClick();
    void PMZAKPUJCvratitClick();
    void PMZAKPUJCzrusitClick();
    void PMZhistorieClick();
    void PMFhistorieClick();
    // The statistics page shows today's figures on its first visit; the statistics come with the reports.
    bool StatisticsShown = false;
    void ShowTodayStatistics();

    // ---- overdue-loan check ----
    QTimer* ThreadTimer = nullptr; // enabled by the opening protocol once the window is shown
    QTimer* TimerVypExe = nullptr; // the hand-over to the user-interface thread
    std::unique_ptr<OverdueCheck, TFdbPartDeleter> ThreadVyp; // created by CreateLendingParts
    void ThreadTimerTimer();
    void TimerVypExeTimer();
    void ShowOverdueLoans(); // the overdue-loans window

    // ---- format of the database ----
    // True when this program may open the database, after bringing an older format up to the current one;
    // false for another major version of the program, a file that is no catalogue, or a failed upgrade
    // step (UpgradeError then says which statement failed and why).
    bool CheckDatabaseVersion();
    void UpgradeDatabase(const QString& majorVersion, const QString& minorVersion);
    QString UpgradeError;

    // ---- narrowing the four main lists: quick search, A-Z bars, the film filter panel ----
    std::array<ListOverview*, 4> Overviews{}; // films, media, collections, contacts
    FilmFilter* FilmFilters = nullptr;
    // The filter panels and flag buttons of the media, collection and contact lists.
    std::array<PanelFilter*, 3> PanelFilters{};
    void ApplyMediumFilter();
    void ApplyCollectionFilter();
    void ApplyContactFilter();
    // Set only while the collection filter is being switched on: the collection list's after-scroll work
    // waits for the end of the switch.
    bool CollectionFilterSwitching = false;
    void CreateListFilters();
    // ---- views of the lists: view modes, columns, widths, fonts, looks, colours ----
    enum MainList { LFilm, LMedium, LKolekce, LZakaznik, MainListCount };
    enum ListView { ViewNormal, ViewDetail, ViewCards };
    // The items of a main list's "Nastavení přehledu" and its tool-bar buttons.
    struct ViewItems {
        QAction* normal = nullptr;     // "Normální"
        QAction* detail = nullptr;     // "Detailní"
        QAction* cards = nullptr;      // "Karty"
        QAction* gridLines = nullptr;  // "Zobrazit mřížku"
        QAction* columns = nullptr;    // "Nastavení sloupců"
        QAction* font = nullptr;       // "Nastavení fontu"
        QAction* editDetail = nullptr; // "Editace detailního přehledu"
        QAction* loadDetail = nullptr; // "Nahrát vzhled detailního přehledu" (films only)
        QAction* cycle = nullptr;      // the tool-bar button that steps through the views
        QAction* columnsButton = nullptr;
    };
    std::array<ViewItems, MainListCount> ListViewItems;
    ListView ListViewOf(MainList list) const;
    void SetListView(MainList list, ListView view);
    // The view-mode button: "Normální" -> "Detailní" -> "Karty" -> "Normální".
    void CycleListView(MainList list);
    void ToggleGridLines(MainList list);
    // The column chooser item of a grid; the main lists' items act only in "Normální".
    void ChooseColumnsOf(Grid g);
    void ChooseGridColumns(QTableView* grid, const QString& prefix);
    // Fits the widths: 0 to the captions, 1 to the cells, 2 to both.
    void FitGridColumns(Grid g, int mode);
    void SaveGridFont(QTableView* grid);
    void ChooseGridFont(QTableView* grid);
    void ApplyGridLook(QTableView* grid);
    // The drawing mode of the seven swatch columns, from their settings.
    void ApplySwatchModes();
    // Applies the list's active detail layout when it enters "Detailní" (the designed block while there is
    // none).
    void LoadActiveDetailLayout(MainList list);
    // The editor of a main list's detail layout ("Editace detailního přehledu"); nothing while the list shows
    // "Normální".
    void EditDetailLayout(MainList list);
    // "Nahrát vzhled detailního přehledu" of the film list: a layout file chosen by the user becomes the
    // active film layout.
    void PMFnahratdetailClick();
    // Where the film cards and the booklet column read booklet pictures. Both parts are made by the
    // catalogue views (shared pointers, so that this folder needs neither type).
    std::shared_ptr<BookletSource> Booklets;
    // The film list's booklets scaled for the views, read by film id when shown (never with the list).
    std::shared_ptr<BookletCache> BookletPictures;
    // The genre colours of the films, kept with the film list.
    std::shared_ptr<GenreColours> GenreCache;

    // ---- sorting and saved filters of the four main lists (defined with the catalogue views) ----
    // The list query of a list kind: 0 films, 1 media, 2 collections, 3 contacts (null for another).
    DataSet* MainListQuery(int listKind) const;
    // Header clicks: the list sorts by that one column and goes to its first row. Nothing happens before the
    // window has finished opening, on the booklet picture of the media, or on a detail list that is closed.
    void DBGfilmSortColumn(int column, bool ascending);
    void DBGmediumSortColumn(int column, bool ascending);
    void DBGmediumfilmSortColumn(int column, bool ascending);
    void DBGkolekceSortColumn(int column, bool ascending);
    void DBGkolekcemediumSortColumn(int column, bool ascending);
    void DBGzakaznikSortColumn(int column, bool ascending);
    void DBGppfSortColumn(int column, bool ascending);
    void DBGppzSortColumn(int column, bool ascending);
    // "Vlastní řazení": the saved sort orders of a list kind; the chosen one is applied, a refused one leaves
    // the list's order as it was.
    void SBFVRaditClick(int listKind);
    // "Vlastní filtry": a saved filter replaces the list's filter expression.
    void SBFFvlastniClick();
    void SBFMvlastniClick();
    void SBFKvlastniClick();
    void SBFZvlastniClick();

    // ---- keys, pages and window events (catalogue) ----
    // The online service's page "KVL" and its TV programme page "TV program", each with its embedded
    // browser (made on the first visit) and the panel shown instead while the external browser is set.
    QWidget* TSkvl = nullptr;
    QWidget* TStv = nullptr;
    QWidget* Pkvl = nullptr;
    QWidget* Ptv = nullptr;
    QWidget* WBkvl = nullptr;
    QWidget* WBtv = nullptr;
    // Set the first time each page is shown in the embedded browser; never cleared.
    bool ServicePageVisited = false;
    bool TvPageVisited = false;
    // The page showing as the keys tell pages apart (a KeyMap::Page).
    int KeyPage() const;
    // Runs what the page showing assigns to a key (a KeyMap::Key): each button is clicked only while it or
    // its action is enabled. False when the key does nothing on this page.
    bool PressMappedKey(int key);
    // Whether the key is the page's (so that no other shortcut takes it).
    bool KeyActs(int key) const;
    // Ctrl+Alt+P: shows the "SQL manažer" page's tab when hidden (and goes there), hides it when shown.
    void PMsql1Click();
    // After every change of the main page: status texts, selections, the service pages.
    void PCmainChange();
    // Before it, with the pages left and entered: films and media follow each other.
    void PCmainChanging(int from, int to);
    // "Zobrazovat v okně programu": the external browser is switched off and the page shown inside.
    void SBinterniprohlizecClick(QObject* sender);
    // ---- selection and context commands of the lists ----
    // Unselect every row of a grid, or flip the selection of every row; any grid, also a dialog's.
    static void ClearGridSelection(QTableView* grid);
    // The rows selected in a grid, in ascending order.
    static QList<int> SelectedGridRows(const QTableView* grid);
    static void InvertGridSelection(QTableView* grid);
    // Opens the current film's web link; anything but a web address is shown, not opened.
    void PMotevritodkazClick();
    void PMMhistorieClick(); // the loan history of the current medium
    // ---- flags of the rows of the four main lists ----
    // Captions of the toggle submenu from the current row ("Odebrat" for a set flag, else "Přidat").
    void FlagMenuShown(MainList list);
    // Flag k (0..7) of the current row switched.
    void ToggleRowFlag(MainList list, int k);
    // Flag k set or cleared, or every flag cleared, in the rows selected in the list's grid, after a
    // question; one transaction.
    void SetFlagInSelectedRows(MainList list, int k, bool on);
    void ClearFlagsInSelectedRows(MainList list);

    // ---- hooks of the catalogue views, reports and tools ----
    void ApplyToolbarSettings();
    void LoadGridFont(QTableView* grid);
    void ApplyCurrencyText();
    void ApplyLookSettings();
    void ApplyCustomFieldCaptions();
    void FillSqlFavourites();

public slots:
    // The window became the active child: the main window's database commands follow it.
    void FormActivate();

signals:
    void overdueLoansFound();
    // A text for the main window's status bar; "<b>" and "</b>" mark bold.
    void statusText(const QString& text);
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
    void CreateLendingParts();       // lending
    void StopOverdueCheck();         // lending
    void CreateContactCommands();    // lending
    void CreateLoanOverviews();      // lending
    void CreateContextCommands();    // catalogue: selection, flags and the small commands of the list menus
    void CreatePictureParts();       // pictures
    void CreateMediaCentreCommand(); // pictures: after the film list's tool bar
    void CreateDetailPages();        // pictures: after every list page has its controls
    void CreateFilmEditorParts();    // film editor: the film list's commands
    void CreateControls();
    void CreateCatalogueViews();
    void CreateSortingParts(); // catalogue: header sorting, sort-order and own-filter buttons
    void ApplySavedFilter(int listKind);
    void CreateWindowEvents();     // catalogue: keys, page changes, the service pages
    void CreateFilmListCommands(); // film
    void CreateFilmActions();      // film: delete, play, pictures, loan history
    void LoadGridLayouts();
    void LoadGridLayoutOf(QTableView* grid);
    void RememberAsLastDatabase();
    void ShowStartPage();
    void CreateQueries();
    void BindGridColumns(QTableView* grid);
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
