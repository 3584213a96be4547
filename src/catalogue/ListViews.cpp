// The database window's list views: the three views of the main lists, their context menus, the column
// chooser, width fitting, list fonts and looks, and the colours the grids paint cells with.
#include "catalogue/BookletSource.h"
#include "catalogue/GenreColours.h"
#include "catalogue/Lbdbg.h"
#include "catalogue/ListLooks.h"
#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CardList.h"
#include "platform/ui/CellColours.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridLook.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QActionGroup>
#include <QCache>
#include <QFontDialog>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>

namespace {
using CellColours::StateList;

// Null for a missing grid and also for one whose model is of another class or not set yet, so
// callers need one test only.
DataSetModel* ModelOf(const QTableView* grid) {
    return grid ? qobject_cast<DataSetModel*>(grid->model()) : nullptr;
}

// Empty when the grid has no such model or the column lies outside its columns.
QString FieldOfColumn(const QTableView* grid, int column) {
    DataSetModel* model = ModelOf(grid);
    if (!model || column < 0 || column >= int(model->Columns().size())) return QString();
    return model->Columns()[size_t(column)].field;
}

// Gives -1 when the grid is not bound or its list lacks the field. Callers use that to skip
// columns a list does not have.
int ColumnOfField(const QTableView* grid, const char* field) {
    DataSetModel* model = ModelOf(grid);
    return model ? model->ColumnOfField(QString::fromLatin1(field)) : -1;
}

// FlagPlaces turns the flags text into pairs of icon number and x offset; the offset counts from
// the cell's left edge.
void DrawFlags(QPainter* painter, const QRect& cell, const QString& flags) {
    for (auto [k, x] : CellColours::FlagPlaces(flags))
        painter->drawImage(QPoint(cell.left() + x, cell.top()), CellColours::FlagIcon(k));
}

// The designed block of each main list: its columns by field, the others out of sight.
void ApplyDesignedBlock(DataGrid* grid, int list) {
    const auto& cells = ListLooks::DesignedBlock(list);
    // First pass: every column gets a fresh slide that is moved to x = 2000. That lies to the
    // right of all designed cells, the last of which ends at 1540, so columns the block does not
    // name stay out of view.
    for (int c = 0; c < grid->LookCount(); ++c) {
        DataGrid::Slide& slide = grid->Column(c).slide;
        slide = DataGrid::Slide();
        slide.bounds.moveLeft(2000);
    }
    for (const ListLooks::SlideCell& cell : cells) {
        const int c = ColumnOfField(grid, cell.field);
        // The block may name a field that this list does not carry; the cell is left out then.
        if (c < 0) continue;
        DataGrid::ColumnLook& look = grid->Column(c);
        look.slide.caption = QString::fromUtf8(cell.caption);
        look.slide.location = cell.location;
        look.slide.bounds = cell.bounds;
        look.alignment = cell.alignment;
    }
    grid->SetSlideSize(ListLooks::DesignedBlockHeight(list));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation: card lists, context menus, cell events.

void TFdb::CreateCatalogueViews() {
    // Builds the caches, card lists, menus and paint hooks in that order, since the menus refer to
    // the card lists and the hooks to the caches. The grids, pages, film list and database object
    // must exist already. Config may still be missing, so the handlers test it when they run.
    auto booklets = std::make_shared<StoredBookletSource>(UniDatabase.get());
    Booklets = booklets;
    BookletPictures = std::make_shared<BookletCache>(booklets);
    // The handlers below keep this bare pointer, and BookletPictures owns the object. Putting
    // another cache into BookletPictures would leave them with a dead pointer.
    BookletCache* pictures = BookletPictures.get();
    GenreCache = std::make_shared<GenreColours>();
    // A film without a booklet, and one whose picture is still being decoded, show the placeholder.
    auto bookletOfRow = [this, pictures](int row, const QSize& size) {
        // Shared by the film grid and the film cards. A missing id field or a row outside the list
        // gives a null image, unlike a film without a picture, which gets the placeholder.
        const int id = UQfilm->FieldIndex(QStringLiteral("id"));
        if (id < 0 || row < 0 || row >= UQfilm->RecordCount()) return QImage();
        const QImage picture = pictures->Picture(UQfilm->RowValue(row, id).toLongLong(), size);
        return picture.isNull() ? BookletCache::Placeholder(QSize(65, 96)) : picture;
    };
    connect(UQfilm, &DataSet::Loaded, this, [this, pictures] {
        // A new load drops all kept pictures; they are fetched again as rows are painted.
        pictures->Clear();
        // The genre colours are read with the list only while the genre column shows them.
        if (Config && Config->FilmColourByGenre)
            GenreCache->Load(*UniDatabase);
        else
            GenreCache->Clear();
    });
    connect(UQfilm, &DataSet::RowRefreshed, this, [this, pictures](qint64 id) {
        // The film may have a new booklet.
        pictures->Forget(id);
        if (Config && Config->FilmColourByGenre) GenreCache->RefreshFilm(*UniDatabase, id);
    });

    // Card lists beside their grids.
    auto cards = [](QWidget* parent, const char* name) {
        // Starts hidden, as the lists open in their normal view; SetListView shows it when the
        // cards are chosen.
        auto* c = new CardList(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->hide();
        return c;
    };
    DBCLfilm = cards(TSfilmy, "DBCLfilm");
    TSfilmy->layout()->addWidget(DBCLfilm);
    DBCLfilm->SetTemplate(QStringLiteral("nazev"),
                          {{QStringLiteral("Booklet"), QStringLiteral("bookletobr"), false, 100}}, 0);
    DBCLfilm->PictureForRow = bookletOfRow;
    // Inserting at the grid's own index puts the card list right before the grid in the splitter.
    // A grid whose parent is no splitter is left alone.
    auto besideGrid = [](DataGrid* grid, CardList* list) {
        if (auto* split = qobject_cast<QSplitter*>(grid->parentWidget()))
            split->insertWidget(split->indexOf(grid), list);
    };
    using Item = CardList::Item;
    auto item = [](const char* label, const char* field, bool hidden = false) {
        return Item{QString::fromUtf8(label), QString::fromLatin1(field), hidden, 0};
    };
    DBCLmedium = cards(DBGmedium->parentWidget(), "DBCLmedium");
    besideGrid(DBGmedium, DBCLmedium);
    DBCLmedium->SetTemplate(QStringLiteral("nazev"),
                            {item("Datum", "datum"), item("Datum editace", "datum_editace"),
                             item("Číslo", "cislo"), item("Název", "nazev"), item("Čárový kód", "carovy_kod"),
                             item("Typ", "typ"), item("Umístění", "umisteni"), item("Médium", "medium"),
                             item("Velikost", "velikost")},
                            75);
    DBCLkolekce = cards(DBGkolekce->parentWidget(), "DBCLkolekce");
    besideGrid(DBGkolekce, DBCLkolekce);
    DBCLkolekce->SetTemplate(QStringLiteral("nazev"),
                             {item("Datum", "datum"), item("Datum editace", "datum_editace"),
                              item("Číslo", "cislo"), item("Název", "nazev"), item("Kompletní", "kompletni"),
                              item("Počet médií", "pocetmedii")},
                             75);
    DBCLzakaznik = cards(DBGzakaznik->parentWidget(), "DBCLzakaznik");
    besideGrid(DBGzakaznik, DBCLzakaznik);
    DBCLzakaznik->SetTemplate(QStringLiteral("jmenoprijmeni"),
                              {item("ID", "id", true), item("Datum", "datum"),
                               item("Datum editace", "datum_editace"), item("Č. kód", "carovy_kod"),
                               item("Jméno", "jmeno"), item("Příjmení", "prijmeni"), item("Ulice", "ulice"),
                               item("Obec", "obec"), item("PSČ", "psc"), item("Email", "email"),
                               item("ICQ", "icq")},
                              75);

    // Context menus. Every list opens its own; the card list of a main list opens the same menu.
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        // QMenu does not take ownership of an action added this way, so the window is made its
        // parent.
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        return a;
    };
    // One menu may serve several views. For scroll areas Qt gives the requested position in
    // viewport coordinates, so it is the viewport that maps it to the screen, not the view itself.
    auto menuFor = [this](const char* name, std::initializer_list<QAbstractItemView*> views) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        for (QAbstractItemView* v : views) {
            v->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(v, &QWidget::customContextMenuRequested, m,
                    [m, v](const QPoint& at) { m->popup(v->viewport()->mapToGlobal(at)); });
        }
        return m;
    };
    PMfilm = menuFor("PMfilm", {DBGfilm, DBCLfilm});
    PMmedium = menuFor("PMmedium", {DBGmedium, DBCLmedium});
    PMmediumfilm = menuFor("PMmediumfilm", {DBGmediumfilm});
    PMkolekce = menuFor("PMkolekce", {DBGkolekce, DBCLkolekce});
    PMkolekcemedium = menuFor("PMkolekcemedium", {DBGkolekcemedium});
    PMzakaznik = menuFor("PMzakaznik", {DBGzakaznik, DBCLzakaznik});
    PMppf = menuFor("PMppf", {DBGppf});
    PMppz = menuFor("PMppz", {DBGppz});

    // The width items of the eight lists, in the order "Podle názvu sloupců", "Podle obsahu",
    // "Podle obojího".
    struct Fit {
        Grid grid;
        const char* names[3];
    };
    // The place of a name in its row is the fit mode 0, 1 or 2. The names follow no single
    // pattern, as "Podleobojho1" beside "PMPodleobojho2" shows, so they are written out and cannot
    // be composed from a number.
    static const Fit fits[] = {
        {GFilm, {"PMPodlenzvusloupc1", "PMPodleobsahu1", "Podleobojho1"}},
        {GMedium, {"PMPodlenzvusloupc2", "PMPodleobsahu2", "PMPodleobojho2"}},
        {GKolekce, {"PMPodlenzvusloupc3", "PMPodleobsahu3", "PMPodleobojho3"}},
        {GZakaznik, {"PMPodlenzvusloupc4", "PMPodleobsahu4", "PMPodleobojho4"}},
        {GMediumFilm, {"PMPodlenzvusloupc5", "PMPodleobsahu5", "PMPodleobojho5"}},
        {GKolekceMedium, {"PMPodlenzvusloupc6", "PMPodleobsahu6", "Podleobojho2"}},
        {GPpz, {"PMPodlenzvusloupc7", "PMPodleobsahu7", "PMPodleobojho6"}},
        {GPpf, {"PMPodlenzvusloupc8", "PMPodleobsahu8", "PMPodleobojho7"}},
    };
    auto fitMenu = [&](QMenu* into, Grid g) {
        QMenu* sub = into->addMenu(QStringLiteral("Automaticky upravit šířku sloupců"));
        // Same order as the modes in FitGridColumns: header, cells, both.
        static const char* const captions[] = {"Podle názvu sloupců", "Podle obsahu", "Podle obojího"};
        for (const Fit& f : fits)
            if (f.grid == g)
                for (int mode = 0; mode < 3; ++mode)
                    connect(action(sub, f.names[mode], QString::fromUtf8(captions[mode])),
                            &QAction::triggered, this, [this, g, mode] { FitGridColumns(g, mode); });
    };
    auto fontItem = [&](QMenu* into, const char* name, Grid g, bool shortcut) {
        QAction* a = action(into, name, QStringLiteral("Nastavení fontu"));
        if (shortcut) {
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
            // The key works while the list has the focus, not only while its menu is open.
            a->setShortcutContext(Qt::WidgetShortcut);
            // A widget shortcut works only for a widget that carries the action, so the grid gets
            // it in addition to the menu.
            GridAt(g)->addAction(a);
        }
        connect(a, &QAction::triggered, this, [this, g] { ChooseGridFont(GridAt(g)); });
        return a;
    };

    // The four main lists: "Nastavení přehledu" with the view items.
    struct Main {
        MainList list;
        Grid grid;
        QMenu* menu;
        const char* prefix; // of the item names
        const char* columns;
        const char* font;
        const char* cycle;
        const char* cycleHint;
        const char* columnsButton;
    };
    // Holds the menus made above, so it cannot be static like the width table. The handlers below
    // copy the list and grid numbers out of it, as the table is gone when they run.
    const Main mains[] = {
        {LFilm, GFilm, PMfilm, "PMF", "PMFnastavsloupce", "PMFnastavitfont", "AdvToolBarButton45",
         "Změna vzhledu přehledu filmů", "SBFnastavsloupce"},
        {LMedium, GMedium, PMmedium, "PMM", "PMMnastavsloupce", "PMMnastavfont", "AdvToolBarButton135",
         "Změna vzhledu přehledu médií", "AdvToolBarButton136"},
        {LKolekce, GKolekce, PMkolekce, "PMMK", "PMMKnastavsloupce", "PMKnastavfont", "AdvToolBarButton94",
         "Změna vzhledu přehledu kolekcí", "AdvToolBarButton96"},
        {LZakaznik, GZakaznik, PMzakaznik, "PMZ", "PMZnastavsloupce", "PMZnastavfont", "AdvToolBarButton174",
         "Vzhled přehledu kontaktů", "AdvToolBarButton175"},
    };
    for (const Main& m : mains) {
        ViewItems& items = ListViewItems[m.list];
        const QString prefix = QString::fromLatin1(m.prefix);
        // Joins the list's prefix and a suffix, for example "PMF" and "normalni" to "PMFnormalni".
        // The result is a temporary, so its constData() may be used only within the same call.
        auto named = [&](const char* suffix) { return (prefix + QString::fromLatin1(suffix)).toLatin1(); };
        QMenu* settings = m.menu->addMenu(QStringLiteral("Nastavení přehledu"));
        QMenu* views = settings->addMenu(QStringLiteral("Vzhled přehledu"));
        // The group is exclusive: checking one view unchecks the other two. ListViewOf and
        // CycleListView read the current view from these ticks.
        auto* group = new QActionGroup(this);
        items.normal = action(views, named("normalni").constData(), QStringLiteral("Normální"));
        items.detail = action(views, named("detailni").constData(), QStringLiteral("Detailní"));
        items.cards = action(views, named("karty").constData(), QStringLiteral("Karty"));
        for (QAction* a : {items.normal, items.detail, items.cards}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        // Checking by program emits no triggered(), so this does not start SetListView.
        items.normal->setChecked(true);
        const MainList list = m.list;
        connect(items.normal, &QAction::triggered, this, [this, list] { SetListView(list, ViewNormal); });
        connect(items.detail, &QAction::triggered, this, [this, list] { SetListView(list, ViewDetail); });
        connect(items.cards, &QAction::triggered, this, [this, list] { SetListView(list, ViewCards); });
        items.gridLines =
            action(settings, named("zobrazitmrizku").constData(), QStringLiteral("Zobrazit mřížku"));
        items.gridLines->setCheckable(true);
        items.gridLines->setChecked(true);
        connect(items.gridLines, &QAction::triggered, this, [this, list] { ToggleGridLines(list); });
        // Made by small functions because the film menu and the other three place the same items
        // in a different order.
        auto columnsItem = [&] {
            items.columns = action(settings, m.columns, QStringLiteral("Nastavení sloupců"));
            const Grid g = m.grid;
            connect(items.columns, &QAction::triggered, this, [this, g] { ChooseColumnsOf(g); });
        };
        auto editItem = [&] {
            items.editDetail = action(settings, named("editacedetailniho").constData(),
                                      QStringLiteral("Editace detailního přehledu"));
            // The list starts in the normal view, where MenuStateFor keeps this item off.
            items.editDetail->setEnabled(false);
            connect(items.editDetail, &QAction::triggered, this, [this, list] { EditDetailLayout(list); });
        };
        // Film menu: widths, columns, font, edit and load. The others have columns, widths, edit
        // and font. Only films get the load item, so SetListView tests that pointer before using
        // it.
        if (m.list == LFilm) {
            fitMenu(settings, m.grid);
            columnsItem();
            items.font = fontItem(settings, m.font, m.grid, true);
            editItem();
            items.loadDetail =
                action(settings, "PMFnahratdetail", QStringLiteral("Nahrát vzhled detailního přehledu"));
            items.loadDetail->setEnabled(false);
            connect(items.loadDetail, &QAction::triggered, this, &TFdb::PMFnahratdetailClick);
        } else {
            columnsItem();
            fitMenu(settings, m.grid);
            editItem();
            items.font = fontItem(settings, m.font, m.grid, true);
        }
        items.cycle = new QAction(this);
        items.cycle->setObjectName(QString::fromLatin1(m.cycle));
        items.cycle->setToolTip(QString::fromUtf8(m.cycleHint));
        // The action is in no menu; adding it to the window makes it available there.
        addAction(items.cycle);
        connect(items.cycle, &QAction::triggered, this, [this, list] { CycleListView(list); });
        items.columnsButton = new QAction(this);
        items.columnsButton->setObjectName(QString::fromLatin1(m.columnsButton));
        if (m.list != LKolekce)
            items.columnsButton->setToolTip(QStringLiteral("Nastavení sloupců v přehledu"));
        addAction(items.columnsButton);
        const Grid g = m.grid;
        connect(items.columnsButton, &QAction::triggered, this, [this, g] { ChooseColumnsOf(g); });
    }

    // The other four lists carry the chooser, the widths and the font at the top of their menus.
    struct Other {
        Grid grid;
        QMenu* menu;
        const char* columns;
        const char* caption;
        const char* font;
        bool shortcut;
    };
    // Only the films of a medium answer to the font shortcut here; the other three offer the font
    // through their menu alone.
    const Other others[] = {
        {GMediumFilm, PMmediumfilm, "PMNastavenpehledu2", "Nastavení přehledu", "PMMFnastavfont", true},
        {GKolekceMedium, PMkolekcemedium, "PMNastavensloupc1", "Nastavení sloupců", "PMKMnastavfont", false},
        {GPpf, PMppf, "Nastavenpehledu2", "Nastavení přehledu", "PMPPFnastavfont", false},
        {GPpz, PMppz, "Nastavenpehledu3", "Nastavení přehledu", "PMPPZnastavfont", false},
    };
    for (const Other& o : others) {
        const Grid g = o.grid;
        connect(action(o.menu, o.columns, QString::fromUtf8(o.caption)), &QAction::triggered, this,
                [this, g] { ChooseColumnsOf(g); });
        fitMenu(o.menu, g);
        fontItem(o.menu, o.font, g, o.shortcut);
    }

    // Cell events of the grids, with the settings section each follows.
    struct Painted {
        DataGrid* grid;
        int section; // 0 nfilm, 1 nmedium, 2 nkolekce, 3 NZakaznik
        bool formatting;
        StateList states;
    };
    const Painted painted[] = {
        {DBGfilm, 0, true, StateList::Film},          {DBGmediumfilm, 0, true, StateList::None},
        {DBGmedium, 1, true, StateList::Medium},      {DBGkolekcemedium, 1, true, StateList::None},
        {DBGkolekce, 2, true, StateList::Collection}, {DBGzakaznik, 3, true, StateList::Contact},
        {DBGppf, 3, false, StateList::None},          {DBGppz, 3, false, StateList::None},
    };
    // What the events found for a row, kept for the rest of one paint (every cell of a row asks the same).
    struct RowMemo {
        // Serial, row and selection together are the key; a new paint has a new serial and so
        // drops the old answer. An empty colour is a remembered answer too and means that nothing
        // is to be changed.
        quint64 serial = 0;
        int row = -1;
        bool selected = false;
        std::optional<QColor> colour;
    };
    for (const Painted& p : painted) {
        DataGrid* grid = p.grid;
        const int section = p.section;
        const StateList states = p.states;
        // Reads the settings at each call, so changed colours show with the next paint. It
        // dereferences Config, so callers have to test that first.
        auto alternating = [this, section] {
            const TListLook* looks[] = {&Config->FilmList, &Config->MediumList, &Config->CollectionList,
                                        &Config->ContactList};
            const TListLook& look = *looks[section];
            return CellColours::Alternating{look.UseColours, look.Background, look.TextColour,
                                            look.AltBackground, look.AltTextColour};
        };
        // Backgrounds and text colours get a memo of their own, since both are asked for the same
        // row and have different answers. The shared pointer keeps the memo alive as long as the
        // hook.
        auto backgrounds = std::make_shared<RowMemo>();
        grid->CellColoring = [this, grid, alternating, backgrounds](int, int row, bool selected,
                                                                    QColor& background) {
            if (!Config) return;
            RowMemo& memo = *backgrounds;
            // Only the first cell of a row works the colour out. Another paint, row or selection
            // state replaces the memo.
            if (memo.serial != grid->PaintSerial() || memo.row != row || memo.selected != selected) {
                const DataSet* list = grid->List();
                memo = RowMemo{grid->PaintSerial(), row, selected,
                               CellColours::RowBackground(alternating(), row, selected, grid->IsSlides(),
                                                          Initialized, list ? list->RecordCount() : 0)};
            }
            // Without a colour the background the grid passed in stays as it is.
            if (memo.colour) background = *memo.colour;
        };
        // The two lists without formatting get alternating backgrounds, but no text colours.
        if (!p.formatting) continue;
        auto texts = std::make_shared<RowMemo>();
        // Today's date, read once per paint (reading the clock consults the time zone).
        auto today = std::make_shared<std::pair<quint64, QDate>>(0, QDate());
        grid->CellFormatting = [this, grid, section, states, alternating, texts,
                                today](int, int row, bool selected, QColor& text) {
            // In the slides view the text keeps the colour the grid passed in; the background hook
            // above still runs there.
            if (!Config || grid->IsSlides()) return;
            RowMemo& memo = *texts;
            if (memo.serial == grid->PaintSerial() && memo.row == row && memo.selected == selected) {
                if (memo.colour) text = *memo.colour;
                return;
            }
            // The memo is stored without a colour first, and the steps below fill it in. The
            // alternating text colour comes first so that a state colour can replace it.
            memo = RowMemo{grid->PaintSerial(), row, selected, std::nullopt};
            memo.colour = CellColours::AlternatingText(alternating(), row, selected, false);
            if (states != StateList::None && !selected) {
                const DataSet* list = grid->List();
                // The row is tested against the list because reading a row that is not there has
                // no meaning.
                if (list && row < list->RecordCount()) {
                    auto field = [list, row](const char* name) {
                        const int f = list->FieldIndex(QString::fromLatin1(name));
                        // A list without the field gives an empty text, so a missing column does
                        // not stop the painting.
                        return f < 0 ? QString() : list->RowText(row, f);
                    };
                    const TListLook* looks[] = {&Config->FilmList, &Config->MediumList,
                                                &Config->CollectionList, &Config->ContactList};
                    CellColours::StateColours colours;
                    colours.on = looks[section]->UseStateColours;
                    CellColours::RowState state;
                    // Fills in just the colours and fields that this kind of list uses; the others
                    // keep their defaults.
                    switch (states) {
                    case StateList::Film: {
                        colours.seen = Config->FilmSeenColour;
                        colours.fresh = Config->FilmNewColour;
                        colours.reserved = Config->FilmReservedColour;
                        colours.lent = Config->FilmLentColour;
                        state.shlednuto = field("shlednuto");
                        state.reserve = field("reserve");
                        state.ks = field("ks");
                        state.dks = field("dks");
                        const int d = list->FieldIndex(QStringLiteral("datum"));
                        // Taken as a date and not as text, because it is compared with today and
                        // the number of new days.
                        if (d >= 0) state.datum = list->RowValue(row, d).toDate();
                        break;
                    }
                    case StateList::Medium:
                        colours.lent = Config->MediumLentColour;
                        colours.reserved = Config->MediumReservedColour;
                        state.pujceno = field("pujceno");
                        state.reserve = field("reserve");
                        break;
                    case StateList::Collection:
                        colours.complete = Config->CollectionCompleteColour;
                        state.kompletni = field("kompletni");
                        break;
                    case StateList::Contact:
                        colours.reliable = Config->ContactReliableColour;
                        state.ok = field("ok");
                        break;
                    case StateList::None:
                        break;
                    }
                    // The pair starts with serial 0 and no date. The validity test makes sure the
                    // clock is read even if the first paint also has serial 0.
                    if (today->first != grid->PaintSerial() || !today->second.isValid())
                        *today = {grid->PaintSerial(), Clock::Today()};
                    const QString colour = CellColours::StateColourText(states, colours, state, selected,
                                                                        today->second, Config->NewDays);
                    // A state colour wins over the alternating one only if its text can be turned
                    // into a colour; otherwise the alternating colour stays.
                    if (!colour.isEmpty())
                        if (auto c = CellColours::ColourOf(colour)) memo.colour = c;
                }
            }
            if (memo.colour) text = *memo.colour;
        };
    }

    // Swatches before the code-list texts of the film and medium lists.
    auto swatches = [this](DataGrid* grid, int section) {
        // Draws the cell's content itself: flags as icons, otherwise text on its background with
        // the colour swatches beside it. ApplySwatchModes and the flag setting further down switch
        // the columns to background only, so that the grid does not write their text as well.
        grid->CustomDrawCell = [this, grid, section](QPainter* painter, int column, int row,
                                                     const QRect& cell, bool selected) {
            const DataSet* list = grid->List();
            if (!list || row >= list->RecordCount()) return;
            const QString field = FieldOfColumn(grid, column);
            const int f = list->FieldIndex(field);
            const QString text = f < 0 ? QString() : list->RowText(row, f);
            // Flags are drawn as icons only; nothing of the swatch drawing below applies to them.
            if (field == QLatin1String("vlajecky")) {
                DrawFlags(painter, cell, text);
                return;
            }
            // The text stands on the row's colour: the selection's light blue, the alternating colour or the
            // grid's own.
            QColor background = grid->palette().color(QPalette::Base);
            // Selection comes first, then the alternating colour if it is switched on, and else
            // the palette's base colour set above.
            if (selected) {
                background = CellColours::SelectedBackground();
            } else if (Config) {
                const TListLook& look = section == 0 ? Config->FilmList : Config->MediumList;
                const CellColours::Alternating alt{look.UseColours, look.Background, look.TextColour,
                                                   look.AltBackground, look.AltTextColour};
                if (look.UseColours)
                    if (auto c = CellColours::RowBackground(alt, row, false, false, true, -1))
                        background = *c;
            }
            QStringList colours;
            QPoint origin;
            // A film can have several genres and so several swatches, looked up in the cache by
            // the film's id. Other columns take one colour from a field of the same row.
            if (grid == DBGfilm && field == QLatin1String("zanr")) {
                const int id = list->FieldIndex(QStringLiteral("id"));
                if (id >= 0 && GenreCache)
                    colours = GenreCache->Colours(list->RowValue(row, id).toLongLong());
                // The text starts after the swatches, so their number has to be known before the
                // origin can be worked out.
                origin = CellColours::GenreTextOrigin(cell, int(colours.size()));
            } else {
                // Pairs a value column with the field that holds its colour, such as "typ" with
                // "typ_barva". If the colour field is missing an empty text is added, so that the
                // cell still has one swatch.
                static const std::pair<const char*, const char*> companions[] = {
                    {"typ", "typ_barva"},
                    {"status", "status_barva"},
                    {"umisteni", "umisteni_barva"},
                    {"lokace", "lokace_barva"},
                    {"stav", "stav_barva"}};
                for (auto [value, colour] : companions)
                    if (field == QLatin1String(value)) {
                        const int c = list->FieldIndex(QString::fromLatin1(colour));
                        colours << (c < 0 ? QString() : list->RowText(row, c));
                    }
                origin = CellColours::SwatchTextOrigin(cell);
            }
            const QFontMetrics fm = painter->fontMetrics();
            const QRect textRect(origin, QSize(fm.horizontalAdvance(text), fm.height()));
            // Only the area behind the text is filled, and it is clipped to the cell so that a
            // long text does not paint over its neighbour.
            painter->fillRect(textRect.intersected(cell), background);
            QColor ink = grid->palette().color(QPalette::Text);
            // Asks the grid's own text hook, so the text here has the same state or alternating
            // colour as the rest of the row. If the hook sets nothing, the palette's text colour
            // stays.
            if (grid->CellFormatting) grid->CellFormatting(column, row, selected, ink);
            painter->setPen(ink);
            // Qt places text by its baseline, so the font's ascent is added to the top of the
            // text.
            painter->drawText(QPoint(origin.x(), origin.y() + fm.ascent()), text);
            for (int i = 0; i < colours.size(); ++i) {
                const QColor colour = CellColours::SwatchColour(colours[i]);
                const QRect r = CellColours::SwatchRect(cell, i);
                painter->fillRect(r, colour);
                painter->setPen(CellColours::SwatchFrame(colour));
                // With a one pixel pen drawRect covers one pixel more than the rectangle's width
                // and height. A 10 by 10 swatch is therefore framed with a 9 by 9 rectangle and
                // the frame stays inside.
                painter->drawRect(r.adjusted(0, 0, -1, -1));
            }
        };
    };
    swatches(DBGfilm, 0);
    swatches(DBGmedium, 1);
    // The collection and contact lists draw only their flag columns.
    for (DataGrid* grid : {DBGkolekce, DBGzakaznik})
        grid->CustomDrawCell = [grid](QPainter* painter, int column, int row, const QRect& cell, bool) {
            // Draws nothing for rows past the end of the list or for columns other than the flags.
            const DataSet* list = grid->List();
            if (!list || row >= list->RecordCount() ||
                FieldOfColumn(grid, column) != QLatin1String("vlajecky"))
                return;
            DrawFlags(painter, cell, list->RowText(row, list->FieldIndex(QStringLiteral("vlajecky"))));
        };

    // A grid bound to its list's fields takes the looks that name its columns.
    for (int g = 0; g < GridCount; ++g) {
        DataGrid* grid = GridAt(static_cast<Grid>(g));
        // Runs whenever the grid's columns change, as looks belong to columns and have to be set
        // again. The order counts: LoadGridFont gives each column its font and row height, then
        // ApplyGridLook sets family, size and height from the settings over it.
        connect(grid, &DataGrid::ColumnsChanged, this, [this, grid] {
            // The list's font and then the look of the settings, as when the window is shown.
            LoadGridFont(grid);
            ApplyGridLook(grid);
            const DataGrid* mains[] = {DBGfilm, DBGmedium, DBGkolekce, DBGzakaznik};
            // The position in mains is also the list number of the designed block, so the order
            // must stay film, medium, collection, contact. The four sublists match none and get no
            // block.
            for (int list = 0; list < 4; ++list)
                if (grid == mains[list]) ApplyDesignedBlock(grid, list);
            if (grid == DBGfilm || grid == DBGmedium) ApplySwatchModes();
            // The flag columns show their flags, never their text.
            if (grid == DBGfilm || grid == DBGmedium || grid == DBGkolekce || grid == DBGzakaznik) {
                const int flags = ColumnOfField(grid, "vlajecky");
                // The draw hook paints the icons, so the grid has to leave the text out.
                if (flags >= 0) grid->Column(flags).mode = DataGrid::DrawMode::BackgroundOnly;
            }
            ApplyCurrencyText();
            if (grid == DBGfilm) {
                ApplyCustomFieldCaptions();
                // Looked up again each time, because the column's position may differ after the
                // change.
                grid->PictureColumn = ColumnOfField(grid, "bookletobr");
            }
            grid->viewport()->update();
        });
    }
    DBGfilm->PictureForRow = bookletOfRow;
    // Pictures are decoded after they are asked for. Once one is ready a repaint replaces the
    // placeholder; a hidden view needs none, as it paints when shown.
    connect(pictures, &BookletCache::Ready, this, [this] {
        if (DBGfilm->isVisible()) DBGfilm->viewport()->update();
        if (DBCLfilm->isVisible()) DBCLfilm->viewport()->update();
    });
    // Agrees with the grid line items, which start ticked.
    for (DataGrid* grid :
         {DBGfilm, DBGmedium, DBGkolekce, DBGzakaznik, DBGmediumfilm, DBGkolekcemedium, DBGppf, DBGppz})
        grid->setShowGrid(true);
}

// ---------------------------------------------------------------------------------------------------------
// View modes.

TFdb::ListView TFdb::ListViewOf(MainList list) const {
    // The view is not stored anywhere but read from the ticks of the menu. While the items do not
    // exist yet, the list counts as being in the normal view.
    const ViewItems& items = ListViewItems[list];
    if (items.detail && items.detail->isChecked()) return ViewDetail;
    if (items.cards && items.cards->isChecked()) return ViewCards;
    return ViewNormal;
}

namespace {
struct ListControls {
    DataGrid* grid;
    CardList* cards;
    TFdb::Grid flag;
};
} // namespace

// Switches menu items, widgets and layout of one main list together, whether the user or the
// program asks. The menu items must exist already. The tick is set here too, so the menu also
// follows a change that came from CycleListView.
void TFdb::SetListView(MainList list, ListView view) {
    const ListControls controls[] = {{DBGfilm, DBCLfilm, GFilm},
                                     {DBGmedium, DBCLmedium, GMedium},
                                     {DBGkolekce, DBCLkolekce, GKolekce},
                                     {DBGzakaznik, DBCLzakaznik, GZakaznik}};
    DataGrid* grid = controls[list].grid;
    CardList* cards = controls[list].cards;
    ViewItems& items = ListViewItems[list];
    const ListLooks::MenuState state = ListLooks::MenuStateFor(int(view));
    items.columns->setEnabled(state.columns);
    items.gridLines->setEnabled(state.gridLines);
    items.editDetail->setEnabled(state.editDetail);
    if (items.loadDetail) items.loadDetail->setEnabled(state.loadDetail);
    // Only the film list switches its font item with the view.
    if (list == LFilm && state.font) items.font->setEnabled(*state.font);
    items.columnsButton->setEnabled(state.columns);

    switch (view) {
    case ViewNormal: {
        cards->hide();
        // The cards let go of the model while they are hidden.
        cards->SetDataSource(nullptr);
        grid->show();
        grid->SetGridStyle(DataGrid::Style::Report);
        grid->horizontalHeader()->show();
        // Also undoes what the detail view did to the columns: LoadGridFont sets dontHighlight
        // back to false.
        LoadGridFont(grid);
        // While this counter is above zero, column changes count as the program's own and not as
        // the user's. It is a counter and no flag, so loads may nest; every increase needs its
        // decrease.
        ++loadingLayout_;
        LoadGridLayoutOf(grid);
        --loadingLayout_;
        items.normal->setChecked(true);
        if (list == LFilm) {
            // Comes after the layout is loaded, because a stored layout could make the picture
            // column visible again.
            const int booklet = ColumnOfField(grid, "bookletobr");
            if (booklet >= 0) grid->setColumnHidden(booklet, true);
        }
        break;
    }
    case ViewDetail: {
        cards->hide();
        cards->SetDataSource(nullptr);
        grid->show();
        grid->SetGridStyle(DataGrid::Style::Slides);
        const int number = ColumnOfField(grid, "cislo");
        // The designed film block centres the number; in this view it is set to the left for films
        // and collections.
        if ((list == LFilm || list == LKolekce) && number >= 0)
            grid->Column(number).alignment = Qt::AlignLeft;
        grid->horizontalHeader()->hide();
        ++loadingLayout_;
        // Hidden columns would leave holes in the slides, so all are shown. Those the design does
        // not use lie far to the right and stay out of sight.
        for (int c = 0; c < grid->LookCount(); ++c) {
            grid->Column(c).dontHighlight = true;
            grid->setColumnHidden(c, false);
        }
        --loadingLayout_;
        // Follows the loop above, so a stored detail layout is applied to columns that are all
        // visible.
        if (list == LFilm) LoadActiveDetailLayout(list);
        items.detail->setChecked(true);
        break;
    }
    case ViewCards:
        // The cards share the grid's model, so both show the same rows under the same filter. The
        // grid is hidden only after the cards are shown.
        cards->SetDataSource(ModelOf(grid));
        cards->show();
        grid->hide();
        items.cards->setChecked(true);
        break;
    }
    grid->viewport()->update();
}

// Goes from normal to detail to cards and back to normal. The cards are not tested for: whatever
// is neither normal nor detail leads back to normal.
void TFdb::CycleListView(MainList list) {
    const ViewItems& items = ListViewItems[list];
    if (items.normal->isChecked())
        SetListView(list, ViewDetail);
    else if (items.detail->isChecked())
        SetListView(list, ViewCards);
    else
        SetListView(list, ViewNormal);
}

void TFdb::ToggleGridLines(MainList list) {
    DataGrid* grids[] = {DBGfilm, DBGmedium, DBGkolekce, DBGzakaznik};
    // The item is checkable: the click has already changed the tick.
    grids[list]->setShowGrid(ListViewItems[list].gridLines->isChecked());
}

// ---------------------------------------------------------------------------------------------------------
// Columns and widths.

void TFdb::ChooseColumnsOf(Grid g) {
    // The columns of a main list can be chosen only in its normal view; in the others the call
    // does nothing. The sublists are not in this table and always get through.
    const std::pair<Grid, MainList> mains[] = {
        {GFilm, LFilm}, {GMedium, LMedium}, {GKolekce, LKolekce}, {GZakaznik, LZakaznik}};
    for (auto [grid, list] : mains)
        if (grid == g && !ListViewItems[list].normal->isChecked()) return;
    ChooseGridColumns(GridAt(g), QString());
    GridLayoutChanged[g] = true;
    if (g == GFilm) {
        // The chooser offers the picture column like any other, so it is hidden again afterwards.
        const int booklet = ColumnOfField(DBGfilm, "bookletobr");
        if (booklet >= 0) DBGfilm->setColumnHidden(booklet, true);
    }
}

// Shows the columns as a check list and, once saved, both stores the choice and applies it. Items
// and columns share one index, which is the key in the ini file as well. The prefix lets a grid
// keep several sets of columns; an empty one gives "DBGfilm_v" for the film list.
void TFdb::ChooseGridColumns(QTableView* grid, const QString& prefix) {
    if (!grid || !grid->model()) return;
    TFlbdbg dialog(this);
    dialog.setWindowTitle(QStringLiteral("Nastavení"));
    const QString name = grid->objectName();
    const int count = grid->model()->columnCount();
    // The film list offers columns 0 to 75 and the medium list 0 to 27; other grids offer all of
    // theirs.
    auto offered = [&](int i) {
        return !((name == QLatin1String("DBGfilm") && i > 75) ||
                 (name == QLatin1String("DBGmedium") && i > 27));
    };
    for (int i = 0; i < count; ++i) {
        // A column that is not offered still gets an entry, a line of dashes. Leaving it out would
        // shift the index of those after it.
        if (offered(i))
            dialog.AddItem(grid->model()->headerData(i, Qt::Horizontal).toString(), !grid->isColumnHidden(i));
        else
            dialog.AddItem(QStringLiteral("----"), false);
    }
    Ui::RunModal(dialog);
    // Leaving the dialog without saving changes nothing, neither the file nor the grid.
    if (!dialog.Saved || !Config) return;
    IniFile ini(Config->GridsIniFile);
    const QString section = prefix + name + QStringLiteral("_v");
    ++loadingLayout_;
    for (int i = 0; i < count; ++i) {
        // A tick on a dashed line has no effect: such a column is stored as hidden and is hidden.
        const bool visible = offered(i) && dialog.Checked(i);
        ini.WriteBool(section, QString::number(i), visible);
        grid->setColumnHidden(i, !visible);
    }
    --loadingLayout_;
    // All entries go out together, after the loop.
    ini.UpdateFile();
}

// Mode 0 fits to the header, 1 to the cells and 2 to both. Other numbers are brought to the
// nearest end, so 7 counts as 2.
void TFdb::FitGridColumns(Grid g, int mode) {
    static const DataGrid::BestFit modes[] = {DataGrid::BestFit::Header, DataGrid::BestFit::Cells,
                                              DataGrid::BestFit::Both};
    // Fitting is not the user's move of a column: it sets no layout flag.
    ++loadingLayout_;
    GridAt(g)->FitColumns(modes[std::clamp(mode, 0, 2)]);
    --loadingLayout_;
}

// ---------------------------------------------------------------------------------------------------------
// Fonts and looks.

void TFdb::LoadGridFont(QTableView* view) {
    // Views that are not a DataGrid have no column looks and are left alone. For the others the
    // stored font is given to every column and to the grid itself, replacing whatever font they
    // had.
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid) return;
    // Without settings or a font file the defaults of GridFont apply: Tahoma, size 8, window text
    // colour.
    ListLooks::GridFont setting;
    if (Config && !Config->GridFontsIniFile.isEmpty())
        setting = ListLooks::ReadGridFont(IniFile(Config->GridFontsIniFile), grid->objectName());
    const QFont font = ListLooks::ToFont(setting);
    bool ok = false;
    const QColor colour = ColorText::ToColor(setting.colour, &ok);
    // The window-text colour is the palette's, so that it follows the colour scheme (and is written back
    // under its name).
    if (setting.colour.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0) ok = false;
    for (int c = 0; c < grid->LookCount(); ++c) {
        DataGrid::ColumnLook& look = grid->Column(c);
        look.dontHighlight = false;
        look.hasFont = true;
        look.font = font;
        // An invalid colour stands for the palette's text colour. An unreadable colour name ends
        // up the same way.
        look.colour = ok ? colour : QColor();
    }
    grid->setFont(font);
    // The row is 8 higher than the font size: size 10 gives 18.
    grid->SetRowHeight(setting.size + 8);
    grid->viewport()->update();
}

// Does nothing without settings or a font file name. Otherwise it writes one font for the whole
// list, in the form LoadGridFont reads.
void TFdb::SaveGridFont(QTableView* view) {
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid || !Config || Config->GridFontsIniFile.isEmpty()) return;
    // The fifth column stands for the whole list; a list with fewer columns keeps the grid's font.
    const QFont font = grid->LookCount() > 4 ? grid->ColumnFont(4) : grid->font();
    const QColor colour = grid->LookCount() > 4 ? grid->ColumnAt(4).colour : QColor();
    IniFile ini(Config->GridFontsIniFile);
    // A column without a colour of its own is stored as "clWindowText", which LoadGridFont turns
    // back into no colour.
    ListLooks::WriteGridFont(ini, grid->objectName(),
                             ListLooks::FromFont(font, colour.isValid() ? ColorText::FromColor(colour)
                                                                        : QStringLiteral("clWindowText")));
    ini.UpdateFile();
}

void TFdb::ChooseGridFont(QTableView* view) {
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid) return;
    // Starts with the font that SaveGridFont would store, so the dialog shows what is in force.
    QFontDialog dialog(grid->LookCount() > 4 ? grid->ColumnFont(4) : grid->font(), this);
    dialog.setObjectName(QStringLiteral("FontD"));
    if (Ui::RunModal(dialog) != QDialog::Accepted) return;
    const QFont font = dialog.currentFont();
    // Has to come before SaveGridFont, which reads the font back from the fifth column. The
    // colours of the columns are left as they are.
    for (int c = 0; c < grid->LookCount(); ++c) {
        grid->Column(c).hasFont = true;
        grid->Column(c).font = font;
    }
    grid->setFont(font);
    // A font sized in pixels has no point size and counts as 8, which gives a row height of 16.
    grid->SetRowHeight((font.pointSize() > 0 ? font.pointSize() : 8) + 8);
    SaveGridFont(grid);
    grid->viewport()->update();
}

// Applies the look settings over the fonts the grid already has, so it belongs after LoadGridFont.
// Columns take over family and size only; bold, italic and underline from the list's own font
// stay.
void TFdb::ApplyGridLook(QTableView* view) {
    if (!view || !Config) return;
    GridLook::ApplyHeaderTheme(view->horizontalHeader(), Config->GridTheme);
    QFont font = view->font();
    font.setFamily(Config->GridFont.isEmpty() ? QStringLiteral("Tahoma") : Config->GridFont);
    // A size of zero or less in the settings means that the current size is kept.
    if (Config->GridFontSize > 0) font.setPointSize(Config->GridFontSize);
    ListLooks::ApplyFontStyle(font, Config->GridFontStyle);
    view->setFont(font);
    const auto alignment = ListLooks::HeaderAlignment(Config->GridAlignment);
    if (alignment) view->horizontalHeader()->setDefaultAlignment(*alignment);
    if (auto* grid = qobject_cast<DataGrid*>(view)) {
        grid->SetRowHeight(Config->GridRowHeight);
        for (int c = 0; c < grid->LookCount(); ++c) {
            DataGrid::ColumnLook& look = grid->Column(c);
            // A column without a font starts from the grid's, including its style. The test has to
            // stand before hasFont is set.
            if (!look.hasFont) look.font = grid->font();
            look.hasFont = true;
            look.font.setFamily(font.family());
            look.font.setPointSize(font.pointSize());
        }
    } else {
        // A plain table has no column looks; the default section size sets the height of its rows.
        view->verticalHeader()->setDefaultSectionSize(Config->GridRowHeight);
    }
    view->viewport()->update();
}

void TFdb::ApplyLookSettings() {
    if (!Config) return;
    QWidget* const pages[] = {TSfilmy, TSmedia, TSkolekce, TSpujcovna};
    // Pages 4 and 5 are the online service's and its TV programme's.
    for (int i = 0; i < 4; ++i)
        PC->setTabVisible(PC->indexOf(pages[i]), Config->ShowPages[size_t(i)]);
    // At least one of the films and media pages stays visible: if the settings hide both, films is
    // shown again. This has to follow the loop, which would hide it.
    if (!Config->ShowPages[0] && !Config->ShowPages[1]) PC->setTabVisible(PC->indexOf(TSfilmy), true);
    // These two pages may be absent, so each is tested before use.
    if (TSkvl) PC->setTabVisible(PC->indexOf(TSkvl), Config->ShowPages[4]);
    if (TStv) PC->setTabVisible(PC->indexOf(TStv), Config->ShowPages[5]);
    for (QTableView* grid :
         {DBGfilm, DBGmedium, DBGmediumfilm, DBGkolekce, DBGkolekcemedium, DBGzakaznik, DBGppz, DBGppf})
        ApplyGridLook(grid);
}

// The unit is put after the amount with a space in between. Without settings it is " Kč".
void TFdb::ApplyCurrencyText() {
    const QString text = Config ? QLatin1Char(' ') + Config->Currency : QStringLiteral(" Kč");
    const std::pair<DataGrid*, const char*> columns[] = {
        {DBGmedium, "nakupni_cena"},    {DBGmedium, "pujcovne"}, {DBGkolekcemedium, "nakupni_cena"},
        {DBGkolekcemedium, "pujcovne"}, {DBGppf, "pujcovne"},    {DBGppz, "pujcovne"}};
    for (auto [grid, field] : columns) {
        // A grid that is not bound yet has no such column and is skipped; ColumnsChanged calls
        // this method again once it is.
        const int c = ColumnOfField(grid, field);
        if (c >= 0) grid->Column(c).textAfter = text;
    }
    for (DataGrid* grid : {DBGfilm, DBGmedium, DBGkolekce, DBGzakaznik})
        grid->viewport()->update();
}

// The place of a field in this table is the index of its name in UserFieldNames: the checks are 0
// to 2, the numbers 3 and 4, the texts 5 to 8. Reordering either one mixes up the captions.
void TFdb::ApplyCustomFieldCaptions() {
    if (!Config) return;
    static const char* const fields[] = {"v_check1", "v_check2", "v_check3", "v_cislo1", "v_cislo2",
                                         "v_text1",  "v_text2",  "v_text3",  "v_text4"};
    DataSetModel* model = ModelOf(DBGfilm);
    if (!model) return;
    for (int k = 0; k < 9; ++k)
        model->SetCaption(model->ColumnOfField(QString::fromLatin1(fields[k])),
                          Config->UserFieldNames[size_t(k)]);
}

// Decides which columns are drawn with swatches. Without settings every one of them is set to
// normal drawing.
void TFdb::ApplySwatchModes() {
    const bool on = Config != nullptr;
    // The location column of the film list follows the setting of the media, not one of the films.
    // Testing on first keeps Config from being read when it is null.
    const std::pair<DataGrid*, std::pair<const char*, bool>> swatched[] = {
        {DBGfilm, {"typ", on && Config->FilmColourByType}},
        {DBGfilm, {"status", on && Config->FilmColourByStatus}},
        {DBGfilm, {"zanr", on && Config->FilmColourByGenre}},
        {DBGfilm, {"umisteni", on && Config->MediumColourByLocation}},
        {DBGmedium, {"typ", on && Config->MediumColourByType}},
        {DBGmedium, {"lokace", on && Config->MediumColourByLocation}},
        {DBGmedium, {"stav", on && Config->MediumColourByCondition}},
    };
    for (auto [grid, setting] : swatched) {
        // Both modes are set explicitly, so switching a setting off returns the column to the
        // grid's own text. A list without the column is skipped.
        const int c = ColumnOfField(grid, setting.first);
        if (c >= 0)
            grid->Column(c).mode =
                setting.second ? DataGrid::DrawMode::BackgroundOnly : DataGrid::DrawMode::Normal;
    }
    // Switched on after the list was loaded: read the genre colours now.
    if (on && Config->FilmColourByGenre && GenreCache && !GenreCache->IsLoaded() && UQfilm->IsOpen())
        GenreCache->Load(*UniDatabase);
    DBGfilm->viewport()->update();
    DBGmedium->viewport()->update();
}
