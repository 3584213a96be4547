// The database window's header sorting, its "Vlastní řazení" buttons and its own-filter buttons ("Vlastní
// filtry") of the four main lists.
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilterBars.h"
#include "catalogue/ListFilters.h"
#include "catalogue/Ngvyber.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/SortOrders.h"
#include "catalogue/Vyberfiltr.h"
#include "platform/db/DataSetModel.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {
// The fields of a grid's columns, by column index.
QString FieldOf(QTableView* grid, int column) {
    auto* model = grid ? qobject_cast<DataSetModel*>(grid->model()) : nullptr;
    // A grid without a DataSetModel, a negative index and an index past the last column all give
    // an empty field name, which SortByHeader takes as nothing to sort by.
    if (!model || column < 0 || size_t(column) >= model->Columns().size()) return {};
    return model->Columns()[size_t(column)].field;
}

// The list's filter bar, its "Vlastní řazení" button and its own-filter button (made with the filter bar).
struct ListButtons {
    const char* bar;
    const char* sort;
    const char* sortHint;
    const char* own;
};
// The row number is the list kind used throughout: 0 films, 1 media, 2 collections, 3 contacts,
// the same order as in MainListQuery. CreateSortingParts and ApplySavedFilter index this table
// directly, so a row moved here must move there too.
const ListButtons kButtons[4] = {
    {"ATBfilm2", "SBFVRadit", "Vlastní řazení filmů", "SBFFvlastni"},
    {"ATBmedium2", "SBMVRadit", "Vlastní řazení médií", "SBFMvlastni"},
    {"ATBkolekce2", "SBKVRadit", "Vlastní řazení kolekcí", "SBFKvlastni"},
    {"ATBzakaznik3", "SBZVRadit", "Vlastní řazení", "SBFZvlastni"},
};

// The bar is the button's parent and so deletes it. Parenting alone would not give the button a
// place in a QToolBar's row, hence the addWidget; on any other widget the caller has to place it.
QToolButton* Button(QWidget* bar, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (auto* toolBar = qobject_cast<QToolBar*>(bar)) toolBar->addWidget(b);
    return b;
}
} // namespace

// A kind outside 0 to 3 gives null, and the callers leave on null before they use the kind as an
// index into kButtons or the chosen sort orders.
DataSet* CataloguePart::MainListQuery(int listKind) const {
    switch (listKind) {
    case 0:
        return db.UQfilm;
    case 1:
        return db.UQmedium;
    case 2:
        return db.UQkolekce;
    case 3:
        return db.UQzakaznik;
    default:
        return nullptr;
    }
}

// Needs the grids and the filter bars to stand already: a null grid or a bar that is not found is
// passed over, and its sorting is not connected later.
void CataloguePart::CreateSortingParts() {
    struct Sortable {
        DataGrid* grid;
        void (CataloguePart::*handler)(int, bool);
    };
    const Sortable grids[] = {
        {db.DBGfilm, &CataloguePart::DBGfilmSortColumn},
        {db.DBGmedium, &CataloguePart::DBGmediumSortColumn},
        {db.DBGmediumfilm, &CataloguePart::DBGmediumfilmSortColumn},
        {db.DBGkolekce, &CataloguePart::DBGkolekceSortColumn},
        {db.DBGkolekcemedium, &CataloguePart::DBGkolekcemediumSortColumn},
        {db.DBGzakaznik, &CataloguePart::DBGzakaznikSortColumn},
        {db.DBGppf, &CataloguePart::DBGppfSortColumn},
        {db.DBGppz, &CataloguePart::DBGppzSortColumn},
    };
    for (const Sortable& s : grids) {
        if (!s.grid) continue;
        // The handler and the grid are copied out because the lambda runs on later clicks, when
        // the local table and the loop's reference are gone.
        const auto handler = s.handler;
        DataGrid* grid = s.grid;
        // The answer compares the order the list has now with the text this click asked for. A
        // handler that left early, for instance before the window was initialized, changed
        // nothing, so the answer is true only if the list was in that order already.
        SortOnHeaderClick(grid, [this, handler, grid](int column, bool ascending) {
            (this->*handler)(column, ascending);
            // The indicator follows only an order the list took.
            return grid->List() && grid->List()->IndexFieldNames() ==
                                       SortOrders::HeaderSortText(FieldOf(grid, column), ascending);
        });
    }

    for (int kind = 0; kind < 4; ++kind) {
        const ListButtons& b = kButtons[kind];
        auto* bar = db.findChild<QToolBar*>(QString::fromLatin1(b.bar));
        if (!bar) continue;
        QToolButton* sort = Button(bar, b.sort, QString::fromUtf8("Řazení"), QString::fromUtf8(b.sortHint));
        // One handler serves all four lists; the kind captured by value tells it which one was
        // clicked.
        connect(sort, &QToolButton::clicked, this, [this, kind] { SBFVRaditClick(kind); });
        // The own-filter button comes with the list's filter bar, whose "Deaktivuj filtry" also takes the
        // saved filter's name off it.
        if (auto* own = bar->findChild<QToolButton*>(QString::fromLatin1(b.own))) {
            // Indexed by kind, so the order has to match kButtons.
            void (CataloguePart::*click[4])() = {
                &CataloguePart::SBFFvlastniClick, &CataloguePart::SBFMvlastniClick,
                &CataloguePart::SBFKvlastniClick, &CataloguePart::SBFZvlastniClick};
            connect(own, &QToolButton::clicked, this, click[kind]);
        }
    }
}

namespace {
// The selection is dropped before the rows change places, and the list goes to its first row only
// if it accepted the order. With an empty field or no list, both the selection and the order stay
// as they are.
void SortByHeader(DataGrid* grid, DataSet* list, int column, bool ascending) {
    const QString field = FieldOf(grid, column);
    if (field.isEmpty() || !list) return;
    grid->clearSelection();
    if (list->SetIndexFieldNames(SortOrders::HeaderSortText(field, ascending))) list->First();
}
} // namespace

void CataloguePart::DBGfilmSortColumn(int column, bool ascending) {
    if (!db.Initialized) return;
    SortByHeader(db.DBGfilm, db.UQfilm, column, ascending);
}

void CataloguePart::DBGmediumSortColumn(int column, bool ascending) {
    // A click on the bookletobr column leaves the medium list as it is.
    if (!db.Initialized || FieldOf(db.DBGmedium, column) == QLatin1String("bookletobr")) return;
    SortByHeader(db.DBGmedium, db.UQmedium, column, ascending);
}

void CataloguePart::DBGmediumfilmSortColumn(int column, bool ascending) {
    // The list must be open as well as the window initialized; clicks on the header of a closed
    // list are ignored.
    if (!db.Initialized || !db.UQmediumfilm->IsOpen()) return;
    SortByHeader(db.DBGmediumfilm, db.UQmediumfilm, column, ascending);
}

void CataloguePart::DBGkolekceSortColumn(int column, bool ascending) {
    if (!db.Initialized || !db.UQkolekce->IsOpen()) return;
    SortByHeader(db.DBGkolekce, db.UQkolekce, column, ascending);
}

void CataloguePart::DBGkolekcemediumSortColumn(int column, bool ascending) {
    if (!db.Initialized || !db.UQkolekcemedium->IsOpen()) return;
    SortByHeader(db.DBGkolekcemedium, db.UQkolekcemedium, column, ascending);
}

void CataloguePart::DBGzakaznikSortColumn(int column, bool ascending) {
    if (!db.Initialized) return;
    SortByHeader(db.DBGzakaznik, db.UQzakaznik, column, ascending);
}

void CataloguePart::DBGppfSortColumn(int column, bool ascending) {
    if (!db.Initialized) return;
    SortByHeader(db.DBGppf, db.UQppf, column, ascending);
}

void CataloguePart::DBGppzSortColumn(int column, bool ascending) {
    if (!db.Initialized) return;
    SortByHeader(db.DBGppz, db.UQppz, column, ascending);
}

void CataloguePart::SBFVRaditClick(int listKind) {
    DataSet* list = MainListQuery(listKind);
    if (!list || !db.Config) return;
    TFngvyber picker(&db, *db.Config, listKind);
    picker.Execute();
    // The order is read from the settings after the picker has closed, at the list's own index;
    // without Applied the list keeps its order.
    if (picker.Applied) SortOrders::Apply(*list, db.Config->ChosenSortOrder[size_t(listKind)]);
}

void CataloguePart::ApplySavedFilter(int listKind) {
    DataSet* list = MainListQuery(listKind);
    if (!list || !db.Config) return;
    QString name;
    // PickSavedFilter works on the list itself and hands back the filter's name; on false the
    // tooltip and the filter bar stay untouched.
    if (!PickSavedFilter(&db, db, *db.Config, listKind, *list, &name)) return;
    if (listKind == 0 && FilmFilters) {
        FilmFilters->SavedFilterApplied(name);
        return;
    }
    if (auto* own = db.findChild<QToolButton*>(QString::fromLatin1(kButtons[listKind].own)))
        own->setToolTip(name);
    // The index is one less than the list kind: media, kind 1, use entry 0 and contacts, kind 3,
    // use entry 2.
    PanelFilters[size_t(listKind - 1)]->SavedFilterApplied();
}

void CataloguePart::SBFFvlastniClick() {
    ApplySavedFilter(0);
}
void CataloguePart::SBFMvlastniClick() {
    ApplySavedFilter(1);
}
void CataloguePart::SBFKvlastniClick() {
    ApplySavedFilter(2);
}
void CataloguePart::SBFZvlastniClick() {
    ApplySavedFilter(3);
}
