/*
 * Lets the user pick a contact for one medium and makes the loan at once, reporting the outcome
 * itself. MediumId and Price have to be set before saving. The grid shows the database window's
 * shared contact list, so the row, filter and sort order chosen here act on that list. The letter
 * bar, the quick search and the filter group all write its single filter, so the last one used
 * replaces the others. Grid row and list row follow each other, with syncing_ stopping the echo.
 */
#include "lending/Vyberzak.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "lending/ContactActions.h"
#include "lending/LendingGrid.h"
#include "lending/LendingPart.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The position in this list is the grid's column number, and DBGvzakSortColumn sorts by the field
// found there. Each entry must therefore name a field that the list can be sorted by.
std::vector<GridColumn> PickerColumns() {
    auto c = [](const char* field, const char* caption, int type) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
    };
    return {c("id", "Id", 1),
            c("aktpujc", "Půjčeno médií", 1),
            c("aktreserve", "Rezervováno médií", 1),
            c("datum", "Datum", 3),
            c("carovy_kod", "Čárový kód", 0),
            c("jmeno", "Jméno", 0),
            c("prijmeni", "Příjmení", 0),
            c("ulice", "Ulice", 0),
            c("obec", "Obec", 0),
            c("psc", "PSČ", 0),
            c("email", "Email", 0),
            c("icq", "ICQ", 0),
            c("telefon", "Telefon", 0),
            c("stat", "Půjčeno v období", 1),
            c("cstat", "Celkově půjčeno", 1),
            c("datum_editace", "Datum editace", 3),
            c("ok", "Spolehlivý", 2),
            c("sleva", "Sleva", 1),
            c("novinky", "Novinky", 2)};
}

// The tool-bar actions carry their key only in the caption, and this extra action supplies the
// shortcut. It passes the key on only while the target is enabled, so F9 does nothing until a
// filter has enabled SBZdefiltr.
QAction* HiddenKey(QWidget* owner, const char* name, Qt::Key key, QAction* target) {
    auto* a = new QAction(owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    // A shortcut works only for an action that has been added to a widget.
    owner->addAction(a);
    QObject::connect(a, &QAction::triggered, target, [target] {
        if (target->isEnabled()) target->trigger();
    });
    return a;
}
} // namespace

TFvyberzak::TFvyberzak(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fvyberzak"));
    setWindowTitle(QStringLiteral("Přehled kontaktů"));
    setMinimumSize(784, 451);
    auto* layout = new QVBoxLayout(this);

    ATBzakaznik = new QToolBar(QStringLiteral("Kontakty - menu"), this);
    ATBzakaznik->setObjectName(QStringLiteral("ATBzakaznik"));
    auto tool = [](QToolBar* bar, const char* name, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SBaddzakaznik = tool(ATBzakaznik, "SBaddzakaznik", QStringLiteral("F5 Přidat"));
    SBeditujzakaznik = tool(ATBzakaznik, "SBeditujzakaznik", QStringLiteral("F4 Editovat"));
    SBsmazzakaznik = tool(ATBzakaznik, "SBsmazzakaznik", QStringLiteral("Smazat"));
    connect(SBaddzakaznik, &QAction::triggered, this, &TFvyberzak::SBaddzakaznikClick);
    connect(SBeditujzakaznik, &QAction::triggered, this, &TFvyberzak::SBeditujzakaznikClick);
    connect(SBsmazzakaznik, &QAction::triggered, this, &TFvyberzak::SBsmazzakaznikClick);
    layout->addWidget(ATBzakaznik);

    ATBpismena = new QToolBar(QStringLiteral("Kontakty - lišta přehledu"), this);
    ATBpismena->setObjectName(QStringLiteral("ATBpismena"));
    auto* letters = new QActionGroup(this);
    letters->setExclusive(true);
    QStringList captions;
    for (char c = 'A'; c <= 'H'; ++c)
        captions << QString(QLatin1Char(c));
    captions << QStringLiteral("CH");
    for (char c = 'I'; c <= 'Z'; ++c)
        captions << QString(QLatin1Char(c));
    captions << QStringLiteral("#");
    for (char c = '0'; c <= '9'; ++c)
        captions << QString(QLatin1Char(c));
    for (const QString& caption : captions) {
        QAction* a = ATBpismena->addAction(caption);
        // The object name is built from the caption, with "Hash" written for the # sign: "CH"
        // gives TBPismenaZCH and "#" gives TBPismenaZHash.
        a->setObjectName(QStringLiteral("TBPismenaZ") +
                         (caption == QStringLiteral("#") ? QStringLiteral("Hash") : caption));
        a->setCheckable(true);
        // The tag remembers whether the button's filter was switched on, 0 meaning off. The
        // checked state cannot tell this, because a click on the checked button of an exclusive
        // group leaves it checked.
        a->setProperty("tag", 0);
        letters->addAction(a);
        LetterButtons << a;
        connect(a, &QAction::triggered, this, [this, a] { AdvToolBarButton2Click(a); });
    }
    TBPismenaZVse = ATBpismena->addAction(QStringLiteral("Vše"));
    TBPismenaZVse->setObjectName(QStringLiteral("TBPismenaZVse"));
    TBPismenaZVse->setCheckable(true);
    letters->addAction(TBPismenaZVse);
    TBPismenaZVse->setChecked(true);
    layout->addWidget(ATBpismena);

    ATBfiltr = new QToolBar(QStringLiteral("Filtr kolekcí"), this);
    ATBfiltr->setObjectName(QStringLiteral("ATBfiltr"));
    SBhledejzakaznik = tool(ATBfiltr, "SBhledejzakaznik", QStringLiteral("F10"));
    Ehledejzakaznik = new QLineEdit(ATBfiltr);
    Ehledejzakaznik->setObjectName(QStringLiteral("Ehledejzakaznik"));
    ATBfiltr->addWidget(Ehledejzakaznik);
    ATBfiltr->addSeparator();
    SBZdefiltr = tool(ATBfiltr, "SBZdefiltr", QStringLiteral("F9 Deaktivuj filtr"));
    CheckFZprijmeni = new QCheckBox(QStringLiteral("Příjmení"), ATBfiltr);
    CheckFZprijmeni->setObjectName(QStringLiteral("CheckFZprijmeni"));
    ATBfiltr->addWidget(CheckFZprijmeni);
    EFZprijmeni = new QLineEdit(ATBfiltr);
    EFZprijmeni->setObjectName(QStringLiteral("EFZprijmeni"));
    ATBfiltr->addWidget(EFZprijmeni);
    CheckFZckod = new QCheckBox(QStringLiteral("Čárový kód"), ATBfiltr);
    CheckFZckod->setObjectName(QStringLiteral("CheckFZckod"));
    ATBfiltr->addWidget(CheckFZckod);
    EFZckod = new QLineEdit(ATBfiltr);
    EFZckod->setObjectName(QStringLiteral("EFZckod"));
    ATBfiltr->addWidget(EFZckod);
    // Both clearing actions start disabled and are enabled once there is a search or a filter to
    // clear.
    SBhledejzakaznik->setEnabled(false);
    SBZdefiltr->setEnabled(false);
    connect(SBhledejzakaznik, &QAction::triggered, this, &TFvyberzak::SBhledejzakaznikClick);
    connect(SBZdefiltr, &QAction::triggered, this, &TFvyberzak::SBZdefiltrClick);
    connect(Ehledejzakaznik, &QLineEdit::textChanged, this, &TFvyberzak::EhledejzakaznikChange);
    connect(EFZprijmeni, &QLineEdit::textChanged, this, &TFvyberzak::EFZprijmeniChange);
    connect(EFZckod, &QLineEdit::textChanged, this, &TFvyberzak::EFZckodChange);
    // The clicked signal comes from the user's clicks and not from setChecked, so ticking the box
    // from EFZckodChange does not build the filter a second time.
    connect(CheckFZckod, &QCheckBox::clicked, this, &TFvyberzak::CheckFZckodClick);
    layout->addWidget(ATBfiltr);

    DataSet* list = db.UQzakaznik;
    DBGvzak = new QTableView(this);
    DBGvzak->setObjectName(QStringLiteral("DBGvzak"));
    DBGvzak->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGvzak->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGvzak->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGvzak->verticalHeader()->hide();
    DBGvzak->setModel(new DataSetModel(list, PickerColumns(), DBGvzak));
    // An empty colour is passed when state colours are switched off in the settings.
    LendingGrid::ColourRows(DBGvzak, list, config.ContactList,
                            config.ContactList.UseStateColours ? config.ContactReliableColour : QString());
    QHeaderView* header = DBGvzak->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 shows no sort arrow until the first header click.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &TFvyberzak::DBGvzakSortColumn);
    // The grid's current row and the list's current row are one.
    connect(DBGvzak->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, list](const QModelIndex& current) {
                // Leaves when the change came from SyncGridToList, when there is no current row,
                // or when the list already stands on it. Otherwise syncing_ is held during MoveTo,
                // whose scroll signal would lead straight back into the grid.
                if (syncing_ || !current.isValid() || current.row() == list->RecNo()) return;
                syncing_ = true;
                list->MoveTo(current.row());
                syncing_ = false;
            });
    connect(list, &DataSet::AfterScroll, this, &TFvyberzak::SyncGridToList);
    connect(list, &DataSet::ViewReset, this, &TFvyberzak::SyncGridToList);
    connect(DBGvzak, &QAbstractItemView::doubleClicked, this, &TFvyberzak::SBsaveClick);
    layout->addWidget(DBGvzak, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    SBsave = new QPushButton(QStringLiteral("F2 Půjčit vybranemu kontaktu"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    // Enter in one of the search fields presses this button, and so makes the loan for the current
    // contact.
    SBsave->setDefault(true);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    // Without this, Storno would take over the Enter key as soon as it had the focus.
    SBstorno->setAutoDefault(false);
    connect(SBsave, &QPushButton::clicked, this, &TFvyberzak::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    auto* f2 = new QAction(this);
    f2->setObjectName(QStringLiteral("f21"));
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 goes through the button's click, so it follows the same path as the mouse.
    connect(f2, &QAction::triggered, SBsave, &QPushButton::click);
    addAction(f2);
    HiddenKey(this, "f51", Qt::Key_F5, SBaddzakaznik);
    HiddenKey(this, "f41", Qt::Key_F4, SBeditujzakaznik);
    HiddenKey(this, "f101", Qt::Key_F10, SBhledejzakaznik);
    HiddenKey(this, "f91", Qt::Key_F9, SBZdefiltr);

    // The pictures of the chosen icon set: the buttons take the window lists, the two command bars the
    // tool-bar lists. The captions carry the keys, so the pictures go beside them.
    IconSets::SetImageIndex(SBsave, IconIndex::Loan);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    IconSets::SetImageIndex(SBaddzakaznik, IconIndex::Add);
    IconSets::SetImageIndex(SBeditujzakaznik, IconIndex::Edit);
    IconSets::SetImageIndex(SBsmazzakaznik, IconIndex::Delete);
    IconSets::SetImageIndex(SBhledejzakaznik, IconIndex::Find);
    IconSets::SetImageIndex(SBZdefiltr, IconIndex::ClearFilter);
    ApplyFormIcons(this);
    for (QToolBar* bar : {ATBzakaznik, ATBfiltr}) {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        IconSets::ApplyDockImages(bar);
    }
}

int TFvyberzak::Execute() {
    FormShow();
    // The stored place is restored before the modal run starts, and only if a placement store
    // exists.
    if (DbWindow->Placements) DbWindow->Placements->RestorePlacement(QStringLiteral("Fvyberzak\\"), this);
    return Ui::RunModal(*this);
}

// Accepting, rejecting and closing by the window frame all come through here, so the place is kept
// on each way out. It is stored before the base call hides the window.
void TFvyberzak::done(int result) {
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(QStringLiteral("Fvyberzak\\"), this);
    QDialog::done(result);
}

// Changed is cleared for each run, and the columns are sized after the grid look is applied. The
// last call puts the grid on the row where the shared list already stands.
void TFvyberzak::FormShow() {
    Changed = false;
    if (DbWindow->Catalogue) DbWindow->Catalogue->ApplyGridLook(DBGvzak);
    DBGvzak->resizeColumnsToContents();
    SyncGridToList();
}

// Moves the grid's current row to the list's row. A negative RecNo means there is no row, and the
// grid is left as it is.
void TFvyberzak::SyncGridToList() {
    if (syncing_) return;
    const int row = DbWindow->UQzakaznik->RecNo();
    syncing_ = true;
    if (row >= 0)
        DBGvzak->selectionModel()->setCurrentIndex(DBGvzak->model()->index(row, 0),
                                                   QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

// Reads the medium afresh from the database, then lends it to the contact on the list's current
// row. Without an open list holding at least one row it does nothing and the dialog stays open.
void TFvyberzak::SBsaveClick() {
    TFdb& db = *DbWindow;
    DataSet* list = db.UQzakaznik;
    if (!list->IsOpen() || list->IsEmpty()) return;
    // The id goes into the statement bare, so only a whole number is taken.
    bool whole = false;
    MediumId.toLongLong(&whole);
    // Stays 0 when MediumId is not a whole number, the query fails or no such medium exists, so
    // all of these end in the same refusal as a medium with ks at 0.
    int pieces = 0;
    QString number;
    if (whole && db.OpenQuery(db.UQdotaz, QStringLiteral("select * from medium where id=") + MediumId) &&
        !db.UQdotaz->IsEmpty()) {
        pieces = int(db.UQdotaz->Int(QStringLiteral("ks")));
        number = db.UQdotaz->Text(QStringLiteral("cislo"));
    }
    // UQdotaz belongs to the database window and is shared, so it is closed before the lending
    // part is called. The number needed for the message is already copied.
    db.UQdotaz->Close();
    if (pieces == 0) {
        Ui::Message(this, MessageText(107), MessageText(20), Ui::Icon::Information);
        reject();
        return;
    }
    const int result = db.Lending->LendMedium(MediumId, list->Text(QStringLiteral("id")), Price);
    if (result == 0) {
        Ui::Message(this, MessageText(65) + QLatin1Char(' ') + number + QLatin1Char(' ') + MessageText(66),
                    MessageText(20), Ui::Icon::Information);
        // Set before accept(), which ends the modal run.
        Changed = true;
        accept();
        return;
    }
    // A loan that the database refused is said, not passed over as a declined question.
    if (result == 3) Ui::Message(this, db.Lending->LoanError, MessageText(1), Ui::Icon::Warning);
    reject();
}

// With edit false a new contact is added, with true the current one is edited. The grid is then
// set to whatever row the list stands on.
void TFvyberzak::EditContact(bool edit) {
    ContactActions::EditContact(this, *DbWindow, &config_, edit);
    SyncGridToList();
}

void TFvyberzak::SBaddzakaznikClick() {
    EditContact(false);
}

void TFvyberzak::SBeditujzakaznikClick() {
    DataSet* list = DbWindow->UQzakaznik;
    // Editing needs a current contact, so an empty or closed list is left alone; adding needs
    // none.
    if (list->IsOpen() && !list->IsEmpty()) EditContact(true);
}

void TFvyberzak::SBsmazzakaznikClick() {
    // The grid is passed along because it holds the selection of several rows, while the list
    // knows only its current row.
    ContactActions::DeleteContacts(this, *DbWindow, DBGvzak, QStringLiteral(" více kontaktů zaráz? ("));
    SyncGridToList();
}

// The first click on "B" finds tag 0, sets it to 1 and filters by B. A second click finds 1, sets
// it back to 0 and switches filtering off.
void TFvyberzak::AdvToolBarButton2Click(QAction* button) {
    DataSet* list = DbWindow->UQzakaznik;
    // A button stays "pressed" until it is clicked again, even after another letter was chosen.
    if (button->property("tag").toInt() != 0) {
        button->setProperty("tag", 0);
        // Checking this action unchecks the letter, since both are in one exclusive group. It does
        // not emit triggered, so no handler runs.
        TBPismenaZVse->setChecked(true);
        list->SetFiltered(false);
        return;
    }
    button->setProperty("tag", 1);
    // The caption itself is the filter's input, so renaming a button changes what it finds.
    list->SetFilter(ContactActions::LetterFilter(button->text()));
    list->SetFiltered(true);
}

// Runs at each keystroke. The clearing action is enabled exactly while the field holds text, and
// emptying the field by hand has the same effect as clicking it.
void TFvyberzak::EhledejzakaznikChange(const QString& text) {
    DataSet* list = DbWindow->UQzakaznik;
    if (text.isEmpty()) {
        list->SetFiltered(false);
        SBhledejzakaznik->setEnabled(false);
        return;
    }
    list->SetFiltered(false);
    list->SetFilter(ContactActions::SearchFilter(text));
    list->SetFiltered(true);
    SBhledejzakaznik->setEnabled(true);
}

void TFvyberzak::SBhledejzakaznikClick() {
    // Clearing a field that holds text already runs EhledejzakaznikChange with empty text; the
    // next two calls set the same state again.
    Ehledejzakaznik->clear();
    DbWindow->UQzakaznik->SetFiltered(false);
    SBhledejzakaznik->setEnabled(false);
    Ehledejzakaznik->setFocus();
}

void TFvyberzak::EFZprijmeniChange(const QString& text) {
    // The tick follows the text: typing the first letter sets it and deleting the last one removes
    // it. It has to be set before FilterCustomers, which reads the box.
    CheckFZprijmeni->setChecked(!text.isEmpty());
    FilterCustomers();
}

void TFvyberzak::EFZckodChange(const QString& text) {
    CheckFZckod->setChecked(!text.isEmpty());
    FilterCustomers();
}

// Unticking the box takes the barcode out of the filter while its text stays in the field, and
// ticking it brings the barcode back.
void TFvyberzak::CheckFZckodClick() {
    FilterCustomers();
}

// Builds one filter from both box and text pairs, so a change in either field takes the other into
// account.
void TFvyberzak::FilterCustomers() {
    DataSet* list = DbWindow->UQzakaznik;
    const QString filter = ContactActions::ColumnFilter(CheckFZprijmeni->isChecked(), EFZprijmeni->text(),
                                                        CheckFZckod->isChecked(), EFZckod->text());
    list->SetFiltered(false);
    list->SetFilter(filter);
    // An empty filter means that neither column narrows the list, so filtering stays off and there
    // is nothing to clear.
    if (filter.isEmpty()) {
        SBZdefiltr->setEnabled(false);
        return;
    }
    list->SetFiltered(true);
    SBZdefiltr->setEnabled(true);
}

void TFvyberzak::SBZdefiltrClick() {
    DataSet* list = DbWindow->UQzakaznik;
    list->SetFiltered(false);
    list->SetFilter(QString());
    // Emptying the surname here is no change of the user's: it does not rebuild the filter.
    {
        const QSignalBlocker block(EFZprijmeni);
        EFZprijmeni->clear();
    }
    CheckFZprijmeni->setChecked(false);
    SBZdefiltr->setEnabled(false);
}

void TFvyberzak::DBGvzakSortColumn(int column) {
    auto* model = qobject_cast<DataSetModel*>(DBGvzak->model());
    // The column is checked against the model's list, because it is used as an index into that
    // list below.
    if (!model || column < 0 || column >= int(model->Columns().size())) return;
    // A second click on the same column reverses the order, and another column starts ascending.
    // Clicking 6, 6 and then 5 gives ascending, descending, ascending.
    sortDescending_ = sortColumn_ == column && !sortDescending_;
    sortColumn_ = column;
    DBGvzak->horizontalHeader()->setSortIndicator(column,
                                                  sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Sorting puts other contacts at the same row positions, so the selection is dropped rather
    // than left for a later deletion.
    DBGvzak->clearSelection();
    DataSet* list = DbWindow->UQzakaznik;
    // Column 6 in descending order gives "prijmeni DESC;".
    list->SetIndexFieldNames(model->Columns()[size_t(column)].field +
                             (sortDescending_ ? QStringLiteral(" DESC;") : QStringLiteral(" ASC;")));
    // Goes to the top of the new order; the scroll signal then brings the grid along through
    // SyncGridToList.
    list->First();
}
