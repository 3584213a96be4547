/*
 * Shows finished loans in two modal dialogs, one for a medium and one for a contact. Execute goes
 * through FormShow, which puts the id into a LoanHistory statement and runs it with Load, and then
 * RunPlaced shows the window. The ids are read at that moment, so they have to be set before
 * Execute. Each grid sits on its own DataSet through a DataSetModel, and a header click reorders
 * the loaded set instead of building a new statement.
 */
#include "lending/Historie.h"

#include "lending/LoanHistory.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/IconLists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {
// The grid owns the model and is the context of the connections, so they end with it. The set is
// only borrowed and has to stay alive as long as the grid is used.
QTableView* HistoryGrid(QWidget* parent, const char* name, DataSet* set, std::vector<GridColumn> columns) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new DataSetModel(set, std::move(columns), grid);
    grid->setModel(model);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder); // the statement's order until a header is clicked
    // Widths are fitted again at every reset of the model, so columns the user has dragged do not
    // keep their width across one.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid] { grid->resizeColumnsToContents(); });
    // A click on a header orders the list by that column (a second click on it reverses the direction)
    // and goes to its top.
    auto last = std::make_shared<std::pair<int, bool>>(-1, false);
    // The last column and direction live in a shared pair because the handler is a const lambda
    // that must remember them between clicks.
    QObject::connect(
        header, &QHeaderView::sectionClicked, grid, [grid, model, set, header, last](int column) {
            if (column < 0 || column >= int(model->Columns().size())) return;
            // The pair starts as (-1, false). A first click on column 2 gives ascending and stores
            // (2, false), a second gives descending and stores (2, true), a third is ascending
            // again. A click on another column starts ascending.
            const bool descending = last->first == column && !last->second;
            *last = {column, descending};
            // The view's own sorting is not switched on, so the arrow has to be set by hand. The
            // selection goes before the rows move, as a selected row number would otherwise stand
            // for a different loan.
            header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            grid->clearSelection();
            set->SetIndexFieldNames(
                LoanHistory::SortTextFor(model->Columns()[size_t(column)].field, descending));
            set->First();
        });
    return grid;
}

// Auto-default is off because push buttons in a QDialog have it on, and Enter would then close the
// window.
QPushButton* BackButton(QDialog* dialog) {
    auto* b = new QPushButton(QStringLiteral("Zpět"), dialog);
    b->setObjectName(QStringLiteral("SBzpet"));
    b->setAutoDefault(false);
    IconSets::SetImageIndex(b, IconIndex::Cancel);
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

// The dialog's object name forms the storage path, for example "Ffhistorie\", so the two windows
// keep separate placements and renaming a dialog loses its stored one. Without a store both steps
// are skipped. The placement is stored whatever result the run gives.
int RunPlaced(QDialog& dialog, TAppIniStorage* placements) {
    const QString path = dialog.objectName() + QLatin1Char('\\');
    if (placements) placements->RestorePlacement(path, &dialog);
    const int result = Ui::RunModal(dialog);
    if (placements) placements->StorePlacement(path, &dialog);
    return result;
}

// The set is closed before its statement is replaced, so a window shown again drops the rows of
// the previous id. The result is that of Open.
bool Load(DataSet* set, const QString& sql) {
    set->Close();
    set->SetSql(sql);
    return set->Open();
}
} // namespace

// The dialog owns the DataSet as its child but only borrows the connection and the placement
// store, which both have to outlive it.
TFfhistorie::TFfhistorie(QWidget* parent, Connection& connection, TAppIniStorage* placements)
    : QDialog(parent), placements_(placements) {
    setObjectName(QStringLiteral("Ffhistorie"));
    setWindowTitle(QStringLiteral("Historie"));
    UQfhistorie = new DataSet(this);
    UQfhistorie->setObjectName(QStringLiteral("UQfhistorie"));
    UQfhistorie->SetConnection(&connection);
    // The field names have to match the columns of the statement from LoanHistory. They also go
    // into the sort text when a header is clicked.
    DBGhistorie = HistoryGrid(this, "DBGhistorie", UQfhistorie,
                              {{"datum", QStringLiteral("Datum půjčení"), 3},
                               {"cas", QStringLiteral("Čas půjčení"), 0},
                               {"jmeno", QStringLiteral("Jméno"), 0},
                               {"prijmeni", QStringLiteral("Příjmení"), 0},
                               {"v_datum", QStringLiteral("Datum vrácení"), 3},
                               {"v_cas", QStringLiteral("Čas vrácení"), 0}});
    SBzpet = BackButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SBzpet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGhistorie, 1);
    layout->addLayout(buttons);
    // This size holds only until RunPlaced restores a stored placement over it.
    resize(640, 400);
    ApplyFormIcons(this);
}

int TFfhistorie::Execute() {
    FormShow();
    return RunPlaced(*this, placements_);
}

void TFfhistorie::FormShow() {
    LoadHistory();
}

// Reads MediumId at each call, so the same dialog can show another medium after the id is changed
// and Execute is called again.
bool TFfhistorie::LoadHistory() {
    return Load(UQfhistorie, LoanHistory::MediumStatement(MediumId));
}

TFzhistorie::TFzhistorie(QWidget* parent, Connection& connection, TAppIniStorage* placements)
    : QDialog(parent), placements_(placements) {
    setObjectName(QStringLiteral("Fzhistorie"));
    setWindowTitle(QStringLiteral("Historie výpůjček"));
    // Each page has its own set, so loading one list leaves the rows and the order of the other
    // alone.
    UQhistorieF = new DataSet(this);
    UQhistorieF->setObjectName(QStringLiteral("UQhistorieF"));
    UQhistorieF->SetConnection(&connection);
    UQhistorieM = new DataSet(this);
    UQhistorieM->setObjectName(QStringLiteral("UQhistorieM"));
    UQhistorieM->SetConnection(&connection);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TSfilm = new QWidget(PC);
    TSfilm->setObjectName(QStringLiteral("TSfilm"));
    TSmedium = new QWidget(PC);
    TSmedium->setObjectName(QStringLiteral("TSmedium"));
    DBGhF = HistoryGrid(TSfilm, "DBGhF", UQhistorieF,
                        {{"datum", QStringLiteral("Datum půjčení"), 3},
                         {"cas", QStringLiteral("Čas půjčení"), 0},
                         {"nazev", QStringLiteral("Název"), 0},
                         {"original_nazev", QStringLiteral("Původní název"), 0},
                         {"v_datum", QStringLiteral("Datum vrácení"), 3},
                         {"v_cas", QStringLiteral("Čas vrácení"), 0}});
    DBGhM = HistoryGrid(TSmedium, "DBGhM", UQhistorieM,
                        {{"datum", QStringLiteral("Datum půjčení"), 3},
                         {"cas", QStringLiteral("Čas půjčení"), 0},
                         {"carovy_kod", QStringLiteral("Čárový kód"), 0},
                         {"cislo", QStringLiteral("Číslo"), 1},
                         {"nazev", QStringLiteral("Název"), 0},
                         {"v_datum", QStringLiteral("Datum vrácení"), 3},
                         {"v_cas", QStringLiteral("Čas vrácení"), 0}});
    (new QVBoxLayout(TSfilm))->addWidget(DBGhF);
    (new QVBoxLayout(TSmedium))->addWidget(DBGhM);
    PC->addTab(TSfilm, QStringLiteral("Podle filmů"));
    PC->addTab(TSmedium, QStringLiteral("Podle médií"));
    SBzpet = BackButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SBzpet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC, 1);
    layout->addLayout(buttons);
    resize(720, 440);
    // Connected only after the pages are in place: adding the first tab already emits
    // currentChanged, which would run a statement before the caller could set ContactId.
    connect(PC, &QTabWidget::currentChanged, this, &TFzhistorie::PCChange);
    ApplyFormIcons(this);
}

int TFzhistorie::Execute() {
    FormShow();
    return RunPlaced(*this, placements_);
}

void TFzhistorie::FormShow() {
    // The film page is normally current already, and then this emits no currentChanged. That is
    // why the list is loaded explicitly on the next line.
    PC->setCurrentWidget(TSfilm);
    LoadHistoryByFilm();
}

// Every page other than TSfilm counts as the medium page, so a third tab would need its own branch
// here.
void TFzhistorie::PCChange() {
    if (PC->currentWidget() == TSfilm)
        LoadHistoryByFilm();
    else
        LoadHistoryByMedium();
}

bool TFzhistorie::LoadHistoryByFilm() {
    return Load(UQhistorieF, LoanHistory::ContactByFilmStatement(ContactId));
}

bool TFzhistorie::LoadHistoryByMedium() {
    return Load(UQhistorieM, LoanHistory::ContactByMediumStatement(ContactId));
}
