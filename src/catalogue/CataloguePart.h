#pragma once
// The database window's catalogue part: the views of the lists (view modes, columns, widths, fonts, looks,
// colours), their context menus and flags, header sorting and saved filters, the quick search and filter
// panels, the keys and page changes and the online service's pages. Created by the window assembly when the
// window is made; reaches the window through the reference it is given.
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "db/Dbhlavni.h"

class BookletCache;
class QAbstractItemView;
class QKeySequence;
class QLabel;
class ViewBookletSource;
class CardList;
class DataGrid;
class DataSet;
class FilmFilter;
class GenreColours;
class ListOverview;
class PanelFilter;
class QAction;
class QMenu;
class QTableView;
class QWidget;

class CataloguePart : public QObject {
    Q_OBJECT
public:
    explicit CataloguePart(TFdb& db);
    ~CataloguePart() override;

    TFdb& db;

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
    // The card lists, the context menus and their view items, the cell colours and the looks of the lists,
    // one page after the other.
    void CreateCatalogueViews();
    ListView ListViewOf(MainList list) const;
    void SetListView(MainList list, ListView view);
    // The view-mode button: "Normální" -> "Detailní" -> "Karty" -> "Normální".
    void CycleListView(MainList list);
    // Puts each main list's view-mode and column buttons at the end of its A-Z bar.
    void PlaceListViewButtons();
    void ToggleGridLines(MainList list);
    // The column chooser item of a grid; the main lists' items act only in "Normální".
    void ChooseColumnsOf(TFdb::Grid g);
    void ChooseGridColumns(QTableView* grid, const QString& prefix);
    // Fits the widths: 0 to the captions, 1 to the cells, 2 to both.
    void FitGridColumns(TFdb::Grid g, int mode);
    void LoadGridFont(QTableView* grid);
    void SaveGridFont(QTableView* grid);
    void ChooseGridFont(QTableView* grid);
    void ApplyGridLook(QTableView* grid);
    // A grid that another part fills itself, not bound to a list (the loan statistics): it takes the lists'
    // look and the contacts' alternating row colours, now and whenever the look settings are applied again.
    void AddPlainGrid(DataGrid* grid);
    void ApplyLookSettings();
    void ApplyCurrencyText();
    void ApplyCustomFieldCaptions();
    // The drawing mode of the seven swatch columns, from their settings.
    void ApplySwatchModes();
    // The window's tool bars are not built yet; the step that gives them their icons stays in place until
    // they are.
    void ApplyToolbarSettings();
    // Applies the list's active detail layout when it enters "Detailní" (the designed block while there is
    // none).
    void LoadActiveDetailLayout(MainList list);
    // The editor of a main list's detail layout ("Editace detailního přehledu"); nothing while the list shows
    // "Normální".
    void EditDetailLayout(MainList list);
    // "Nahrát vzhled detailního přehledu" of the film list: a layout file chosen by the user becomes the
    // active film layout.
    void PMFnahratdetailClick();
    // Where the film cards and the booklet column read booklet pictures.
    std::shared_ptr<ViewBookletSource> Booklets;
    // The film list's booklets scaled for the views, read by film id when shown (never with the list).
    std::shared_ptr<BookletCache> BookletPictures;
    // The genre colours of the films, kept with the film list.
    std::shared_ptr<GenreColours> GenreCache;

    // ---- sorting and saved filters of the four main lists ----
    // The list query of a list kind: 0 films, 1 media, 2 collections, 3 contacts (null for another).
    DataSet* MainListQuery(int listKind) const;
    // Header sorting, the sort-order buttons and the own-filter buttons.
    void CreateSortingParts();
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

    // ---- keys, pages and window events ----
    // The panels shown on the online service's pages "KVL" and "TV program" instead of their embedded
    // browsers (made on the first visit) while the external browser is set.
    // "KVL" and its TV programme page "TV program", pages of the window made with the window's events.
    QWidget* TSkvl = nullptr;
    QWidget* TStv = nullptr;
    QWidget* Pkvl = nullptr;
    QWidget* Ptv = nullptr;
    QWidget* WBkvl = nullptr;
    QWidget* WBtv = nullptr;
    // What the page says in place of its browser while the page loads, and when it was not loaded.
    QLabel* Lkvlnotice = nullptr;
    QLabel* Ltvnotice = nullptr;
    // Set the first time each page is shown in the embedded browser; never cleared.
    bool ServicePageVisited = false;
    bool TvPageVisited = false;
    // The logged-in address of a page of the online service, which the service and TV pages open on their
    // first visit and the film profile on its first film. page: the service's page code ("0" home, "21" the
    // TV programme running now); id: "-1" for none. An empty result means no login address; no result at
    // all, that the service did not answer (its page would stay blank). The address carries the user's
    // login: it goes to the embedded browser only, never to a log, a setting or an outside program.
    using ServiceLogin = std::function<std::optional<QString>(const QString& page, const QString& id)>;
    // The main window gives the source when it takes the window; without one the pages open their plain
    // addresses.
    void SetServiceLogin(ServiceLogin login);
    // The login address; empty also when the service did not answer.
    QString ServiceLoginAddress(const QString& page, const QString& id) const;
    // Tells the user that the service did not answer, when a service page found so; given by the main window.
    using ServiceSilence = std::function<void(QWidget* parent)>;
    void SetServiceSilence(ServiceSilence report);
    // The service pages, the keys and the page changes.
    void CreateWindowEvents();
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

    // ---- context commands of the lists ----
    // Selection, flags and the small commands of the list menus.
    void CreateContextCommands();
    // Opens the current film's web link; anything but a web address is shown, not opened.
    void PMotevritodkazClick();

    // ---- flags of the rows of the four main lists ----
    // Captions of the toggle submenu from the current row ("Odebrat" for a set flag, else "Přidat").
    void FlagMenuShown(MainList list);
    // Flag k (0..7) of the current row switched.
    void ToggleRowFlag(MainList list, int k);
    // Flag k set or cleared, or every flag cleared, in the rows selected in the list's grid, after a
    // question; one transaction.
    void SetFlagInSelectedRows(MainList list, int k, bool on);
    void ClearFlagsInSelectedRows(MainList list);

private:
    ServiceLogin serviceLogin_;
    std::vector<QPointer<DataGrid>> plainGrids_;
    ServiceSilence serviceSilence_;
    // ---- the views of each page ----
    void CreateBookletViews();
    void CreateFilmListViews();
    void CreateMediaListViews();
    void CreateCollectionListViews();
    void CreateContactListViews();
    // What every grid does when its columns are bound, and the grid lines.
    void CreateGridLookHooks();
    // The parts of one list's views.
    CardList* NewCardList(QWidget* parent, const char* name);
    QMenu* NewListMenu(const char* name, std::initializer_list<QAbstractItemView*> views);
    QAction* NewMenuItem(QMenu* menu, const char* name, const QString& caption);
    struct MainListMenu {
        MainList list;
        TFdb::Grid grid;
        QMenu* menu;
        const char* prefix; // of the item names
        const char* columns;
        const char* font;
        const char* cycle;
        const char* cycleHint;
        const char* columnsButton;
    };
    void CreateMainListMenu(const MainListMenu& m);
    struct DetailListMenu {
        TFdb::Grid grid;
        QMenu* menu;
        const char* columns;
        const char* caption;
        const char* font;
        bool shortcut;
    };
    void CreateDetailListMenu(const DetailListMenu& o);
    void CreateFitMenu(QMenu* into, TFdb::Grid g);
    QAction* CreateFontItem(QMenu* into, const char* name, TFdb::Grid g, bool shortcut);
    // The cell colours of a grid, with the settings section it follows (0 films, 1 media, 2 collections,
    // 3 contacts) and the states that colour its texts.
    void PaintCells(DataGrid* grid, int section, bool formatting, int states);
    // Swatches before the code-list texts of the film and medium lists.
    void PaintSwatches(DataGrid* grid, int section);

    // ---- the context commands of each list ----
    // A menu item whose key works while its list's grid has the focus.
    QAction* NewCommandItem(QMenu* menu, QTableView* grid, const char* name, const QString& caption,
                            const QKeySequence& key);
    struct SelectionItems {
        QMenu* menu;
        QTableView* grid;
        const char* prefix;
        const char* all;
        const char* invert;
        bool keys;
    };
    // "Vybrat vše", "Zrušit výběr všech" and "Invertovat výběr" of a list (the commands exist already: the
    // keypad keys run them by name).
    void AddSelectionCommands(const SelectionItems& s);
    // The flag submenus of a main list.
    void AddFlagCommands(MainList list, QMenu* menu);
    void CreateFilmMenuCommands();
    void CreateMediumMenuCommands();
    void CreateMediumFilmMenuCommands();
    void CreateCollectionMenuCommands();
    void CreateCollectionMediumMenuCommands();
    void CreateContactMenuCommands();
    void CreateLoanMenuCommands();
    void ApplySavedFilter(int listKind);
};

// The catalogue part's steps of a database window's assembly.
void CreateCataloguePart(TFdb& db);     // the part and the views of the lists, after the queries
void CreateCatalogueFilters(TFdb& db);  // quick search, A-Z bars and filter panels
void CreateCatalogueEvents(TFdb& db);   // header sorting, saved filters, keys, page changes
void CreateCatalogueCommands(TFdb& db); // the context commands of the list menus
void ShowCatalogueViews(TFdb& db);      // the looks of the settings, as the window is shown
