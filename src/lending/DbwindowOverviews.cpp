// The lending page of the database window: the current contact's loans under the contact list, the film and
// medium loan overviews with their radio filters, returning and cancelling from the three lists, and the
// loan histories of the contact, film and medium lists.
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "lending/Historie.h"
#include "lending/LendingGrid.h"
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

using LoanOverviews::Show;

namespace {
// A radio group above a list: "Jen půjčené", the reservations' caption, "Vše" (chosen at the start).
void RadioRow(QWidget* owner, QBoxLayout* into, int at, const std::array<QRadioButton**, 3>& buttons,
              const std::array<const char*, 3>& names, const QString& reservations) {
    // The owner must be a different widget for each group: Qt makes radio buttons with the same
    // parent exclude one another, so two groups under one parent would share a single choice.
    auto* row = new QHBoxLayout;
    // The order is fixed: captions, buttons and names are matched by index, and ShowOf is later
    // given the first two buttons. Index 2, "Vše", is the one checked below.
    const QString captions[] = {QStringLiteral("Jen půjčené"), reservations, QStringLiteral("Vše")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(captions[i], owner);
        b->setObjectName(QString::fromLatin1(names[size_t(i)]));
        row->addWidget(b);
        *buttons[size_t(i)] = b;
    }
    row->addStretch(1);
    (*buttons[2])->setChecked(true);
    // The layout given must be a real box layout, as it is used without a check. With position 0
    // the row lands above the list.
    into->insertLayout(at, row);
}

// The third button needs no test: whatever is neither loans nor reservations means everything.
// Missing buttons are accepted and also give Show::All.
Show ShowOf(const QRadioButton* loans, const QRadioButton* reservations) {
    if (loans && loans->isChecked()) return Show::Loans;
    if (reservations && reservations->isChecked()) return Show::Reservations;
    return Show::All;
}

// The order differs by direction. Switching off comes before the text is cleared, and a new text
// is set before switching on, so filtering is not turned on with the text of an earlier choice.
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
                  std::initializer_list<QAction*> selection) {
    // The selection actions may be null and are skipped then, but giveBack and cancel are used
    // unchecked, so both must be created before a list's handler first runs.
    const bool rows = HasRows(list);
    for (QAction* a : selection)
        if (a) a->setEnabled(rows);
    if (!rows) {
        giveBack->setEnabled(false);
        cancel->setEnabled(false);
        return;
    }
    // Exactly one of the two items is enabled for a row: rezervace 1 enables cancelling, and any
    // other value enables returning.
    const bool reservation = list->Int(QStringLiteral("rezervace")) == 1;
    cancel->setEnabled(reservation);
    giveBack->setEnabled(!reservation);
}

// Every chosen item of the right kind, once: several selected rows, or else the current row.
void CloseItems(TFdb& w, DataSet* list, QTableView* grid, bool reservations) {
    if (!HasRows(list)) return;
    QList<int> rows = LendingGrid::SelectedRows(grid);
    // A single selected row need not be the current one; the current record wins. With rows 2 and
    // 5 selected both are taken, with only row 2 selected the record at RecNo() is.
    if (rows.size() <= 1) rows = {list->RecNo()};
    // The items are collected as values before the first one is closed, so the loop below does not
    // read the list by row number while loans and reservations are being changed.
    const QList<LoanOverviews::Item> items =
        LoanOverviews::ItemsOf(*list, rows, reservations, Clock::Today());
    for (const LoanOverviews::Item& item : items) {
        if (reservations)
            w.CancelReservation(item.zid, item.mediumId, item.contactId, item.date, item.time, item.price);
        else
            w.ReturnMedium(item.zid, item.mediumId, item.contactId, item.date, item.time, item.price);
    }
}

// The owner and the menu are separate here: the items are children of the window, while the menu
// merely shows them. Without a before action the item is appended at the end.
QAction* Item(QObject* owner, QMenu* menu, const char* name, const QString& caption,
              QAction* before = nullptr) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, a);
    return a;
}
} // namespace

// The lists, pages and menus used here must already exist. The items are created before the lists'
// signals are connected, because the handlers use the return and cancel items at once.
void TFdb::CreateLoanOverviews() {
    UQzakpujc = new DataSet(this);
    UQzakpujc->setObjectName(QStringLiteral("UQzakpujc"));
    UQzakpujc->SetConnection(UniDatabase.get());
    DBGzakpujc->setModel(new DataSetModel(UQzakpujc, {}, DBGzakpujc));
    // Extended selection of whole rows lets CloseItems work on several loans in one go.
    for (QTableView* grid : {DBGzakpujc, DBGppf, DBGppz}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    LendingGrid::SortOnHeaderClick(DBGzakpujc, UQzakpujc, [this] { return UQzakpujc->IsOpen(); });

    // The contact's loans sit under the contact list with their radio group above them.
    if (auto* split = qobject_cast<QSplitter*>(DBGzakpujc->parentWidget())) {
        // A child of a splitter becomes one of its panes by itself; the addWidget call below then
        // moves the holder to the end. Adding the grid to the holder's layout takes it out of the
        // splitter, so the radio row and the list move as one pane.
        auto* holder = new QWidget(split);
        holder->setObjectName(QStringLiteral("Pzakpujc"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // Under the contacts, wherever the catalogue views have put the contact list's own holder.
        split->addWidget(holder);
        layout->addWidget(DBGzakpujc);
        RadioRow(holder, layout, 0, {&RBzakpujcpujcene, &RBzakpujcreserve, &RBzakpujcvse},
                 {"RBzakpujcpujcene", "RBzakpujcreserve", "RBzakpujcvse"}, QStringLiteral("Jen rezervovane"));
    }
    RadioRow(TSppf, qobject_cast<QBoxLayout*>(TSppf->layout()), 0,
             {&RBppf_pujcene, &RBppf_rezervovane, &RBppf_vse},
             {"RBppf_pujcene", "RBppf_rezervovane", "RBppf_vse"}, QStringLiteral("Jen rezervované"));
    RadioRow(TSppz, qobject_cast<QBoxLayout*>(TSppz->layout()), 0,
             {&RBppz_pujcene, &RBppz_rezervovane, &RBppz_vse},
             {"RBppz_pujcene", "RBppz_rezervovane", "RBppz_vse"}, QStringLiteral("Jen rezervované"));
    // The clicked signal comes from the user and not from setChecked, so the initial "Vše" starts
    // no query. The contact's loans are queried again for a new choice, while the two overviews
    // only change the filter on rows already read.
    for (QRadioButton* b : {RBzakpujcpujcene, RBzakpujcreserve, RBzakpujcvse})
        connect(b, &QRadioButton::clicked, this, &TFdb::RefreshContactLoans);
    for (QRadioButton* b : {RBppf_pujcene, RBppf_rezervovane, RBppf_vse})
        connect(b, &QRadioButton::clicked, this,
                [this] { ApplyOverviewFilter(UQppf, ShowOf(RBppf_pujcene, RBppf_rezervovane)); });
    for (QRadioButton* b : {RBppz_pujcene, RBppz_rezervovane, RBppz_vse})
        connect(b, &QRadioButton::clicked, this,
                [this] { ApplyOverviewFilter(UQppz, ShowOf(RBppz_pujcene, RBppz_rezervovane)); });

    // The popup items of the three lists. The overviews' menus and their selection items come with the
    // catalogue views; their return and cancel items go first.
    auto selection = [this](const QString& list) {
        return std::array<QAction*, 3>{
            findChild<QAction*>(list + QStringLiteral("vse"), Qt::FindDirectChildrenOnly),
            findChild<QAction*>(list + QStringLiteral("zvse"), Qt::FindDirectChildrenOnly),
            findChild<QAction*>(list + QStringLiteral("ivse"), Qt::FindDirectChildrenOnly)};
    };
    auto addSelection = [this, &selection](QMenu* menu, const QString& list, QTableView* grid,
                                           QAction* before) {
        static const char* const captions[] = {"Vybrat vše", "Zrušit výběr všech", "Invertovat výběr"};
        static void (*const runs[])(QTableView*) = {&LendingGrid::SelectAll, &LendingGrid::ClearSelection,
                                                    &LendingGrid::InvertSelection};
        // Captions, functions and found actions share one index, so the three orders must stay the
        // same: select all, clear, invert. A missing action is passed over without shifting the
        // others.
        const auto items = selection(list);
        for (int i = 0; i < 3; ++i) {
            QAction* a = items[size_t(i)];
            if (!a) continue;
            a->setText(QString::fromUtf8(captions[i]));
            menu->insertAction(before, a);
            auto run = runs[i];
            connect(a, &QAction::triggered, this, [grid, run] { run(grid); });
        }
        menu->insertSeparator(before);
    };
    // The former first item is remembered once and everything is inserted before it, which keeps
    // the order of the calls: return, cancel, separator, then the old items. In an empty menu the
    // value is null, and the inserts append instead.
    QAction* ppfFirst = PMppf->actions().value(0);
    PMPPFvratit = Item(this, PMppf, "PMPPFvratit", QStringLiteral("Vrátit film"), ppfFirst);
    PMPPFzrusit = Item(this, PMppf, "PMPPFzrusit", QStringLiteral("Zrušit rezervaci"), ppfFirst);
    PMppf->insertSeparator(ppfFirst);
    QAction* ppzFirst = PMppz->actions().value(0);
    PMPPZvratit = Item(this, PMppz, "PMPPZvratit", QStringLiteral("Vrátit médium"), ppzFirst);
    PMPPZzrusit = Item(this, PMppz, "PMPPZzrusit", QStringLiteral("Zrušit rezervaci"), ppzFirst);
    PMppz->insertSeparator(ppzFirst);

    PMzakpujc = new QMenu(this);
    PMzakpujc->setObjectName(QStringLiteral("PMzakpujc"));
    DBGzakpujc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGzakpujc, &QWidget::customContextMenuRequested, PMzakpujc,
            [this](const QPoint& at) { PMzakpujc->popup(DBGzakpujc->viewport()->mapToGlobal(at)); });
    PMZAKPUJCvratit = Item(this, PMzakpujc, "PMZAKPUJCvratit", QStringLiteral("Vrátit film"));
    PMZAKPUJCzrusit = Item(this, PMzakpujc, "PMZAKPUJCzrusit", QStringLiteral("Zrušit rezervaci"));
    PMzakpujc->addSeparator();
    addSelection(PMzakpujc, QStringLiteral("PMZAKPUJC"), DBGzakpujc, nullptr);
    connect(Item(this, PMzakpujc, "Nastavenpehledu4", QStringLiteral("Nastavení přehledu")),
            &QAction::triggered, this, [this] {
                Catalogue->ChooseGridColumns(DBGzakpujc, QString());
                GridLayoutChanged[GZakpujc] = true;
            });
    QMenu* widths = PMzakpujc->addMenu(QStringLiteral("Automaticky upravit šířku sloupců"));
    const std::pair<const char*, const char*> fits[] = {{"PMPodlenzvusloupc9", "Podle názvu sloupců"},
                                                        {"PMPodleobsahu9", "Podle obsahu"},
                                                        {"PMPodleobojho1", "Podle obojího"}};
    // The index is also the mode handed to FitGridColumns, so the order of the fits array is part
    // of its meaning: 0 for the column names, 1 for the contents, 2 for both.
    for (int mode = 0; mode < 3; ++mode)
        connect(Item(this, widths, fits[mode].first, QString::fromUtf8(fits[mode].second)),
                &QAction::triggered, this, [this, mode] { Catalogue->FitGridColumns(GZakpujc, mode); });
    connect(Item(this, PMzakpujc, "PMPPZnastavfont1", QStringLiteral("Nastavení fontu")), &QAction::triggered,
            this, [this] { Catalogue->ChooseGridFont(DBGzakpujc); });

    connect(PMPPFvratit, &QAction::triggered, this, &TFdb::PMPPFvratitClick);
    connect(PMPPFzrusit, &QAction::triggered, this, &TFdb::PMPPFzrusitClick);
    connect(PMPPZvratit, &QAction::triggered, this, &TFdb::PMPPZvratitClick);
    connect(PMPPZzrusit, &QAction::triggered, this, &TFdb::PMPPZzrusitClick);
    connect(PMZAKPUJCvratit, &QAction::triggered, this, &TFdb::PMZAKPUJCvratitClick);
    connect(PMZAKPUJCzrusit, &QAction::triggered, this, &TFdb::PMZAKPUJCzrusitClick);

    // The loan histories of the contact and of the current film's medium (the medium list's comes with its
    // context commands). An item that the list's own menu already has is used as it is.
    auto history = [this](QMenu* menu, const char* name, const QString& caption, QTableView* grid) {
        // An existing item gets neither a shortcut nor a new place from here; only its triggered
        // signal is connected further down.
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) return a;
        QAction* a = Item(this, menu, name, caption);
        if (grid) {
            // Ctrl+H works while the list has the focus, not only while its menu is open.
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
            // This context needs the action on the grid itself, hence addAction. The narrow scope
            // also lets another list use Ctrl+H without the two becoming ambiguous.
            a->setShortcutContext(Qt::WidgetShortcut);
            grid->addAction(a);
        }
        return a;
    };
    PMZhistorie = history(PMzakaznik, "PMZhistorie", QStringLiteral("Historie výpůjček"), nullptr);
    PMFhistorie = history(PMfilm, "PMFhistorie", QStringLiteral("Historie půjčení"), DBGfilm);
    connect(PMZhistorie, &QAction::triggered, this, &TFdb::PMZhistorieClick);
    connect(PMFhistorie, &QAction::triggered, this, &TFdb::PMFhistorieClick);

    // While the lending page is hidden, UQzakaznikAfterScroll does not query the loans. Showing
    // the page calls it once, to catch up with the contact that is current by then.
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (PC->currentWidget() == TSpujcovna) UQzakaznikAfterScroll();
    });
    connect(PCpujcovna, &QTabWidget::currentChanged, this, &TFdb::PCpujcovnaChange);
    connect(UQzakaznik, &DataSet::AfterScroll, this, &TFdb::UQzakaznikAfterScroll);
    connect(UQzakaznik, &DataSet::ViewReset, this, &TFdb::UQzakaznikAfterScroll);
    // A reset can change the current row without a scroll, so both signals lead to the same
    // handler.
    for (auto [list, handler] :
         {std::pair{UQppf, &TFdb::UQppfAfterScroll}, std::pair{UQppz, &TFdb::UQppzAfterScroll},
          std::pair{UQzakpujc, &TFdb::UQzakpujcAfterScroll}}) {
        connect(list, &DataSet::AfterScroll, this, handler);
        connect(list, &DataSet::ViewReset, this, handler);
    }
    // The lists may send no signal for some time, so the items get their first state here.
    // PMZhistorie stays off until the contact list reports a row.
    UQppfAfterScroll();
    UQppzAfterScroll();
    UQzakpujcAfterScroll();
    PMZhistorie->setEnabled(false);
}

void TFdb::PCpujcovnaChange() {
    // The loan overviews are read anew on each visit, so loans made on other pages show up. The
    // filter is then set from the radio buttons, which keep the user's choice between visits.
    QWidget* page = PCpujcovna->currentWidget();
    if (page == TSppz) {
        OpenMediumLoansQuery();
        ApplyOverviewFilter(UQppz, ShowOf(RBppz_pujcene, RBppz_rezervovane));
    } else if (page == TSppf) {
        OpenFilmLoansQuery();
        ApplyOverviewFilter(UQppf, ShowOf(RBppf_pujcene, RBppf_rezervovane));
    } else if (page == TSstatistika && !StatisticsShown) {
        // The flag is set before the call and limits it to the first visit.
        StatisticsShown = true;
        ShowTodayStatistics();
    } else if (page == TSzakaznik && PC->currentWidget() == TSpujcovna) {
        UQzakaznikAfterScroll();
    }
}

void TFdb::RefreshContactLoans() {
    // The statement is built from the current contact's id, so a row must be there to read it
    // from.
    if (!UQzakaznik->IsOpen() || UQzakaznik->IsEmpty()) return;
    UQzakpujc->Close();
    UQzakpujc->SetSql(LoanOverviews::ContactLoansStatement(UQzakaznik->Text(QStringLiteral("id")),
                                                           ShowOf(RBzakpujcpujcene, RBzakpujcreserve)));
    // The columns are bound after the query has opened, and not at all if it failed.
    if (UQzakpujc->Open()) BindGridColumns(DBGzakpujc);
}

void TFdb::UQzakaznikAfterScroll() {
    // During a bulk change the current row moves many times; leaving here avoids a loan query for
    // each step.
    if (BulkChangeRunning) return;
    const bool rows = HasRows(UQzakaznik);
    // The history item is updated before the page check because it sits in the contact list's
    // menu, and its state must be right even when the loans are not queried.
    if (PMZhistorie) PMZhistorie->setEnabled(rows);
    if (PC->currentWidget() != TSpujcovna) return;
    RefreshContactLoans();
    // The count is announced only with the contact tab in front, so scrolling does not overwrite
    // the status text while one of the other lending tabs is shown.
    if (PCpujcovna->currentWidget() == TSzakaznik)
        emit statusText(QStringLiteral("Počet zobrazených kontaktů: <b>") +
                        QString::number(UQzakaznik->IsOpen() ? UQzakaznik->RecordCount() : 0) +
                        QStringLiteral("</b>"));
}

// The selection actions are looked up by name at each call and may be missing; EnableByKind skips
// the null ones.
void TFdb::UQppfAfterScroll() {
    EnableByKind(UQppf, PMPPFvratit, PMPPFzrusit,
                 {findChild<QAction*>(QStringLiteral("PMPPFvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMPPFzvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMPPFivse"), Qt::FindDirectChildrenOnly)});
}

void TFdb::UQppzAfterScroll() {
    EnableByKind(UQppz, PMPPZvratit, PMPPZzrusit,
                 {findChild<QAction*>(QStringLiteral("PMPPZvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMPPZzvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMPPZivse"), Qt::FindDirectChildrenOnly)});
}

void TFdb::UQzakpujcAfterScroll() {
    EnableByKind(UQzakpujc, PMZAKPUJCvratit, PMZAKPUJCzrusit,
                 {findChild<QAction*>(QStringLiteral("PMZAKPUJCvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMZAKPUJCzvse"), Qt::FindDirectChildrenOnly),
                  findChild<QAction*>(QStringLiteral("PMZAKPUJCivse"), Qt::FindDirectChildrenOnly)});
}

// The last argument of CloseItems picks the kind: false returns loans, true cancels reservations.
// In a mixed selection the items of the other kind are left alone. The query is opened again so
// that the closed items' new state is read.
void TFdb::PMPPFvratitClick() {
    CloseItems(*this, UQppf, DBGppf, false);
    OpenFilmLoansQuery();
}

void TFdb::PMPPFzrusitClick() {
    CloseItems(*this, UQppf, DBGppf, true);
    OpenFilmLoansQuery();
}

void TFdb::PMPPZvratitClick() {
    CloseItems(*this, UQppz, DBGppz, false);
    OpenMediumLoansQuery();
}

void TFdb::PMPPZzrusitClick() {
    CloseItems(*this, UQppz, DBGppz, true);
    OpenMediumLoansQuery();
}

void TFdb::PMZAKPUJCvratitClick() {
    // CloseItems would do nothing on an empty list, but the check is needed here too: without it
    // the contact list would be refreshed for nothing.
    if (!HasRows(UQzakpujc)) return;
    CloseItems(*this, UQzakpujc, DBGzakpujc, false);
    // The contact list counts each contact's open items.
    UQzakaznik->Refresh();
    RefreshContactLoans();
}

void TFdb::PMZAKPUJCzrusitClick() {
    if (!HasRows(UQzakpujc)) return;
    CloseItems(*this, UQzakpujc, DBGzakpujc, true);
    // As after a return, the contact list is refreshed first and the loans second, so the loans
    // are queried for the contact that is current after the refresh.
    UQzakaznik->Refresh();
    RefreshContactLoans();
}

void TFdb::PMZhistorieClick() {
    if (!HasRows(UQzakaznik)) return;
    TFzhistorie history(this, *UniDatabase, Placements);
    // The dialog learns whose history to show from this field, so it must be set before Execute.
    history.ContactId = UQzakaznik->Text(QStringLiteral("id"));
    history.Execute();
}

void TFdb::PMFhistorieClick() {
    if (!HasRows(UQfilm)) return;
    TFfhistorie history(this, *UniDatabase, Placements);
    // A film's history is that of its medium: the dialog gets medium_id from the film row, not the
    // film's own id.
    history.MediumId = UQfilm->Text(QStringLiteral("medium_id"));
    history.Execute();
}

// The statistics page and its "F2 Dnes" come with the reports; until then the first visit shows nothing.
void TFdb::ShowTodayStatistics() {}
