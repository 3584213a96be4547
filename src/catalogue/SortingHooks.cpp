// The database window's header sorting, its "Vlastní řazení" buttons and its own-filter buttons ("Vlastní
// filtry") of the four main lists.
#include "catalogue/ListFilterBars.h"
#include "catalogue/ListFilters.h"
#include "catalogue/Ngvyber.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/SortOrders.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSetModel.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {
// The fields of a grid's columns, by column index.
QString FieldOf(QTableView* grid, int column) {
    auto* model = grid ? qobject_cast<DataSetModel*>(grid->model()) : nullptr;
    // An absent grid, a model of another class or a column outside the table gives an empty field,
    // which SortByHeader takes as nothing to sort.
    if (!model || column < 0 || size_t(column) >= model->Columns().size()) return {};
    return model->Columns()[size_t(column)].field;
}

// The list's filter bar, its "Vlastní řazení" button and its own-filter button (made with the filter bar).
struct ListButtons {
    // The strings are object names for findChild and visible hints; the names must match those the
    // widgets were given.
    const char* bar;
    const char* sort;
    const char* sortHint;
    const char* own;
};
// The index is the list kind, in the same order as MainListQuery: films, media, collections,
// customers. Changing the order here would join a button to another list.
const ListButtons kButtons[4] = {
    {"ATBfilm2", "SBFVRadit", "Vlastní řazení filmů", "SBFFvlastni"},
    {"ATBmedium2", "SBMVRadit", "Vlastní řazení médií", "SBFMvlastni"},
    {"ATBkolekce2", "SBKVRadit", "Vlastní řazení kolekcí", "SBFKvlastni"},
    {"ATBzakaznik3", "SBZVRadit", "Vlastní řazení", "SBFZvlastni"},
};

// The bar is the button's parent and so deletes it. A bar that is no QToolBar still owns the
// button, but the button is not placed in a layout.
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

// A kind outside 0 to 3 gives null, and the click handlers below then return without doing
// anything.
DataSet* TFdb::MainListQuery(int listKind) const {
    switch (listKind) {
    case 0:
        return UQfilm;
    case 1:
        return UQmedium;
    case 2:
        return UQkolekce;
    case 3:
        return UQzakaznik;
    default:
        return nullptr;
    }
}

// Needs the grids and the filter bars to exist already: a grid that is null or a bar that is not
// found is passed over, and its sorting parts are not made.
void TFdb::CreateSortingParts() {
    struct Sortable {
        DataGrid* grid;
        void (TFdb::*handler)(int, bool);
    };
    // Pairs each grid with its own handler, because the handlers differ in what they check before
    // they sort.
    const Sortable grids[] = {
        {DBGfilm, &TFdb::DBGfilmSortColumn},
        {DBGmedium, &TFdb::DBGmediumSortColumn},
        {DBGmediumfilm, &TFdb::DBGmediumfilmSortColumn},
        {DBGkolekce, &TFdb::DBGkolekceSortColumn},
        {DBGkolekcemedium, &TFdb::DBGkolekcemediumSortColumn},
        {DBGzakaznik, &TFdb::DBGzakaznikSortColumn},
        {DBGppf, &TFdb::DBGppfSortColumn},
        {DBGppz, &TFdb::DBGppzSortColumn},
    };
    for (const Sortable& s : grids) {
        if (!s.grid) continue;
        // Copied out of the local table, since the lambda is called long after this method has
        // returned.
        const auto handler = s.handler;
        DataGrid* grid = s.grid;
        // The handlers return nothing, so success is read from the list afterwards: its order must
        // equal the text for this column and direction. A click that a handler ignored fails this
        // comparison.
        SortOnHeaderClick(grid, [this, handler, grid](int column, bool ascending) {
            (this->*handler)(column, ascending);
            // The indicator follows only an order the list took.
            return grid->List() && grid->List()->IndexFieldNames() ==
                                       SortOrders::HeaderSortText(FieldOf(grid, column), ascending);
        });
    }

    for (int kind = 0; kind < 4; ++kind) {
        const ListButtons& b = kButtons[kind];
        auto* bar = findChild<QToolBar*>(QString::fromLatin1(b.bar));
        if (!bar) continue;
        QToolButton* sort = Button(bar, b.sort, QString::fromUtf8("Řazení"), QString::fromUtf8(b.sortHint));
        // The kind is captured by value; a reference would point to the finished loop's counter.
        connect(sort, &QToolButton::clicked, this, [this, kind] { SBFVRaditClick(kind); });
        // The own-filter button comes with the list's filter bar, whose "Deaktivuj filtry" also takes the
        // saved filter's name off it.
        if (auto* own = bar->findChild<QToolButton*>(QString::fromLatin1(b.own))) {
            // The entries follow the list kind, like kButtons, so click[kind] fits the button just
            // found.
            void (TFdb::*click[4])() = {&TFdb::SBFFvlastniClick, &TFdb::SBFMvlastniClick,
                                        &TFdb::SBFKvlastniClick, &TFdb::SBFZvlastniClick};
            connect(own, &QToolButton::clicked, this, click[kind]);
        }
    }
}

namespace {
// Shared end of the header handlers. The selection is cleared even if the list then rejects the
// order; the move to the first row happens only when it was taken.
void SortByHeader(DataGrid* grid, DataSet* list, int column, bool ascending) {
    const QString field = FieldOf(grid, column);
    if (field.isEmpty() || !list) return;
    grid->clearSelection();
    if (list->SetIndexFieldNames(SortOrders::HeaderSortText(field, ascending))) list->First();
}
} // namespace

void TFdb::DBGfilmSortColumn(int column, bool ascending) {
    if (!Initialized) return;
    SortByHeader(DBGfilm, UQfilm, column, ascending);
}

void TFdb::DBGmediumSortColumn(int column, bool ascending) {
    // The column of the bookletobr field is left out of sorting; its click ends here and the order
    // stays as it was.
    if (!Initialized || FieldOf(DBGmedium, column) == QLatin1String("bookletobr")) return;
    SortByHeader(DBGmedium, UQmedium, column, ascending);
}

void TFdb::DBGmediumfilmSortColumn(int column, bool ascending) {
    // This list may be closed while the window is in use, so a click is ignored until it is open.
    if (!Initialized || !UQmediumfilm->IsOpen()) return;
    SortByHeader(DBGmediumfilm, UQmediumfilm, column, ascending);
}

void TFdb::DBGkolekceSortColumn(int column, bool ascending) {
    // A closed collection list ignores the click, as there are no rows to order.
    if (!Initialized || !UQkolekce->IsOpen()) return;
    SortByHeader(DBGkolekce, UQkolekce, column, ascending);
}

void TFdb::DBGkolekcemediumSortColumn(int column, bool ascending) {
    if (!Initialized || !UQkolekcemedium->IsOpen()) return;
    SortByHeader(DBGkolekcemedium, UQkolekcemedium, column, ascending);
}

void TFdb::DBGzakaznikSortColumn(int column, bool ascending) {
    if (!Initialized) return;
    SortByHeader(DBGzakaznik, UQzakaznik, column, ascending);
}

void TFdb::DBGppfSortColumn(int column, bool ascending) {
    if (!Initialized) return;
    SortByHeader(DBGppf, UQppf, column, ascending);
}

void TFdb::DBGppzSortColumn(int column, bool ascending) {
    if (!Initialized) return;
    SortByHeader(DBGppz, UQppz, column, ascending);
}

// Runs the picker for one main list. The chosen text comes back through Config->ChosenSortOrder,
// which has a place for each list kind.
void TFdb::SBFVRaditClick(int listKind) {
    DataSet* list = MainListQuery(listKind);
    if (!list || !Config) return;
    TFngvyber picker(this, *Config, listKind);
    picker.Execute();
    // Without Applied the list keeps its order. Apply also restores the former order if the list
    // rejects the chosen text.
    if (picker.Applied) SortOrders::Apply(*list, Config->ChosenSortOrder[size_t(listKind)]);
}

// Common path of the own-filter buttons. PickSavedFilter gets the list itself, and what follows
// only brings the filter bar in line with the picked filter.
void TFdb::ApplySavedFilter(int listKind) {
    DataSet* list = MainListQuery(listKind);
    if (!list || !Config) return;
    QString name;
    // When nothing was picked, the name and the bar's state stay as they were.
    if (!PickSavedFilter(this, *this, *Config, listKind, *list, &name)) return;
    if (listKind == 0 && FilmFilters) {
        // The film bar is told the name here, whereas the other lists show it as the button's tool
        // tip.
        FilmFilters->SavedFilterApplied(name);
        return;
    }
    if (auto* own = findChild<QToolButton*>(QString::fromLatin1(kButtons[listKind].own)))
        own->setToolTip(name);
    // PanelFilters has no place for films, so kind 1 uses index 0 and kind 3 uses index 2.
    PanelFilters[size_t(listKind - 1)]->SavedFilterApplied();
}

void TFdb::SBFFvlastniClick() {
    ApplySavedFilter(0);
}
void TFdb::SBFMvlastniClick() {
    ApplySavedFilter(1);
}
void TFdb::SBFKvlastniClick() {
    ApplySavedFilter(2);
}
void TFdb::SBFZvlastniClick() {
    ApplySavedFilter(3);
}
