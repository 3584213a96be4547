/*
 * Shows the overdue loans in a grid and returns the current one or all of them. Execute is the way
 * in: FormShow reads the list and then sets up the columns, the modal loop runs, and
 * FormCloseQuery saves a changed layout. Both return buttons turn rows into items and hand them to
 * ReturnItems, which reads the list again and sets Returned for SBzpetClick. While loadingLayout_
 * is above zero, column changes come from the code itself and do not count as the user's.
 */
#include "lending/Vypdnu.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "db/GridLayouts.h"
#include "lending/LendingGrid.h"
#include "lending/LendingPart.h"
#include "lending/LoanOverviews.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "settings/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kLayoutPrefix = QStringLiteral("40_");
const QString kPlacementPath = QStringLiteral("Fvypdnu\\");

// Push buttons in a QDialog are auto-default unless told otherwise, so without
// setAutoDefault(false) the Enter key could press one and return a loan unasked.
QPushButton* NewButton(QWidget* owner, const char* name, const QString& caption, int icon) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    IconSets::SetImageIndex(b, icon);
    return b;
}
} // namespace

TFvypdnu::TFvypdnu(QWidget* parent, TFdb& db, const TMyAppConfig* config)
    : QDialog(parent), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fvypdnu"));
    setWindowTitle(QStringLiteral("Filmy, které nebyly vráceny včas"));
    UQppf = new DataSet(this);
    UQppf->setObjectName(QStringLiteral("UQppf"));
    UQppf->SetConnection(db.UniDatabase.get());

    DBGppf = new QTableView(this);
    DBGppf->setObjectName(QStringLiteral("DBGppf"));
    DBGppf->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGppf->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGppf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Captions hold Czech letters and are decoded as UTF-8; the field names are plain ASCII, for
    // which Latin-1 is enough.
    auto col = [](const char* field, const char* caption, int type = 0) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
    };
    // A view does not own its model, so the grid is also passed as the parent that deletes it.
    DBGppf->setModel(new DataSetModel(
        UQppf,
        {col("datum_pujcky", "Datum půjčky", 3), col("cas_pujcky", "Čas půjčky"), col("nazev", "Název"),
         col("original_nazev", "Původní název"), col("jmeno", "Jméno"), col("prijmeni", "Příjmení")},
        DBGppf));
    FollowCurrentRow(DBGppf, UQppf);
    LendingGrid::SortOnHeaderClick(DBGppf, UQppf);
    QHeaderView* header = DBGppf->horizontalHeader();
    // Qt sends these header signals for resizing done by code too, hence the test of
    // loadingLayout_ in both handlers.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (loadingLayout_ == 0) LayoutChanged = true;
    });
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (loadingLayout_ == 0) LayoutChanged = true;
    });

    SBvratit = NewButton(this, "SBvratit", QStringLiteral("Vrátit"), IconIndex::Ok);
    SBvratitvse = NewButton(this, "SBvratitvse", QStringLiteral("Vrátit vše"), IconIndex::Ok);
    SBzpet = NewButton(this, "SBzpet", QStringLiteral("Zpět"), IconIndex::Cancel);
    connect(SBvratit, &QPushButton::clicked, this, &TFvypdnu::SBvratitClick);
    connect(SBvratitvse, &QPushButton::clicked, this, &TFvypdnu::SBvratitvseClick);
    connect(SBzpet, &QPushButton::clicked, this, &TFvypdnu::SBzpetClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBvratit);
    buttons->addWidget(SBvratitvse);
    buttons->addStretch(1);
    buttons->addWidget(SBzpet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGppf, 1);
    layout->addLayout(buttons);
    resize(760, 420);
    ApplyFormIcons(this);
}

int TFvypdnu::Execute() {
    // The window has its size before its columns are fitted into it.
    if (DbWindow->Placements) DbWindow->Placements->RestorePlacement(kPlacementPath, this);
    FormShow();
    const int result = Ui::RunModal(*this);
    // Runs after the modal loop has ended, so the layout is saved whichever way the window was
    // closed.
    FormCloseQuery();
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(kPlacementPath, this);
    return result;
}

void TFvypdnu::FormShow() {
    LoadOverdueLoans();
    // A counter rather than a flag, so that nested loading sections would not end the suppression
    // early.
    ++loadingLayout_;
    std::vector<int> unsaved;
    if (config_) unsaved = GridLayouts::Load(DBGppf, kLayoutPrefix, *config_);
    --loadingLayout_;
    LayoutChanged = false;
    DbWindow->Catalogue->ApplyGridLook(DBGppf);
    // Columns without a saved width take the room of their captions and first rows, in the grid's look. A
    // fit is no change of the user's: it is not saved, and the next opening fits again.
    if (!config_ || !unsaved.empty()) {
        ++loadingLayout_;
        // The dialog is not shown yet, so pending layout work is done now; otherwise the columns
        // would be fitted to a grid that has not got its real width.
        if (layout()) layout()->activate();
        FitColumnsToContents(DBGppf, unsaved);
        --loadingLayout_;
    }
}

// The limit counts back from today: with the default of 7 days, on 20 March a loan of 13 March is
// listed and one of 14 March is not. The statement is built anew at each call, so a reload also
// follows a change of date.
bool TFvypdnu::LoadOverdueLoans() {
    UQppf->Close();
    UQppf->SetSql(LoanOverviews::OverdueStatement(Clock::Today(), config_ ? config_->OverdueDays : 7));
    return UQppf->Open();
}

void TFvypdnu::SBvratitClick() {
    if (!HasRows(UQppf)) return;
    ReturnItems(LoanOverviews::ItemsOf(*UQppf, {UQppf->RecNo()}, false, Clock::Today()));
}

// A loan stands in as many rows as its medium has films; it is returned once.
void TFvypdnu::SBvratitvseClick() {
    if (!HasRows(UQppf)) return;
    // Rows count from 0, as RecNo does in SBvratitClick: four records give 0, 1, 2, 3.
    QList<int> rows;
    for (int row = 0; row < UQppf->RecordCount(); ++row)
        rows << row;
    ReturnItems(LoanOverviews::ItemsOf(*UQppf, rows, false, Clock::Today()));
}

// A return that fails is said once, with the database's words, as the other return paths do.
void TFvypdnu::ReturnItems(const QList<LoanOverviews::Item>& items) {
    QString failure;
    // ReturnMedium must stand first in the condition: with failure.isEmpty() before it, the first
    // failure would stop the remaining items from being tried. If the second and third of three
    // items fail, all three are attempted and the text of the second is kept.
    for (const LoanOverviews::Item& item : items)
        if (DbWindow->Lending->ReturnMedium(item.zid, item.mediumId, item.contactId, item.date, item.time,
                                            item.price) == 2 &&
            failure.isEmpty())
            failure = DbWindow->Lending->LoanError;
    // Reloaded even after a failure, since other items of the same run may have been returned. The
    // message comes last, over a list that is already current.
    LoadOverdueLoans();
    Returned = true;
    if (!failure.isEmpty()) Ui::Message(this, failure, MessageText(1), Ui::Icon::Warning);
}

void TFvypdnu::SBzpetClick() {
    if (Returned) DbWindow->OpenAllTables(false);
    reject();
}

void TFvypdnu::FormCloseQuery() {
    // Clearing the flag afterwards makes a second call without new column changes save nothing.
    if (LayoutChanged && config_) GridLayouts::Save(DBGppf, kLayoutPrefix, *config_);
    LayoutChanged = false;
}
