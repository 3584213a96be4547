// The database window's list views: the three views of the main lists, their context menus, the column
// chooser, width fitting, list fonts and looks, and the colours the grids paint cells with.
#include "catalogue/CataloguePart.h"
#include "catalogue/GenreColours.h"
#include "catalogue/Lbdbg.h"
#include "catalogue/ListLooks.h"
#include "catalogue/ViewBookletSource.h"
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
#include <QToolBar>
#include <optional>
#include <unordered_map>

namespace {
using CellColours::StateList;

// Null for a missing grid as well as for one with another kind of model; FieldOfColumn turns that
// into an empty name and ColumnOfField into -1.
DataSetModel* ModelOf(const QTableView* grid) {
    return grid ? qobject_cast<DataSetModel*>(grid->model()) : nullptr;
}

QString FieldOfColumn(const QTableView* grid, int column) {
    DataSetModel* model = ModelOf(grid);
    if (!model || column < 0 || column >= int(model->Columns().size())) return QString();
    return model->Columns()[size_t(column)].field;
}

// Columns are looked up by field because their positions differ from grid to grid. The result is
// -1 when the grid does not have the field, and it must be tested before it goes to Column or
// setColumnHidden.
int ColumnOfField(const QTableView* grid, const char* field) {
    DataSetModel* model = ModelOf(grid);
    return model ? model->ColumnOfField(QString::fromLatin1(field)) : -1;
}

// FlagPlaces pairs each flag's picture number with its offset from the cell's left edge; the
// pictures are drawn in their own size from the cell's top.
void DrawFlags(QPainter* painter, const QRect& cell, const QString& flags) {
    for (auto [k, x] : CellColours::FlagPlaces(flags))
        painter->drawImage(QPoint(cell.left() + x, cell.top()), CellColours::FlagIcon(k));
}

// The designed block of each main list: its columns by field, the others out of sight.
void ApplyDesignedBlock(DataGrid* grid, int list) {
    const auto& cells = ListLooks::DesignedBlock(list);
    // Every column is first reset and moved to x 2000, beyond the block; the second loop then
    // brings back the ones the design names. A column the design leaves out stays out there, and
    // no caption or place from an earlier layout survives.
    for (int c = 0; c < grid->LookCount(); ++c) {
        DataGrid::Slide& slide = grid->Column(c).slide;
        slide = DataGrid::Slide();
        slide.bounds.moveLeft(2000);
    }
    for (const ListLooks::SlideCell& cell : cells) {
        const int c = ColumnOfField(grid, cell.field);
        // A designed field the grid has no column for is left out, and the rest of the block keeps
        // its places.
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
// Creation: card lists, context menus, cell events, one page after the other.

namespace {
// What the events found for each row, kept for the rest of one paint: every cell of a row asks the same, and
// the grid paints column by column, so a row comes back once per column.
class RowMemo {
public:
    // Calls make only for a row and state not yet met in this paint. An empty result is stored as
    // well, so a row without a colour is not worked out again for its next column. The reference
    // returned holds until a new serial clears the map.
    template <class Make>
    const std::optional<QColor>& Get(quint64 serial, int row, bool selected, const Make& make) {
        // A new paint serial means the data or the settings may have changed since, so everything
        // remembered is dropped.
        if (serial != serial_) {
            rows_.clear();
            serial_ = serial;
        }
        // Selected and unselected answers of one row are kept apart: row 5 has key 10 when
        // unselected and 11 when selected.
        const qint64 key = qint64(row) * 2 + (selected ? 1 : 0);
        auto it = rows_.find(key);
        if (it == rows_.end()) it = rows_.emplace(key, make()).first;
        return it->second;
    }

private:
    quint64 serial_ = 0;
    std::unordered_map<qint64, std::optional<QColor>> rows_;
};

// The width items of the eight lists, in the order "Podle názvu sloupců", "Podle obsahu", "Podle obojího".
struct Fit {
    TFdb::Grid grid;
    const char* names[3];
};
// The item names follow no single pattern: the films' third is "Podleobojho1" without PM, and the
// last two lists have numbers 7 and 8 in two names but 6 and 7 in the third. They therefore cannot
// be built from a number. CreateFitMenu reads them by width mode, 0 to 2.
const Fit kFits[] = {
    {TFdb::GFilm, {"PMPodlenzvusloupc1", "PMPodleobsahu1", "Podleobojho1"}},
    {TFdb::GMedium, {"PMPodlenzvusloupc2", "PMPodleobsahu2", "PMPodleobojho2"}},
    {TFdb::GKolekce, {"PMPodlenzvusloupc3", "PMPodleobsahu3", "PMPodleobojho3"}},
    {TFdb::GZakaznik, {"PMPodlenzvusloupc4", "PMPodleobsahu4", "PMPodleobojho4"}},
    {TFdb::GMediumFilm, {"PMPodlenzvusloupc5", "PMPodleobsahu5", "PMPodleobojho5"}},
    {TFdb::GKolekceMedium, {"PMPodlenzvusloupc6", "PMPodleobsahu6", "Podleobojho2"}},
    {TFdb::GPpz, {"PMPodlenzvusloupc7", "PMPodleobsahu7", "PMPodleobojho6"}},
    {TFdb::GPpf, {"PMPodlenzvusloupc8", "PMPodleobsahu8", "PMPodleobojho7"}},
};

// Card lists sit beside their grids.
void BesideGrid(DataGrid* grid, CardList* list) {
    // The card list goes in at the grid's own index, just before it. SetListView shows one of the
    // two at a time, so they take turns in the same place. If the grid's parent is not a splitter,
    // nothing is inserted.
    if (auto* split = qobject_cast<QSplitter*>(grid->parentWidget()))
        split->insertWidget(split->indexOf(grid), list);
}

// Builds a text item, whose last value is 0; the film list's picture item needs 100 there and is
// written out in CreateFilmListViews.
CardList::Item CardItem(const char* label, const char* field, bool hidden = false) {
    return CardList::Item{QString::fromUtf8(label), QString::fromLatin1(field), hidden, 0};
}

// The collection and contact lists draw only their flag columns.
void PaintFlagColumn(DataGrid* grid) {
    // Other columns are left alone here. A grid has one CustomDrawCell, so a list uses either this
    // painter or PaintSwatches, which draws the flags itself; setting both would keep only the
    // later one.
    grid->CustomDrawCell = [grid](QPainter* painter, int column, int row, const QRect& cell, bool) {
        const DataSet* list = grid->List();
        if (!list || row >= list->RecordCount() || FieldOfColumn(grid, column) != QLatin1String("vlajecky"))
            return;
        DrawFlags(painter, cell, list->RowText(row, list->FieldIndex(QStringLiteral("vlajecky"))));
    };
}
} // namespace

// The booklet views come first because the film list takes the picture cache from BookletPictures
// and connects to its signal. The four list steps that follow fill in the card lists, menus and
// view items that SetListView later works with.
void CataloguePart::CreateCatalogueViews() {
    CreateBookletViews();
    CreateFilmListViews();
    CreateMediaListViews();
    CreateCollectionListViews();
    CreateContactListViews();
    CreateGridLookHooks();
}

// Creates the booklet and genre caches and ties them to the film list: a full load empties the
// picture cache, a refreshed row drops just its own film's picture.
void CataloguePart::CreateBookletViews() {
    auto booklets = std::make_shared<StoredBookletSource>(db.UniDatabase.get());
    Booklets = booklets;
    BookletPictures = std::make_shared<BookletCache>(booklets);
    // The lambdas keep this bare pointer while the BookletPictures member owns the cache, so the
    // member must not be given another cache as long as these connections stand.
    BookletCache* pictures = BookletPictures.get();
    GenreCache = std::make_shared<GenreColours>();
    connect(db.UQfilm, &DataSet::Loaded, this, [this, pictures] {
        pictures->Clear();
        // The genre colours are read with the list only while the genre column shows them.
        if (db.Config && db.Config->FilmColourByGenre)
            GenreCache->Load(*db.UniDatabase);
        else
            GenreCache->Clear();
    });
    connect(db.UQfilm, &DataSet::RowRefreshed, this, [this, pictures](qint64 id) {
        // The film may have a new booklet.
        pictures->Forget(id);
        // With genre colouring off nothing is read here; ApplySwatchModes loads the colours if it
        // is switched on later.
        if (db.Config && db.Config->FilmColourByGenre) GenreCache->RefreshFilm(*db.UniDatabase, id);
    });
}

void CataloguePart::CreateFilmListViews() {
    BookletCache* pictures = BookletPictures.get();
    // A film without a booklet, and one whose picture is still being decoded, show the placeholder.
    auto bookletOfRow = [this, pictures](int row, const QSize& size) {
        // The cache is asked by film id, not by row, so sorting the list does not mix up the
        // pictures. A row outside the list, or a list without an id field, gives a null image and
        // not the placeholder.
        const int id = db.UQfilm->FieldIndex(QStringLiteral("id"));
        if (id < 0 || row < 0 || row >= db.UQfilm->RecordCount()) return QImage();
        const QImage picture = pictures->Picture(db.UQfilm->RowValue(row, id).toLongLong(), size);
        return picture.isNull() ? BookletCache::Placeholder(QSize(65, 96)) : picture;
    };
    // The film card list joins the page's layout, unlike the other three, which BesideGrid puts
    // into their splitters.
    db.DBCLfilm = NewCardList(db.TSfilmy, "DBCLfilm");
    db.TSfilmy->layout()->addWidget(db.DBCLfilm);
    db.DBCLfilm->SetTemplate(QStringLiteral("nazev"),
                             {{QStringLiteral("Booklet"), QStringLiteral("bookletobr"), false, 100}}, 0);
    // The card list and the grid get the same function and so share one picture cache: a booklet
    // decoded for one view is there for the other at the same size.
    db.DBCLfilm->PictureForRow = bookletOfRow;
    db.PMfilm = NewListMenu("PMfilm", {db.DBGfilm, db.DBCLfilm});
    CreateMainListMenu({LFilm, TFdb::GFilm, db.PMfilm, "PMF", "PMFnastavsloupce", "PMFnastavitfont",
                        "AdvToolBarButton45", "Změna vzhledu přehledu filmů", "SBFnastavsloupce"});
    // The second argument picks whose colours are used, 0 films, 1 media, 2 collections, 3
    // contacts; the last one picks which state colours may replace the text colour.
    PaintCells(db.DBGfilm, 0, true, int(StateList::Film));
    PaintSwatches(db.DBGfilm, 0);
    db.DBGfilm->PictureForRow = bookletOfRow;
    // A picture that finishes decoding after its row was painted needs another paint: that one
    // asks the cache again and finds the picture in place of the placeholder. A hidden view is
    // skipped, since it paints afresh when shown.
    connect(pictures, &BookletCache::Ready, this, [this] {
        if (db.DBGfilm->isVisible()) db.DBGfilm->viewport()->update();
        if (db.DBCLfilm->isVisible()) db.DBCLfilm->viewport()->update();
    });
}

void CataloguePart::CreateMediaListViews() {
    db.DBCLmedium = NewCardList(db.DBGmedium->parentWidget(), "DBCLmedium");
    BesideGrid(db.DBGmedium, db.DBCLmedium);
    db.DBCLmedium->SetTemplate(
        QStringLiteral("nazev"),
        {CardItem("Datum", "datum"), CardItem("Datum editace", "datum_editace"), CardItem("Číslo", "cislo"),
         CardItem("Název", "nazev"), CardItem("Čárový kód", "carovy_kod"), CardItem("Typ", "typ"),
         CardItem("Umístění", "umisteni"), CardItem("Médium", "medium"), CardItem("Velikost", "velikost")},
        75);
    db.PMmedium = NewListMenu("PMmedium", {db.DBGmedium, db.DBCLmedium});
    db.PMmediumfilm = NewListMenu("PMmediumfilm", {db.DBGmediumfilm});
    CreateMainListMenu({LMedium, TFdb::GMedium, db.PMmedium, "PMM", "PMMnastavsloupce", "PMMnastavfont",
                        "AdvToolBarButton135", "Změna vzhledu přehledu médií", "AdvToolBarButton136"});
    // The closing true gives this list's font item the Ctrl+W key; the other three lists made
    // through CreateDetailListMenu pass false and have the font in their menu only.
    CreateDetailListMenu({TFdb::GMediumFilm, db.PMmediumfilm, "PMNastavenpehledu2", "Nastavení přehledu",
                          "PMMFnastavfont", true});
    // The films on a medium take the film list's colours, section 0, but no state colours.
    PaintCells(db.DBGmediumfilm, 0, true, int(StateList::None));
    PaintCells(db.DBGmedium, 1, true, int(StateList::Medium));
    PaintSwatches(db.DBGmedium, 1);
}

void CataloguePart::CreateCollectionListViews() {
    db.DBCLkolekce = NewCardList(db.DBGkolekce->parentWidget(), "DBCLkolekce");
    BesideGrid(db.DBGkolekce, db.DBCLkolekce);
    db.DBCLkolekce->SetTemplate(QStringLiteral("nazev"),
                                {CardItem("Datum", "datum"), CardItem("Datum editace", "datum_editace"),
                                 CardItem("Číslo", "cislo"), CardItem("Název", "nazev"),
                                 CardItem("Kompletní", "kompletni"), CardItem("Počet médií", "pocetmedii")},
                                75);
    db.PMkolekce = NewListMenu("PMkolekce", {db.DBGkolekce, db.DBCLkolekce});
    db.PMkolekcemedium = NewListMenu("PMkolekcemedium", {db.DBGkolekcemedium});
    CreateMainListMenu({LKolekce, TFdb::GKolekce, db.PMkolekce, "PMMK", "PMMKnastavsloupce", "PMKnastavfont",
                        "AdvToolBarButton94", "Změna vzhledu přehledu kolekcí", "AdvToolBarButton96"});
    CreateDetailListMenu({TFdb::GKolekceMedium, db.PMkolekcemedium, "PMNastavensloupc1", "Nastavení sloupců",
                          "PMKMnastavfont", false});
    // The media of a collection are coloured by the medium list's settings, section 1, without
    // state colours.
    PaintCells(db.DBGkolekcemedium, 1, true, int(StateList::None));
    PaintCells(db.DBGkolekce, 2, true, int(StateList::Collection));
    PaintFlagColumn(db.DBGkolekce);
}

void CataloguePart::CreateContactListViews() {
    db.DBCLzakaznik = NewCardList(db.DBGzakaznik->parentWidget(), "DBCLzakaznik");
    BesideGrid(db.DBGzakaznik, db.DBCLzakaznik);
    // The ID item is marked hidden through CardItem's third argument; it belongs to the template
    // without being one of the visible lines.
    db.DBCLzakaznik->SetTemplate(
        QStringLiteral("jmenoprijmeni"),
        {CardItem("ID", "id", true), CardItem("Datum", "datum"), CardItem("Datum editace", "datum_editace"),
         CardItem("Č. kód", "carovy_kod"), CardItem("Jméno", "jmeno"), CardItem("Příjmení", "prijmeni"),
         CardItem("Ulice", "ulice"), CardItem("Obec", "obec"), CardItem("PSČ", "psc"),
         CardItem("Email", "email"), CardItem("ICQ", "icq")},
        75);
    db.PMzakaznik = NewListMenu("PMzakaznik", {db.DBGzakaznik, db.DBCLzakaznik});
    db.PMppf = NewListMenu("PMppf", {db.DBGppf});
    db.PMppz = NewListMenu("PMppz", {db.DBGppz});
    CreateMainListMenu({LZakaznik, TFdb::GZakaznik, db.PMzakaznik, "PMZ", "PMZnastavsloupce", "PMZnastavfont",
                        "AdvToolBarButton174", "Vzhled přehledu kontaktů", "AdvToolBarButton175"});
    CreateDetailListMenu(
        {TFdb::GPpf, db.PMppf, "Nastavenpehledu2", "Nastavení přehledu", "PMPPFnastavfont", false});
    CreateDetailListMenu(
        {TFdb::GPpz, db.PMppz, "Nastavenpehledu3", "Nastavení přehledu", "PMPPZnastavfont", false});
    PaintCells(db.DBGzakaznik, 3, true, int(StateList::Contact));
    // Both lists take their row backgrounds from the contact list's settings. With formatting off,
    // PaintCells sets no text hook, so their texts keep the colours they have.
    PaintCells(db.DBGppf, 3, false, int(StateList::None));
    PaintCells(db.DBGppz, 3, false, int(StateList::None));
    PaintFlagColumn(db.DBGzakaznik);
}

void CataloguePart::CreateGridLookHooks() {
    // A grid bound to its list's fields takes the looks that name its columns.
    for (int g = 0; g < TFdb::GridCount; ++g) {
        DataGrid* grid = db.GridAt(static_cast<TFdb::Grid>(g));
        // Runs each time the grid's columns change, because fonts, block places, drawing modes and
        // captions are all kept per column and have to be set again on the new ones.
        connect(grid, &DataGrid::ColumnsChanged, this, [this, grid] {
            // The list's font and then the look of the settings, as when the window is shown.
            LoadGridFont(grid);
            // The order matters: LoadGridFont gives every column its font and colour, then this
            // call replaces the family, the size and the row height by those of the settings. The
            // colour and the style of the list's own font remain on the columns.
            ApplyGridLook(grid);
            const DataGrid* mains[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
            // The position in mains is the list number DesignedBlock expects, in the order films,
            // media, collections, contacts.
            for (int list = 0; list < 4; ++list)
                if (grid == mains[list]) ApplyDesignedBlock(grid, list);
            if (grid == db.DBGfilm || grid == db.DBGmedium) ApplySwatchModes();
            // The flag columns show their flags, never their text.
            if (grid == db.DBGfilm || grid == db.DBGmedium || grid == db.DBGkolekce ||
                grid == db.DBGzakaznik) {
                // BackgroundOnly leaves the content to CustomDrawCell, which is PaintSwatches for
                // films and media and PaintFlagColumn for collections and contacts.
                const int flags = ColumnOfField(grid, "vlajecky");
                if (flags >= 0) grid->Column(flags).mode = DataGrid::DrawMode::BackgroundOnly;
            }
            ApplyCurrencyText();
            if (grid == db.DBGfilm) {
                ApplyCustomFieldCaptions();
                // Becomes -1 when the film grid has no such column at the moment, so a number from
                // the earlier columns is not kept.
                grid->PictureColumn = ColumnOfField(grid, "bookletobr");
            }
            grid->viewport()->update();
        });
    }
    // Agrees with the "Zobrazit mřížku" items, which CreateMainListMenu creates ticked.
    for (DataGrid* grid : {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik, db.DBGmediumfilm,
                           db.DBGkolekcemedium, db.DBGppf, db.DBGppz})
        grid->setShowGrid(true);
}

// Hidden from the start, since the lists open in the normal view, where only the grid shows;
// SetListView shows it for "Karty".
CardList* CataloguePart::NewCardList(QWidget* parent, const char* name) {
    auto* c = new CardList(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->hide();
    return c;
}

// Every list opens its own menu; the card list of a main list opens the same menu.
QMenu* CataloguePart::NewListMenu(const char* name, std::initializer_list<QAbstractItemView*> views) {
    auto* m = new QMenu(&db);
    m->setObjectName(QString::fromLatin1(name));
    for (QAbstractItemView* v : views) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area gives the point in its viewport's coordinates, so it is the viewport that
        // maps it to the screen; mapping by the view would shift the menu by the header and frame.
        // With the menu as the receiver, the connection ends when the menu is deleted.
        connect(v, &QWidget::customContextMenuRequested, m,
                [m, v](const QPoint& at) { m->popup(v->viewport()->mapToGlobal(at)); });
    }
    return m;
}

// The command comes from NewCommand, and QMenu::addAction does not take it over, so the same
// action can also be put on a grid or a bar, as CreateFontItem does.
QAction* CataloguePart::NewMenuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = db.NewCommand(name, caption);
    menu->addAction(a);
    return a;
}

void CataloguePart::CreateFitMenu(QMenu* into, TFdb::Grid g) {
    QMenu* sub = into->addMenu(QStringLiteral("Automaticky upravit šířku sloupců"));
    static const char* const captions[] = {"Podle názvu sloupců", "Podle obsahu", "Podle obojího"};
    // The grid's row in kFits supplies the three item names, and the position of a name is the
    // mode FitGridColumns gets: 0 header, 1 contents, 2 both. A grid added to the menus without a
    // row there would get an empty submenu.
    for (const Fit& f : kFits)
        if (f.grid == g)
            for (int mode = 0; mode < 3; ++mode)
                connect(NewMenuItem(sub, f.names[mode], QString::fromUtf8(captions[mode])),
                        &QAction::triggered, this, [this, g, mode] { FitGridColumns(g, mode); });
}

QAction* CataloguePart::CreateFontItem(QMenu* into, const char* name, TFdb::Grid g, bool shortcut) {
    QAction* a = NewMenuItem(into, name, QStringLiteral("Nastavení fontu"));
    if (shortcut) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        // The key works while the list has the focus, not only while its menu is open.
        a->setShortcutContext(Qt::WidgetShortcut);
        // A WidgetShortcut fires only when a widget that carries the action has the focus, so the
        // grid itself must be given it. This also lets several lists use Ctrl+W in one window
        // without the key becoming ambiguous.
        db.GridAt(g)->addAction(a);
    }
    connect(a, &QAction::triggered, this, [this, g] { ChooseGridFont(db.GridAt(g)); });
    return a;
}

// A main list's "Nastavení přehledu" with the view items, and its view and column buttons.
void CataloguePart::CreateMainListMenu(const MainListMenu& m) {
    // The items are stored by list, and everything about views works through them: ListViewOf
    // reads their ticks and SetListView enables or disables them. This must therefore run for a
    // list before its view is set.
    ViewItems& items = ListViewItems[m.list];
    const QString prefix = QString::fromLatin1(m.prefix);
    // Joins the list's prefix and a suffix, so "PMF" and "karty" give "PMFkarty". The result is a
    // temporary byte array; its constData is good only within the call it is passed to and must
    // not be kept.
    auto named = [&](const char* suffix) { return (prefix + QString::fromLatin1(suffix)).toLatin1(); };
    QMenu* settings = m.menu->addMenu(QStringLiteral("Nastavení přehledu"));
    QMenu* views = settings->addMenu(QStringLiteral("Vzhled přehledu"));
    // An action group is exclusive by default: ticking one view unticks the other two, which is
    // why ListViewOf can read the current view from the ticks alone.
    auto* group = new QActionGroup(&db);
    items.normal = NewMenuItem(views, named("normalni").constData(), QStringLiteral("Normální"));
    items.detail = NewMenuItem(views, named("detailni").constData(), QStringLiteral("Detailní"));
    items.cards = NewMenuItem(views, named("karty").constData(), QStringLiteral("Karty"));
    for (QAction* a : {items.normal, items.detail, items.cards}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    items.normal->setChecked(true);
    const MainList list = m.list;
    // The views hang on triggered, which setChecked does not emit. SetListView can thus tick the
    // item of the view it has set without being called again.
    connect(items.normal, &QAction::triggered, this, [this, list] { SetListView(list, ViewNormal); });
    connect(items.detail, &QAction::triggered, this, [this, list] { SetListView(list, ViewDetail); });
    connect(items.cards, &QAction::triggered, this, [this, list] { SetListView(list, ViewCards); });
    items.gridLines =
        NewMenuItem(settings, named("zobrazitmrizku").constData(), QStringLiteral("Zobrazit mřížku"));
    items.gridLines->setCheckable(true);
    items.gridLines->setChecked(true);
    connect(items.gridLines, &QAction::triggered, this, [this, list] { ToggleGridLines(list); });
    const TFdb::Grid g = m.grid;
    // The two lambdas exist because the menu order differs: films have widths, columns, font and
    // layout editing, the other lists have columns, widths, layout editing and font.
    auto columnsItem = [&] {
        items.columns = NewMenuItem(settings, m.columns, QStringLiteral("Nastavení sloupců"));
        connect(items.columns, &QAction::triggered, this, [this, g] { ChooseColumnsOf(g); });
    };
    auto editItem = [&] {
        items.editDetail = NewMenuItem(settings, named("editacedetailniho").constData(),
                                       QStringLiteral("Editace detailního přehledu"));
        // Off at first because the list starts in the normal view, where EditDetailLayout would do
        // nothing; SetListView sets it again with each view.
        items.editDetail->setEnabled(false);
        connect(items.editDetail, &QAction::triggered, this, [this, list] { EditDetailLayout(list); });
    };
    if (m.list == LFilm) {
        CreateFitMenu(settings, g);
        columnsItem();
        items.font = CreateFontItem(settings, m.font, g, true);
        editItem();
        // Only the film list gets this item, so SetListView tests the pointer before it uses it.
        items.loadDetail =
            NewMenuItem(settings, "PMFnahratdetail", QStringLiteral("Nahrát vzhled detailního přehledu"));
        items.loadDetail->setEnabled(false);
        connect(items.loadDetail, &QAction::triggered, this, &CataloguePart::PMFnahratdetailClick);
    } else {
        columnsItem();
        CreateFitMenu(settings, g);
        editItem();
        items.font = CreateFontItem(settings, m.font, g, true);
    }
    // The bar buttons go onto the list's A-Z bar once it stands (PlaceListViewButtons).
    const QString cycleText = QString::fromUtf8(m.cycleHint);
    items.cycle = db.NewCommand(m.cycle, cycleText);
    items.cycle->setToolTip(cycleText);
    connect(items.cycle, &QAction::triggered, this, [this, list] { CycleListView(list); });
    const QString columnsText = QStringLiteral("Nastavení sloupců v přehledu");
    items.columnsButton = db.NewCommand(m.columnsButton, columnsText);
    // The collection list's button has no hint of its own.
    items.columnsButton->setToolTip(m.list != LKolekce ? columnsText : QString());
    connect(items.columnsButton, &QAction::triggered, this, [this, g] { ChooseColumnsOf(g); });
}

// Has to follow CreateCatalogueViews, which makes the commands, and the creation of the A-Z bars;
// a list that lacks either is passed over. Call it once, as every call adds another separator.
void CataloguePart::PlaceListViewButtons() {
    static const char* const bars[MainListCount] = {"ATBfilm3", "ATBmedium3", "ATBkolekce3", "ATBzakaznik2"};
    for (int list = 0; list < MainListCount; ++list) {
        const ViewItems& items = ListViewItems[size_t(list)];
        auto* bar = db.findChild<QToolBar*>(QLatin1String(bars[list]));
        if (!bar || !items.cycle || !items.columnsButton) continue;
        bar->addSeparator();
        bar->addAction(items.cycle);
        bar->addAction(items.columnsButton);
    }
}

// The other four lists carry the chooser, the widths and the font at the top of their menus.
void CataloguePart::CreateDetailListMenu(const DetailListMenu& o) {
    // The grid is copied out of the description because the lambda runs long after the reference
    // passed in has ended.
    const TFdb::Grid g = o.grid;
    connect(NewMenuItem(o.menu, o.columns, QString::fromUtf8(o.caption)), &QAction::triggered, this,
            [this, g] { ChooseColumnsOf(g); });
    CreateFitMenu(o.menu, g);
    CreateFontItem(o.menu, o.font, g, o.shortcut);
}

// Sets the grid's two colour hooks: CellColoring for the background and, if formatting is on,
// CellFormatting for the text. Both work a row out once per paint through a RowMemo and read the
// settings anew at each paint, so changed colours need just a repaint.
void CataloguePart::PaintCells(DataGrid* grid, int section, bool formatting, int stateList) {
    const auto states = static_cast<StateList>(stateList);
    // Follows the Config pointer without a test, so both hooks return before they get here when
    // there are no settings.
    auto alternating = [this, section] {
        const TListLook* looks[] = {&db.Config->FilmList, &db.Config->MediumList, &db.Config->CollectionList,
                                    &db.Config->ContactList};
        const TListLook& look = *looks[section];
        return CellColours::Alternating{look.UseColours, look.Background, look.TextColour, look.AltBackground,
                                        look.AltTextColour};
    };
    // Backgrounds and texts need a memo each: their keys, made of row and selection, are the same,
    // and a shared one would hand a background out as a text colour.
    auto backgrounds = std::make_shared<RowMemo>();
    grid->CellColoring = [this, grid, alternating, backgrounds](int, int row, bool selected,
                                                                QColor& background) {
        if (!db.Config) return;
        const std::optional<QColor>& colour = backgrounds->Get(grid->PaintSerial(), row, selected, [&] {
            const DataSet* list = grid->List();
            return CellColours::RowBackground(alternating(), row, selected, grid->IsSlides(), db.Initialized,
                                              list ? list->RecordCount() : 0);
        });
        // An empty result leaves the background the grid passed in.
        if (colour) background = *colour;
    };
    if (!formatting) return;
    auto texts = std::make_shared<RowMemo>();
    // Today's date, read once per paint (reading the clock consults the time zone).
    auto today = std::make_shared<std::pair<quint64, QDate>>(0, QDate());
    grid->CellFormatting = [this, grid, section, states, alternating, texts,
                            today](int, int row, bool selected, QColor& text) {
        // In the detail view the texts are not recoloured here; they keep the colours they already
        // have.
        if (!db.Config || grid->IsSlides()) return;
        const std::optional<QColor>& colour = texts->Get(grid->PaintSerial(), row, selected, [&] {
            // The alternating colour is the starting value and a state colour, if there is one,
            // replaces it. Selected rows skip the state part altogether.
            std::optional<QColor> result = CellColours::AlternatingText(alternating(), row, selected, false);
            if (states != StateList::None && !selected) {
                const DataSet* list = grid->List();
                if (list && row < list->RecordCount()) {
                    // A field the list does not have reads as an empty text, so the state check
                    // goes on without it.
                    auto field = [list, row](const char* name) {
                        const int f = list->FieldIndex(QString::fromLatin1(name));
                        return f < 0 ? QString() : list->RowText(row, f);
                    };
                    const TListLook* looks[] = {&db.Config->FilmList, &db.Config->MediumList,
                                                &db.Config->CollectionList, &db.Config->ContactList};
                    CellColours::StateColours colours;
                    // The list's switch for state colours is passed along with the colours, and
                    // StateColourText decides by it.
                    colours.on = looks[section]->UseStateColours;
                    CellColours::RowState state;
                    switch (states) {
                    case StateList::Film: {
                        colours.seen = db.Config->FilmSeenColour;
                        colours.fresh = db.Config->FilmNewColour;
                        colours.reserved = db.Config->FilmReservedColour;
                        colours.lent = db.Config->FilmLentColour;
                        state.shlednuto = field("shlednuto");
                        state.reserve = field("reserve");
                        state.ks = field("ks");
                        state.dks = field("dks");
                        // The date is taken as a value and not as displayed text, so it does not
                        // depend on how dates are shown. Without the field, or with a value that
                        // is no date, it remains invalid.
                        const int d = list->FieldIndex(QStringLiteral("datum"));
                        if (d >= 0) state.datum = list->RowValue(row, d).toDate();
                        break;
                    }
                    case StateList::Medium:
                        colours.lent = db.Config->MediumLentColour;
                        colours.reserved = db.Config->MediumReservedColour;
                        state.pujceno = field("pujceno");
                        state.reserve = field("reserve");
                        break;
                    case StateList::Collection:
                        colours.complete = db.Config->CollectionCompleteColour;
                        state.kompletni = field("kompletni");
                        break;
                    case StateList::Contact:
                        colours.reliable = db.Config->ContactReliableColour;
                        state.ok = field("ok");
                        break;
                    case StateList::None:
                        break;
                    }
                    // The pair starts with serial 0 and an invalid date. Testing the date as well
                    // makes sure the clock is read the first time, even if the paint's serial were
                    // 0 too.
                    if (today->first != grid->PaintSerial() || !today->second.isValid())
                        *today = {grid->PaintSerial(), Clock::Today()};
                    const QString colour = CellColours::StateColourText(states, colours, state, selected,
                                                                        today->second, db.Config->NewDays);
                    // An empty text, or one ColourOf cannot read, leaves the alternating colour in
                    // force.
                    if (!colour.isEmpty())
                        if (auto c = CellColours::ColourOf(colour)) result = c;
                }
            }
            return result;
        });
        if (colour) text = *colour;
    };
}

// Swatches before the code-list texts of the film and medium lists.
void CataloguePart::PaintSwatches(DataGrid* grid, int section) {
    // Draws the whole content of a cell: flags for vlajecky, otherwise the text with its colour
    // squares. Columns switched to BackgroundOnly by ApplySwatchModes have their text from here,
    // so the background and the ink must be worked out the way PaintCells does it for the other
    // columns.
    grid->CustomDrawCell = [this, grid, section](QPainter* painter, int column, int row, const QRect& cell,
                                                 bool selected) {
        const DataSet* list = grid->List();
        if (!list || row >= list->RecordCount()) return;
        const QString field = FieldOfColumn(grid, column);
        const int f = list->FieldIndex(field);
        const QString text = f < 0 ? QString() : list->RowText(row, f);
        if (field == QLatin1String("vlajecky")) {
            DrawFlags(painter, cell, text);
            return;
        }
        // The text stands on the row's colour: the selection's light blue, the alternating colour or the
        // grid's own.
        QColor background = grid->palette().color(QPalette::Base);
        if (selected) {
            background = CellColours::SelectedBackground();
        } else if (db.Config) {
            const TListLook& look = section == 0 ? db.Config->FilmList : db.Config->MediumList;
            const CellColours::Alternating alt{look.UseColours, look.Background, look.TextColour,
                                               look.AltBackground, look.AltTextColour};
            // Asked as for an unselected row of an initialized report grid, because the selection
            // was dealt with above. The -1 stands for no record count to stop at; the row was
            // checked against the count at the start.
            if (look.UseColours)
                if (auto c = CellColours::RowBackground(alt, row, false, false, true, -1)) background = *c;
        }
        QStringList colours;
        QPoint origin;
        // A film can have several genres, so its colours come from the genre cache by film id and
        // the text moves with their number. The other columns have one colour, stored in a
        // companion field of the same row.
        if (grid == db.DBGfilm && field == QLatin1String("zanr")) {
            const int id = list->FieldIndex(QStringLiteral("id"));
            if (id >= 0 && GenreCache) colours = GenreCache->Colours(list->RowValue(row, id).toLongLong());
            origin = CellColours::GenreTextOrigin(cell, int(colours.size()));
        } else {
            static const std::pair<const char*, const char*> companions[] = {{"typ", "typ_barva"},
                                                                             {"status", "status_barva"},
                                                                             {"umisteni", "umisteni_barva"},
                                                                             {"lokace", "lokace_barva"},
                                                                             {"stav", "stav_barva"}};
            for (auto [value, colour] : companions)
                if (field == QLatin1String(value)) {
                    // A missing companion field still adds an entry, so a listed column gets
                    // exactly one square in any case. A column not in the table gets none, yet its
                    // text starts at the same place.
                    const int c = list->FieldIndex(QString::fromLatin1(colour));
                    colours << (c < 0 ? QString() : list->RowText(row, c));
                }
            origin = CellColours::SwatchTextOrigin(cell);
        }
        const QFontMetrics fm = painter->fontMetrics();
        const QRect textRect(origin, QSize(fm.horizontalAdvance(text), fm.height()));
        // Only the area behind the text is filled, cut to the cell so that a long text's
        // background does not cover the neighbouring column.
        painter->fillRect(textRect.intersected(cell), background);
        QColor ink = grid->palette().color(QPalette::Text);
        // The grid's own text hook is asked directly, so that the text here gets the same
        // alternating or state colour as the plain columns. If the hook has no colour for the row,
        // the palette's text colour stays.
        if (grid->CellFormatting) grid->CellFormatting(column, row, selected, ink);
        painter->setPen(ink);
        // drawText with a point takes the baseline and not the top, hence the ascent: with the
        // origin at y 10 and an ascent of 12 the baseline is at 22.
        painter->drawText(QPoint(origin.x(), origin.y() + fm.ascent()), text);
        for (int i = 0; i < colours.size(); ++i) {
            const QColor colour = CellColours::SwatchColour(colours[i]);
            const QRect r = CellColours::SwatchRect(cell, i);
            painter->fillRect(r, colour);
            painter->setPen(CellColours::SwatchFrame(colour));
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height. A square of 10 by 10 is therefore framed as 9 by 9, and the frame lies on
            // the edge of the filled area.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
    };
}

// ---------------------------------------------------------------------------------------------------------
// View modes.

CataloguePart::ListView CataloguePart::ListViewOf(MainList list) const {
    // The ticks of the menu items are the only record of the current view. Before the menu exists
    // the pointers are tested and the answer is the normal view.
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

// Switches a main list to a view: first the commands that make sense in it, then the widgets, and
// the menu tick as the mark of the new state. It may be called again for the view already set,
// which loads that view's font and layout afresh.
void CataloguePart::SetListView(MainList list, ListView view) {
    const ListControls controls[] = {{db.DBGfilm, db.DBCLfilm, TFdb::GFilm},
                                     {db.DBGmedium, db.DBCLmedium, TFdb::GMedium},
                                     {db.DBGkolekce, db.DBCLkolekce, TFdb::GKolekce},
                                     {db.DBGzakaznik, db.DBCLzakaznik, TFdb::GZakaznik}};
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
    // The bar's column button follows the menu's column item, as both open the same chooser.
    items.columnsButton->setEnabled(state.columns);

    switch (view) {
    case ViewNormal: {
        cards->hide();
        // The card list has the grid's model only while the cards are shown; both other views take
        // it off again.
        cards->SetDataSource(nullptr);
        grid->show();
        grid->SetGridStyle(DataGrid::Style::Report);
        grid->horizontalHeader()->show();
        // Besides the font this resets dontHighlight, which the detail view sets on every column.
        LoadGridFont(grid);
        // Loading a layout moves and sizes columns just as a user would. The flags are held
        // meanwhile so that this does not count as a change to be saved; each hold needs its
        // release.
        db.HoldLayoutFlags();
        db.LoadGridLayoutOf(grid);
        db.ReleaseLayoutFlags();
        items.normal->setChecked(true);
        if (list == LFilm) {
            // Comes after the layout is loaded, so that the booklet column is hidden in the normal
            // view whatever the stored layout says.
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
        if ((list == LFilm || list == LKolekce) && number >= 0)
            grid->Column(number).alignment = Qt::AlignLeft;
        grid->horizontalHeader()->hide();
        db.HoldLayoutFlags();
        // In the detail view a column's place comes from its slide and not from its visibility, so
        // columns hidden in the normal view are shown here. Those the design does not use lie out
        // of sight at x 2000.
        for (int c = 0; c < grid->LookCount(); ++c) {
            grid->Column(c).dontHighlight = true;
            grid->setColumnHidden(c, false);
        }
        db.ReleaseLayoutFlags();
        // Follows the loop above, so the remembered film layout has the last word over the
        // columns. The other lists keep the block they have.
        if (list == LFilm) LoadActiveDetailLayout(list);
        items.detail->setChecked(true);
        break;
    }
    case ViewCards:
        // The cards use the grid's own model and so show the same rows in the same order. The grid
        // is only hidden and keeps its style; the next switch to another view sets it anew.
        cards->SetDataSource(ModelOf(grid));
        cards->show();
        grid->hide();
        items.cards->setChecked(true);
        break;
    }
    grid->viewport()->update();
}

// Goes from normal to detail to cards and back to normal. It reads the ticks without testing the
// pointers, so the list's menu must exist; the button that calls it is made together with that
// menu.
void CataloguePart::CycleListView(MainList list) {
    const ViewItems& items = ListViewItems[list];
    if (items.normal->isChecked())
        SetListView(list, ViewDetail);
    else if (items.detail->isChecked())
        SetListView(list, ViewCards);
    else
        SetListView(list, ViewNormal);
}

void CataloguePart::ToggleGridLines(MainList list) {
    DataGrid* grids[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
    // The item is checkable: the click has already changed the tick.
    grids[list]->setShowGrid(ListViewItems[list].gridLines->isChecked());
}

// ---------------------------------------------------------------------------------------------------------
// Columns and widths.

void CataloguePart::ChooseColumnsOf(TFdb::Grid g) {
    // A main list offers the chooser only in its normal view, since in the detail view all columns
    // are shown on purpose. The four detail lists are not in this table and always open it.
    const std::pair<TFdb::Grid, MainList> mains[] = {{TFdb::GFilm, LFilm},
                                                     {TFdb::GMedium, LMedium},
                                                     {TFdb::GKolekce, LKolekce},
                                                     {TFdb::GZakaznik, LZakaznik}};
    for (auto [grid, list] : mains)
        if (grid == g && !ListViewItems[list].normal->isChecked()) return;
    // The empty prefix makes the stored section the grid's name with "_v" added, for example
    // "DBGfilm_v".
    ChooseGridColumns(db.GridAt(g), QString());
    db.GridLayoutChanged[g] = true;
    if (g == TFdb::GFilm) {
        // The chooser lists the booklet column like the others, so a tick there could show it; in
        // the normal view it is hidden again.
        const int booklet = ColumnOfField(db.DBGfilm, "bookletobr");
        if (booklet >= 0) db.DBGfilm->setColumnHidden(booklet, true);
    }
}

void CataloguePart::ChooseGridColumns(QTableView* grid, const QString& prefix) {
    if (!grid || !grid->model()) return;
    TFlbdbg dialog(&db);
    dialog.setWindowTitle(QStringLiteral("Nastavení"));
    const QString name = grid->objectName();
    const int count = grid->model()->columnCount();
    // For films only columns 0 to 75 can be chosen and for media 0 to 27; the later ones appear as
    // "----". Other grids offer all their columns.
    auto offered = [&](int i) {
        return !((name == QLatin1String("DBGfilm") && i > 75) ||
                 (name == QLatin1String("DBGmedium") && i > 27));
    };
    // A column that is not offered still gets its line, so that line i of the dialog is always
    // column i when the ticks are read back.
    for (int i = 0; i < count; ++i) {
        if (offered(i))
            dialog.AddItem(grid->model()->headerData(i, Qt::Horizontal).toString(), !grid->isColumnHidden(i));
        else
            dialog.AddItem(QStringLiteral("----"), false);
    }
    Ui::RunModal(dialog);
    if (!dialog.Saved || !db.Config) return;
    IniFile ini(db.Config->GridsIniFile);
    const QString section = prefix + name + QStringLiteral("_v");
    db.HoldLayoutFlags();
    for (int i = 0; i < count; ++i) {
        // Columns that are not offered are written and set as hidden, even if their "----" line
        // was ticked.
        const bool visible = offered(i) && dialog.Checked(i);
        // The key is the column's index, so the stored choice holds only while the columns keep
        // their order in the model; a column inserted in the middle would shift the choices after
        // it.
        ini.WriteBool(section, QString::number(i), visible);
        grid->setColumnHidden(i, !visible);
    }
    db.ReleaseLayoutFlags();
    ini.UpdateFile();
}

void CataloguePart::FitGridColumns(TFdb::Grid g, int mode) {
    static const DataGrid::BestFit modes[] = {DataGrid::BestFit::Header, DataGrid::BestFit::Cells,
                                              DataGrid::BestFit::Both};
    // Fitting is not the user's move of a column: it sets no layout flag.
    db.HoldLayoutFlags();
    // The clamp keeps a mode outside 0 to 2 within the table: 5 is taken as 2, both header and
    // contents.
    db.GridAt(g)->FitColumns(modes[std::clamp(mode, 0, 2)]);
    db.ReleaseLayoutFlags();
}

// ---------------------------------------------------------------------------------------------------------
// Fonts and looks.

void CataloguePart::LoadGridFont(QTableView* view) {
    // Works on a DataGrid only, because the fonts and colours are set per column; a plain table
    // view is left as it is.
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid) return;
    ListLooks::GridFont setting;
    // Without settings or a file name the default values of GridFont are used, so the grid gets a
    // complete font in either case.
    if (db.Config && !db.Config->GridFontsIniFile.isEmpty())
        setting = ListLooks::ReadGridFont(IniFile(db.Config->GridFontsIniFile), grid->objectName());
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
        // An invalid colour means the palette's; it is set for clWindowText and for a text that is
        // no colour.
        look.colour = ok ? colour : QColor();
    }
    grid->setFont(font);
    // The row height grows with the font: size 10 gives 18.
    grid->SetRowHeight(setting.size + 8);
    grid->viewport()->update();
}

void CataloguePart::SaveGridFont(QTableView* view) {
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid || !db.Config || db.Config->GridFontsIniFile.isEmpty()) return;
    // The fifth column stands for the whole list; a list with fewer columns keeps the grid's font.
    const QFont font = grid->LookCount() > 4 ? grid->ColumnFont(4) : grid->font();
    // An invalid colour is written as clWindowText, which LoadGridFont reads back as the palette's
    // colour, so saving does not fix the scheme's current colour in the file.
    const QColor colour = grid->LookCount() > 4 ? grid->ColumnAt(4).colour : QColor();
    IniFile ini(db.Config->GridFontsIniFile);
    ListLooks::WriteGridFont(ini, grid->objectName(),
                             ListLooks::FromFont(font, colour.isValid() ? ColorText::FromColor(colour)
                                                                        : QStringLiteral("clWindowText")));
    ini.UpdateFile();
}

void CataloguePart::ChooseGridFont(QTableView* view) {
    auto* grid = qobject_cast<DataGrid*>(view);
    if (!grid) return;
    QFontDialog dialog(grid->LookCount() > 4 ? grid->ColumnFont(4) : grid->font(), &db);
    dialog.setObjectName(QStringLiteral("FontD"));
    // Until the dialog is accepted nothing has been touched, so cancelling needs no undoing.
    if (Ui::RunModal(dialog) != QDialog::Accepted) return;
    const QFont font = dialog.currentFont();
    for (int c = 0; c < grid->LookCount(); ++c) {
        grid->Column(c).hasFont = true;
        grid->Column(c).font = font;
    }
    grid->setFont(font);
    // A font measured in pixels reports a point size of -1; it is then counted as 8, which gives a
    // row height of 16.
    grid->SetRowHeight((font.pointSize() > 0 ? font.pointSize() : 8) + 8);
    // Must come after the loop, because SaveGridFont reads the font back from the fifth column.
    // The colour it writes is the one the column already had.
    SaveGridFont(grid);
    grid->viewport()->update();
}

void CataloguePart::ApplyGridLook(QTableView* view) {
    if (!view || !db.Config) return;
    GridLook::ApplyHeaderTheme(view->horizontalHeader(), db.Config->GridTheme);
    QFont font = view->font();
    // Starts from the font the view has and changes what the settings name: an empty family
    // becomes Tahoma, and a size of 0 or less keeps the present one.
    font.setFamily(db.Config->GridFont.isEmpty() ? QStringLiteral("Tahoma") : db.Config->GridFont);
    if (db.Config->GridFontSize > 0) font.setPointSize(db.Config->GridFontSize);
    ListLooks::ApplyFontStyle(font, db.Config->GridFontStyle);
    view->setFont(font);
    const auto alignment = ListLooks::HeaderAlignment(db.Config->GridAlignment);
    if (alignment) view->horizontalHeader()->setDefaultAlignment(*alignment);
    if (auto* grid = qobject_cast<DataGrid*>(view)) {
        grid->SetRowHeight(db.Config->GridRowHeight);
        for (int c = 0; c < grid->LookCount(); ++c) {
            DataGrid::ColumnLook& look = grid->Column(c);
            // A column without a font of its own starts from the grid's; one that has a font keeps
            // its style, and just the family and the size are made those of the settings.
            if (!look.hasFont) look.font = grid->font();
            look.hasFont = true;
            look.font.setFamily(font.family());
            look.font.setPointSize(font.pointSize());
        }
    } else {
        // A view that is not a DataGrid has no column looks, so it gets the row height through its
        // vertical header.
        view->verticalHeader()->setDefaultSectionSize(db.Config->GridRowHeight);
    }
    view->viewport()->update();
}

void CataloguePart::AddPlainGrid(DataGrid* grid) {
    if (!grid) return;
    // Kept as a guarded pointer that turns null when the grid is deleted. ApplyLookSettings tests
    // it and passes over grids whose window is gone.
    plainGrids_.emplace_back(grid);
    // The rows are the grid's own, so every row of it is coloured (no list's record count to stop at); the
    // texts keep the grid's colours.
    grid->CellColoring = [this, grid](int, int row, bool selected, QColor& background) {
        if (!db.Config) return;
        const TListLook& look = db.Config->ContactList;
        const CellColours::Alternating alternating{look.UseColours, look.Background, look.TextColour,
                                                   look.AltBackground, look.AltTextColour};
        const std::optional<QColor> colour =
            CellColours::RowBackground(alternating, row, selected, grid->IsSlides(), db.Initialized, -1);
        if (colour) background = *colour;
    };
    // Gives the grid its look at once; later changes of the settings reach it through
    // ApplyLookSettings.
    ApplyGridLook(grid);
}

void CataloguePart::ApplyLookSettings() {
    if (!db.Config) return;
    QWidget* const pages[] = {db.TSfilmy, db.TSmedia, db.TSkolekce, db.TSpujcovna};
    // Pages 4 and 5 are the online service's and its TV programme's.
    for (int i = 0; i < 4; ++i)
        db.PC->setTabVisible(db.PC->indexOf(pages[i]), db.Config->ShowPages[size_t(i)]);
    // With both films and media switched off the film page is shown after all, whatever the
    // setting for collections and contacts.
    if (!db.Config->ShowPages[0] && !db.Config->ShowPages[1])
        db.PC->setTabVisible(db.PC->indexOf(db.TSfilmy), true);
    // These two pages are tested for null because they may not have been created.
    if (TSkvl) db.PC->setTabVisible(db.PC->indexOf(TSkvl), db.Config->ShowPages[4]);
    if (TStv) db.PC->setTabVisible(db.PC->indexOf(TStv), db.Config->ShowPages[5]);
    for (QTableView* grid : {db.DBGfilm, db.DBGmedium, db.DBGmediumfilm, db.DBGkolekce, db.DBGkolekcemedium,
                             db.DBGzakaznik, db.DBGppz, db.DBGppf})
        ApplyGridLook(grid);
    for (const QPointer<DataGrid>& grid : plainGrids_)
        if (grid) ApplyGridLook(grid);
}

void CataloguePart::ApplyCurrencyText() {
    // The space belongs to the text: with the currency "Kč" a price of 250 is shown as "250 Kč".
    // Without settings the same currency is used.
    const QString text = db.Config ? QLatin1Char(' ') + db.Config->Currency : QStringLiteral(" Kč");
    const std::pair<DataGrid*, const char*> columns[] = {
        {db.DBGmedium, "nakupni_cena"},    {db.DBGmedium, "pujcovne"}, {db.DBGkolekcemedium, "nakupni_cena"},
        {db.DBGkolekcemedium, "pujcovne"}, {db.DBGppf, "pujcovne"},    {db.DBGppz, "pujcovne"}};
    for (auto [grid, field] : columns) {
        // A grid whose columns are not there yet gives -1 and is passed over. CreateGridLookHooks
        // calls this again whenever a grid's columns change.
        const int c = ColumnOfField(grid, field);
        if (c >= 0) grid->Column(c).textAfter = text;
    }
    for (DataGrid* grid : {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik})
        grid->viewport()->update();
}

void CataloguePart::ApplyCustomFieldCaptions() {
    if (!db.Config) return;
    static const char* const fields[] = {"v_check1", "v_check2", "v_check3", "v_cislo1", "v_cislo2",
                                         "v_text1",  "v_text2",  "v_text3",  "v_text4"};
    DataSetModel* model = ModelOf(db.DBGfilm);
    if (!model) return;
    // Names and fields are paired by position: v_cislo1, at index 3, takes UserFieldNames[3].
    // Reordering the fields would put the user's captions on the wrong columns.
    for (int k = 0; k < 9; ++k)
        model->SetCaption(model->ColumnOfField(QString::fromLatin1(fields[k])),
                          db.Config->UserFieldNames[size_t(k)]);
}

void CataloguePart::ApplySwatchModes() {
    // Without settings every entry below comes out false, and the && keeps the null pointer from
    // being followed.
    const bool on = db.Config != nullptr;
    // The location columns of both lists hang on one setting: umisteni of the films and lokace of
    // the media follow MediumColourByLocation.
    const std::pair<DataGrid*, std::pair<const char*, bool>> swatched[] = {
        {db.DBGfilm, {"typ", on && db.Config->FilmColourByType}},
        {db.DBGfilm, {"status", on && db.Config->FilmColourByStatus}},
        {db.DBGfilm, {"zanr", on && db.Config->FilmColourByGenre}},
        {db.DBGfilm, {"umisteni", on && db.Config->MediumColourByLocation}},
        {db.DBGmedium, {"typ", on && db.Config->MediumColourByType}},
        {db.DBGmedium, {"lokace", on && db.Config->MediumColourByLocation}},
        {db.DBGmedium, {"stav", on && db.Config->MediumColourByCondition}},
    };
    for (auto [grid, setting] : swatched) {
        // Switched on, the column leaves its text to PaintSwatches; switched off, it goes back to
        // Normal, so the setting can be changed while the window is open.
        const int c = ColumnOfField(grid, setting.first);
        if (c >= 0)
            grid->Column(c).mode =
                setting.second ? DataGrid::DrawMode::BackgroundOnly : DataGrid::DrawMode::Normal;
    }
    // Switched on after the list was loaded: read the genre colours now.
    if (on && db.Config->FilmColourByGenre && GenreCache && !GenreCache->IsLoaded() && db.UQfilm->IsOpen())
        GenreCache->Load(*db.UniDatabase);
    // Both lists are repainted here because a changed drawing mode shows only with the next paint.
    db.DBGfilm->viewport()->update();
    db.DBGmedium->viewport()->update();
}
