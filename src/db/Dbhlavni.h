#pragma once
// The database window: one MDI child per open catalogue database (Tag 100). It owns the connection, the
// queries of its lists, the description of its database and the statement parts of the four main lists;
// every dialog that reads or writes catalogue data works on the connection of the active database window.
//
// The window is its catalogue's data (DbWindowData: connection, lists, statement parts, data access) and its
// widgets: its life (creation, showing, closing), grids, menus and page tabs. Each subsystem adds one part to
// it: the program's window assembly makes the window and then, step by step, each part, which the window
// holds through the pointers below and lets go before its own widgets. This folder includes and calls no
// subsystem, and what the main window must learn leaves as a signal.
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "db/DbwindowData.h"
#include "platform/ui/DataGrid.h"

class CodeListEditing;
class CataloguePart;
class FilmPart;
class LendingPart;
class MediaPart;
class PicturesPart;
class ReportsPart;
class CardList;
class QMenu;
class ProgressWindow;
class QAction;
class QComboBox;
class QTabWidget;
class QTableView;
class TAppIniStorage;
struct MediaDetailPages;

// The main window recognises a database window by its properties: Tag 100, CloseWithoutAsking, and
// GridLayoutChanged (nine flags in the order of Grid); it finds the grids among the children by name.
class TFdb : public QWidget, public DbWindowData {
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

    // Construction makes the connection only; the window assembly then runs the window's steps below and
    // its parts' between them. The creator attaches DbConfig, opens UniDatabase and sets the caption.
    explicit TFdb(QWidget* parent = nullptr);
    // The same with what the opener hands the window, set before the creation and showing steps read them.
    TFdb(TMyAppConfig* config, ProgressWindow* progress, QWidget* parent = nullptr);
    // The parts go first, the last made first, while every widget of the window still stands.
    ~TFdb() override;

    // ---- the window's own steps, in the order the assembly runs them ----
    void CreateControls();     // the pages, grids and their layout flags
    void CreateQueries();      // the lists and the grids' models
    void CreateListCommands(); // the selection and flag commands of the lists and their keys
    void FinishCreation();     // the statement parts; the window counts as made
    void FormShow();           // the lower panes kept, the saved grid layouts and the start page
    // A part of a subsystem: a child of the window that goes when the window goes, before its widgets.
    void AddPart(QObject* part);

    // ---- what a part adds to the window ----
    // A command of the window, named name: the list menus, tool bars, keys and tests find it by that name.
    QAction* NewCommand(const char* name, const QString& caption = {});
    // A page of the window's page tabs with a vertical layout, after the pages made before it.
    QWidget* AddPage(const char* name, const QString& caption);

    int Tag = 0; // 100 once the opening protocol has made this a database window

    // ---- what the opener hands the window (not owned): the progress window and the window positions ----
    // Code below the main window shows progress through this, not through the main window.
    ProgressWindow* Progress = nullptr;
    TAppIniStorage* Placements = nullptr; // window positions (size.ini) of the dialogs the window opens

    // ---- the subsystems' parts of the window (owned through AddPart), for the parts above them ----
    CataloguePart* Catalogue = nullptr;
    FilmPart* Film = nullptr;
    MediaPart* Media = nullptr;
    LendingPart* Lending = nullptr;
    PicturesPart* Pictures = nullptr;
    ReportsPart* Reports = nullptr;

    // The medium and collection pages' page controls and detail pages, made by the media part.
    MediaDetailPages* MediaDetails = nullptr;

    // ---- flags other windows read and write ----
    bool Initialized = false;
    bool CloseWithoutAsking = false;
    std::array<bool, GridCount> GridLayoutChanged{};
    bool RestoreSortOnOpen = false;
    bool ReloadMediumFilmsOnScroll = false;
    bool ExportRunning = false;
    bool BulkChangeRunning = false;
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
    // Remembers the database as the last one and lets the parts stop (closing); never refuses. The close
    // itself is decided afterwards by the close handler the opener gives the window's frame.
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
    int FillCodeListCombo(DataSet* codeList, QComboBox* combo, int selectId, bool activeOnly);
    void FillNameCombo(DataSet* query, QComboBox* combo);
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
    // Loads the list of the page shown when it waits for its use: its first, or the next after a read that
    // failed. On a page the user switched to, a list that could not be read says why (an empty page would
    // say there is nothing in it).
    void UseListsOfShownPage(bool report = false);
    // The status line of a page's list (the media, collections or contacts): how many rows it shows, or that
    // it was not read when its read failed (a count would say that there is nothing in it).
    QString ListStatus(const DataSet* list) const;

    // The code-list editors (the media part's); the lists showing the changed code list are loaded again.
    CodeListEditing* CodeListEditor = nullptr;
    bool EditCodeList(const QString& table, bool showAbbreviation, bool showColour);
    bool EditCountryCodeList();
    void RegenerateFilmLanguageColumns();

    // ---- the lending page's tabs (its lists and commands are the lending part's) ----
    QTabWidget* PCpujcovna = nullptr;
    QWidget* TSzakaznik = nullptr;   // "Kontakty"
    QWidget* TSppf = nullptr;        // the film loan overview
    QWidget* TSppz = nullptr;        // the medium loan overview
    QWidget* TSstatistika = nullptr; // "Statistika"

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
    // The window is about to close: the parts stop what runs in the background.
    void closing();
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
    // Runs `work` once when the list next loads; a later call with the same key replaces one still waiting.
    void WhenLoaded(DataSet* list, int key, std::function<void()> work);
    std::map<std::pair<const DataSet*, int>, QMetaObject::Connection> whenLoaded_;
    void LoadGridLayouts();
    void RememberAsLastDatabase();
    void ShowStartPage();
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
    QList<QObject*> parts_; // in the order they were made
    int loadingLayout_ = 0; // a layout being applied does not count as the user's change
};
