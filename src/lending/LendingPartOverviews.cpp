// The lending part's page of the window: the current contact's loans under the contact list, the film and
// medium loan overviews with their radio filters, returning and cancelling from the three lists, and the
// loan histories of the contact, film and medium lists.
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "lending/Historie.h"
#include "lending/LendingGrid.h"
#include "lending/LendingPart.h"
#include "lending/LoanOverviews.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <tuple>

using LoanOverviews::Show;

namespace {
// The tool bar at the top of an overview page, above its radio group; the print and export commands of the
// overview go there.
void PageBar(QWidget* page, const char* name) {
    auto* bar = new QToolBar(page);
    bar->setObjectName(QLatin1String(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) box->insertWidget(0, bar);
}

// A radio group above a list: "Jen půjčené", the reservations' caption, "Vše" (chosen at the start).
void RadioRow(QWidget* owner, QBoxLayout* into, int at, const std::array<QRadioButton**, 3>& buttons,
              const std::array<const char*, 3>& names, const QString& reservations) {
    auto* row = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("Jen půjčené"), reservations, QStringLiteral("Vše")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(captions[i], owner);
        b->setObjectName(QString::fromLatin1(names[size_t(i)]));
        row->addWidget(b);
        *buttons[size_t(i)] = b;
    }
    row->addStretch(1);
    (*buttons[2])->setChecked(true);
    into->insertLayout(at, row);
}

Show ShowOf(const QRadioButton* loans, const QRadioButton* reservations) {
    if (loans && loans->isChecked()) return Show::Loans;
    if (reservations && reservations->isChecked()) return Show::Reservations;
    return Show::All;
}

void ApplyOverviewFilter(DataSet* list, Show show) {
    const QString filter = LoanOverviews::OverviewFilter(show);
    if (filter.isEmpty()) {
        list->SetFiltered(false);
        list->SetFilter(QString());
        return;
    }
    list->SetFilter(filter);
    list->SetFiltered(true);
}

// The return and cancel items of a list follow its current row: a reservation can only be cancelled, a
// loan only returned.
void EnableByKind(const DataSet* list, QAction* giveBack, QAction* cancel,
                  const std::array<QAction*, 3>& selection) {
    const bool rows = HasRows(list);
    for (QAction* a : selection)
        if (a) a->setEnabled(rows);
    if (!rows) {
        giveBack->setEnabled(false);
        cancel->setEnabled(false);
        return;
    }
    const bool reservation = list->Int(QStringLiteral("rezervace")) == 1;
    cancel->setEnabled(reservation);
    giveBack->setEnabled(!reservation);
}

// Every chosen item of the right kind, once: several selected rows, or else the current row.
void CloseItems(LendingPart& part, DataSet* list, QTableView* grid, bool reservations) {
    if (!HasRows(list)) return;
    QList<int> rows = LendingGrid::SelectedRows(grid);
    if (rows.size() <= 1) rows = {list->RecNo()};
    const QList<LoanOverviews::Item> items =
        LoanOverviews::ItemsOf(*list, rows, reservations, Clock::Today());
    for (const LoanOverviews::Item& item : items) {
        if (reservations)
            part.CancelReservation(item.zid, item.mediumId, item.contactId, item.date, item.time, item.price);
        else
            part.ReturnMedium(item.zid, item.mediumId, item.contactId, item.date, item.time, item.price);
    }
}

QAction* Item(QObject* owner, QMenu* menu, const char* name, const QString& caption,
              QAction* before = nullptr) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, a);
    return a;
}

// The loan lists select whole rows, several at once.
void SelectRows(QTableView* grid) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The selection commands of a list ("vse", "zvse", "ivse" after its prefix), which the window made for its
// keys.
std::array<QAction*, 3> SelectionOf(const TFdb& db, const QString& list) {
    return {db.findChild<QAction*>(list + QStringLiteral("vse"), Qt::FindDirectChildrenOnly),
            db.findChild<QAction*>(list + QStringLiteral("zvse"), Qt::FindDirectChildrenOnly),
            db.findChild<QAction*>(list + QStringLiteral("ivse"), Qt::FindDirectChildrenOnly)};
}

// The return and cancel items go first in an overview's menu, which has its selection items already.
std::pair<QAction*, QAction*> CloseItemsFirst(TFdb& db, QMenu* menu, const char* giveBack,
                                              const QString& giveBackCaption, const char* cancel) {
    QAction* first = menu->actions().value(0);
    QAction* back = Item(&db, menu, giveBack, giveBackCaption, first);
    QAction* drop = Item(&db, menu, cancel, QStringLiteral("Zrušit rezervaci"), first);
    menu->insertSeparator(first);
    return {back, drop};
}
} // namespace

// The contact's loans sit under the contact list with their radio group above them and a menu of their own.
void LendingPart::CreateContactLoans() {
    UQzakpujc = new DataSet(&db);
    UQzakpujc->setObjectName(QStringLiteral("UQzakpujc"));
    UQzakpujc->SetConnection(db.UniDatabase.get());
    QTableView* grid = db.DBGzakpujc;
    grid->setModel(new DataSetModel(UQzakpujc, {}, grid));
    SelectRows(grid);
    LendingGrid::SortOnHeaderClick(grid, UQzakpujc, [this] { return UQzakpujc->IsOpen(); });

    if (auto* split = qobject_cast<QSplitter*>(grid->parentWidget())) {
        auto* holder = new QWidget(split);
        holder->setObjectName(QStringLiteral("Pzakpujc"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // Under the contacts, wherever the catalogue views have put the contact list's own holder.
        split->addWidget(holder);
        layout->addWidget(grid);
        RadioRow(holder, layout, 0, {&RBzakpujcpujcene, &RBzakpujcreserve, &RBzakpujcvse},
                 {"RBzakpujcpujcene", "RBzakpujcreserve", "RBzakpujcvse"}, QStringLiteral("Jen rezervovane"));
    }
    for (QRadioButton* b : {RBzakpujcpujcene, RBzakpujcreserve, RBzakpujcvse})
        connect(b, &QRadioButton::clicked, this, &LendingPart::RefreshContactLoans);

    PMzakpujc = new QMenu(&db);
    PMzakpujc->setObjectName(QStringLiteral("PMzakpujc"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, PMzakpujc,
            [this, grid](const QPoint& at) { PMzakpujc->popup(grid->viewport()->mapToGlobal(at)); });
    PMZAKPUJCvratit = Item(&db, PMzakpujc, "PMZAKPUJCvratit", QStringLiteral("Vrátit film"));
    PMZAKPUJCzrusit = Item(&db, PMzakpujc, "PMZAKPUJCzrusit", QStringLiteral("Zrušit rezervaci"));
    PMzakpujc->addSeparator();
    static const char* const captions[] = {"Vybrat vše", "Zrušit výběr všech", "Invertovat výběr"};
    static void (*const runs[])(QTableView*) = {&LendingGrid::SelectAll, &LendingGrid::ClearSelection,
                                                &LendingGrid::InvertSelection};
    const auto selection = SelectionOf(db, QStringLiteral("PMZAKPUJC"));
    for (int i = 0; i < 3; ++i) {
        QAction* a = selection[size_t(i)];
        if (!a) continue;
        a->setText(QString::fromUtf8(captions[i]));
        PMzakpujc->addAction(a);
        auto run = runs[i];
        connect(a, &QAction::triggered, this, [grid, run] { run(grid); });
    }
    PMzakpujc->addSeparator();
    connect(Item(&db, PMzakpujc, "Nastavenpehledu4", QStringLiteral("Nastavení přehledu")),
            &QAction::triggered, this, [this, grid] {
                db.Catalogue->ChooseGridColumns(grid, QString());
                db.GridLayoutChanged[TFdb::GZakpujc] = true;
            });
    QMenu* widths = PMzakpujc->addMenu(QStringLiteral("Automaticky upravit šířku sloupců"));
    const std::pair<const char*, const char*> fits[] = {{"PMPodlenzvusloupc9", "Podle názvu sloupců"},
                                                        {"PMPodleobsahu9", "Podle obsahu"},
                                                        {"PMPodleobojho1", "Podle obojího"}};
    for (int mode = 0; mode < 3; ++mode)
        connect(Item(&db, widths, fits[mode].first, QString::fromUtf8(fits[mode].second)),
                &QAction::triggered, this,
                [this, mode] { db.Catalogue->FitGridColumns(TFdb::GZakpujc, mode); });
    connect(Item(&db, PMzakpujc, "PMPPZnastavfont1", QStringLiteral("Nastavení fontu")), &QAction::triggered,
            this, [this, grid] { db.Catalogue->ChooseGridFont(grid); });

    connect(PMZAKPUJCvratit, &QAction::triggered, this, &LendingPart::PMZAKPUJCvratitClick);
    connect(PMZAKPUJCzrusit, &QAction::triggered, this, &LendingPart::PMZAKPUJCzrusitClick);
    connect(UQzakpujc, &DataSet::AfterScroll, this, &LendingPart::UQzakpujcAfterScroll);
    connect(UQzakpujc, &DataSet::ViewReset, this, &LendingPart::UQzakpujcAfterScroll);
    UQzakpujcAfterScroll();
}

// The films lent or reserved, with their radio group; the menu and its selection items come with the
// catalogue views.
void LendingPart::CreateFilmLoanOverview() {
    SelectRows(db.DBGppf);
    RadioRow(db.TSppf, qobject_cast<QBoxLayout*>(db.TSppf->layout()), 0,
             {&RBppf_pujcene, &RBppf_rezervovane, &RBppf_vse},
             {"RBppf_pujcene", "RBppf_rezervovane", "RBppf_vse"}, QStringLiteral("Jen rezervované"));
    PageBar(db.TSppf, "ATBppf"); // above the radio group
    for (QRadioButton* b : {RBppf_pujcene, RBppf_rezervovane, RBppf_vse})
        connect(b, &QRadioButton::clicked, this,
                [this] { ApplyOverviewFilter(db.UQppf, ShowOf(RBppf_pujcene, RBppf_rezervovane)); });
    std::tie(PMPPFvratit, PMPPFzrusit) =
        CloseItemsFirst(db, db.PMppf, "PMPPFvratit", QStringLiteral("Vrátit film"), "PMPPFzrusit");
    connect(PMPPFvratit, &QAction::triggered, this, &LendingPart::PMPPFvratitClick);
    connect(PMPPFzrusit, &QAction::triggered, this, &LendingPart::PMPPFzrusitClick);
    connect(db.UQppf, &DataSet::AfterScroll, this, &LendingPart::UQppfAfterScroll);
    connect(db.UQppf, &DataSet::ViewReset, this, &LendingPart::UQppfAfterScroll);
    UQppfAfterScroll();
}

// The media lent or reserved, alike.
void LendingPart::CreateMediumLoanOverview() {
    SelectRows(db.DBGppz);
    RadioRow(db.TSppz, qobject_cast<QBoxLayout*>(db.TSppz->layout()), 0,
             {&RBppz_pujcene, &RBppz_rezervovane, &RBppz_vse},
             {"RBppz_pujcene", "RBppz_rezervovane", "RBppz_vse"}, QStringLiteral("Jen rezervované"));
    PageBar(db.TSppz, "ATBppz"); // above the radio group
    for (QRadioButton* b : {RBppz_pujcene, RBppz_rezervovane, RBppz_vse})
        connect(b, &QRadioButton::clicked, this,
                [this] { ApplyOverviewFilter(db.UQppz, ShowOf(RBppz_pujcene, RBppz_rezervovane)); });
    std::tie(PMPPZvratit, PMPPZzrusit) =
        CloseItemsFirst(db, db.PMppz, "PMPPZvratit", QStringLiteral("Vrátit médium"), "PMPPZzrusit");
    connect(PMPPZvratit, &QAction::triggered, this, &LendingPart::PMPPZvratitClick);
    connect(PMPPZzrusit, &QAction::triggered, this, &LendingPart::PMPPZzrusitClick);
    connect(db.UQppz, &DataSet::AfterScroll, this, &LendingPart::UQppzAfterScroll);
    connect(db.UQppz, &DataSet::ViewReset, this, &LendingPart::UQppzAfterScroll);
    UQppzAfterScroll();
}

// The loan histories of the contact, of the current film's medium and of the current medium, last in their
// lists' menus. An item that the list's own menu already has is used as it is.
void LendingPart::CreateLoanHistories() {
    auto history = [this](QMenu* menu, const char* name, const QString& caption, QTableView* grid) {
        if (auto* a = db.findChild<QAction*>(QString::fromLatin1(name))) return a;
        QAction* a = Item(&db, menu, name, caption);
        if (grid) {
            // Ctrl+H works while the list has the focus, not only while its menu is open.
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
            a->setShortcutContext(Qt::WidgetShortcut);
            grid->addAction(a);
        }
        return a;
    };
    PMZhistorie = history(db.PMzakaznik, "PMZhistorie", QStringLiteral("Historie výpůjček"), nullptr);
    PMFhistorie = history(db.PMfilm, "PMFhistorie", QStringLiteral("Historie půjčení"), db.DBGfilm);
    PMMhistorie = history(db.PMmedium, "PMMhistorie", QStringLiteral("Historie půjčení média"), db.DBGmedium);
    connect(PMZhistorie, &QAction::triggered, this, &LendingPart::PMZhistorieClick);
    connect(PMFhistorie, &QAction::triggered, this, &LendingPart::PMFhistorieClick);
    connect(PMMhistorie, &QAction::triggered, this, &LendingPart::PMMhistorieClick);
    PMZhistorie->setEnabled(false);
}

// The lending page and the contact list: the loans shown follow the page and the current contact.
void LendingPart::FollowLendingPage() {
    connect(db.PC, &QTabWidget::currentChanged, this, [this] {
        if (db.PC->currentWidget() == db.TSpujcovna) UQzakaznikAfterScroll();
    });
    connect(db.PCpujcovna, &QTabWidget::currentChanged, this, &LendingPart::PCpujcovnaChange);
    connect(db.UQzakaznik, &DataSet::AfterScroll, this, &LendingPart::UQzakaznikAfterScroll);
    connect(db.UQzakaznik, &DataSet::ViewReset, this, &LendingPart::UQzakaznikAfterScroll);
}

void LendingPart::PCpujcovnaChange() {
    QWidget* page = db.PCpujcovna->currentWidget();
    // The contact count belongs to the contact page only; left in the status bar it reads as a count of the
    // overview shown now.
    if (page != db.TSzakaznik) emit db.statusText(QString());
    if (page == db.TSppz) {
        db.OpenMediumLoansQuery();
        ApplyOverviewFilter(db.UQppz, ShowOf(RBppz_pujcene, RBppz_rezervovane));
    } else if (page == db.TSppf) {
        db.OpenFilmLoansQuery();
        ApplyOverviewFilter(db.UQppf, ShowOf(RBppf_pujcene, RBppf_rezervovane));
    } else if (page == db.TSstatistika && !StatisticsShown) {
        StatisticsShown = true;
        ShowTodayStatistics();
    } else if (page == db.TSzakaznik && db.PC->currentWidget() == db.TSpujcovna) {
        UQzakaznikAfterScroll();
    }
}

void LendingPart::RefreshContactLoans() {
    if (!db.UQzakaznik->IsOpen() || db.UQzakaznik->IsEmpty()) return;
    UQzakpujc->Close();
    UQzakpujc->SetSql(LoanOverviews::ContactLoansStatement(db.UQzakaznik->Text(QStringLiteral("id")),
                                                           ShowOf(RBzakpujcpujcene, RBzakpujcreserve)));
    if (UQzakpujc->Open()) db.BindGridColumns(db.DBGzakpujc);
}

void LendingPart::UQzakaznikAfterScroll() {
    if (db.BulkChangeRunning) return;
    const bool rows = HasRows(db.UQzakaznik);
    if (PMZhistorie) PMZhistorie->setEnabled(rows);
    if (db.PC->currentWidget() != db.TSpujcovna) return;
    RefreshContactLoans();
    if (db.PCpujcovna->currentWidget() == db.TSzakaznik) emit db.statusText(db.ListStatus(db.UQzakaznik));
}

void LendingPart::UQppfAfterScroll() {
    EnableByKind(db.UQppf, PMPPFvratit, PMPPFzrusit, SelectionOf(db, QStringLiteral("PMPPF")));
}

void LendingPart::UQppzAfterScroll() {
    EnableByKind(db.UQppz, PMPPZvratit, PMPPZzrusit, SelectionOf(db, QStringLiteral("PMPPZ")));
}

void LendingPart::UQzakpujcAfterScroll() {
    EnableByKind(UQzakpujc, PMZAKPUJCvratit, PMZAKPUJCzrusit, SelectionOf(db, QStringLiteral("PMZAKPUJC")));
}

void LendingPart::PMPPFvratitClick() {
    CloseItems(*this, db.UQppf, db.DBGppf, false);
    db.OpenFilmLoansQuery();
}

void LendingPart::PMPPFzrusitClick() {
    CloseItems(*this, db.UQppf, db.DBGppf, true);
    db.OpenFilmLoansQuery();
}

void LendingPart::PMPPZvratitClick() {
    CloseItems(*this, db.UQppz, db.DBGppz, false);
    db.OpenMediumLoansQuery();
}

void LendingPart::PMPPZzrusitClick() {
    CloseItems(*this, db.UQppz, db.DBGppz, true);
    db.OpenMediumLoansQuery();
}

void LendingPart::PMZAKPUJCvratitClick() {
    if (!HasRows(UQzakpujc)) return;
    CloseItems(*this, UQzakpujc, db.DBGzakpujc, false);
    // The contact list counts each contact's open items.
    db.UQzakaznik->Refresh();
    RefreshContactLoans();
}

void LendingPart::PMZAKPUJCzrusitClick() {
    if (!HasRows(UQzakpujc)) return;
    CloseItems(*this, UQzakpujc, db.DBGzakpujc, true);
    db.UQzakaznik->Refresh();
    RefreshContactLoans();
}

void LendingPart::PMZhistorieClick() {
    if (!HasRows(db.UQzakaznik)) return;
    TFzhistorie history(&db, *db.UniDatabase, db.Placements);
    history.ContactId = db.UQzakaznik->Text(QStringLiteral("id"));
    history.Execute();
}

void LendingPart::PMMhistorieClick() {
    // Without a current medium there is no history to show.
    if (!HasRows(db.UQmedium)) return;
    TFfhistorie history(&db, *db.UniDatabase, db.Placements);
    history.MediumId = db.UQmedium->Text(QStringLiteral("id"));
    history.Execute();
}

void LendingPart::PMFhistorieClick() {
    if (!HasRows(db.UQfilm)) return;
    TFfhistorie history(&db, *db.UniDatabase, db.Placements);
    history.MediumId = db.UQfilm->Text(QStringLiteral("medium_id"));
    history.Execute();
}

// The statistics page and its "F2 Dnes" come with the reports; until then the first visit shows nothing.
// The page opens on today's loans: its "F2 Dnes" is pressed once.
void LendingPart::ShowTodayStatistics() {
    if (auto* today = db.TSstatistika->findChild<QAbstractButton*>(QStringLiteral("SBSdnes"))) today->click();
}
