/*
 * Builds the contact form in code and carries one contact between its controls and the database.
 * Execute has FormShow load the list's current row when EditMode is on, then runs the dialog
 * modally. A save passes through Validate, Record, the width check and SettleLostSave before
 * ContactRecords updates or inserts the row, and only a successful write closes the dialog.
 * EditMode, ContactId, StoredAtOpen and LostRows carry over from one save attempt to the next, so
 * a repeated save knows which row it deals with. Defaults for a new contact have to be set before
 * Execute, because FormShow leaves the input controls alone in that mode.
 */
#include "lending/Addzakaznik.h"

#include "db/Dbhlavni.h"
#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// No length limit on the edit itself: it would cut a longer text read from an older database without a
// word. Saving names every text too long for its column instead.
QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The mark starts hidden: Validate switches it on or off at each save attempt, and FormShow hides
// it again for a new run.
QLabel* ErrorMark(QWidget* parent, const char* name, const QString& message) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    l->setToolTip(message);
    l->setVisible(false);
    return l;
}
} // namespace

// Widgets belong to their Qt parents and go with the dialog, so nothing is deleted by hand. The
// database window is only pointed to and must outlive the editor.
TFaddzakaznik::TFaddzakaznik(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(&db) {
    setObjectName(QStringLiteral("Faddzakaznik"));
    setWindowTitle(QStringLiteral("Přidej zákazníka"));

    auto* basic = new QGroupBox(QStringLiteral("Základní údaje"), this);
    auto* basicForm = new QFormLayout(basic);
    Eckod = Edit(basic, "Eckod");
    Ejmeno = Edit(basic, "Ejmeno");
    Eprijmeni = Edit(basic, "Eprijmeni");
    Eemail = Edit(basic, "Eemail");
    Eweb = Edit(basic, "Eweb");
    RFV1 = ErrorMark(basic, "RFV1", QStringLiteral("Musíte mít vypněné příjmení"));
    auto* surname = new QHBoxLayout;
    surname->addWidget(Eprijmeni, 1);
    surname->addWidget(RFV1);
    basicForm->addRow(QStringLiteral("Čár. kód:"), Eckod);
    basicForm->addRow(QStringLiteral("Jméno:"), Ejmeno);
    basicForm->addRow(QStringLiteral("Příjmení:"), surname);
    basicForm->addRow(QStringLiteral("Email:"), Eemail);
    basicForm->addRow(QStringLiteral("WWW:"), Eweb);

    auto* more = new QGroupBox(QStringLiteral("Další údaje"), this);
    auto* moreForm = new QFormLayout(more);
    Eulice = Edit(more, "Eulice");
    Eobec = Edit(more, "Eobec");
    Epsc = Edit(more, "Epsc");
    Etelefon = Edit(more, "Etelefon");
    Eicq = Edit(more, "Eicq");
    moreForm->addRow(QStringLiteral("Ulice:"), Eulice);
    moreForm->addRow(QStringLiteral("Obec:"), Eobec);
    moreForm->addRow(QStringLiteral("PSČ:"), Epsc);
    moreForm->addRow(QStringLiteral("Telefon:"), Etelefon);
    moreForm->addRow(QStringLiteral("ICQ:"), Eicq);

    auto* note = new QGroupBox(QStringLiteral("Poznámka"), this);
    auto* noteLayout = new QVBoxLayout(note);
    Minfo = new QPlainTextEdit(note);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    noteLayout->addWidget(Minfo);

    auto* lending = new QGroupBox(QStringLiteral("Půjčovna"), this);
    auto* lendingForm = new QFormLayout(lending);
    CheckSpol = new QCheckBox(QStringLiteral("Spolehlivý"), lending);
    CheckSpol->setObjectName(QStringLiteral("CheckSpol"));
    CheckNovinky = new QCheckBox(QStringLiteral("Zasílat novinky"), lending);
    CheckNovinky->setObjectName(QStringLiteral("CheckNovinky"));
    SEsleva = new QSpinBox(lending);
    SEsleva->setObjectName(QStringLiteral("SEsleva"));
    // QSpinBox clamps whatever setValue gives it to this range, so a stored discount of 120 would
    // appear as 100 and be written back as 100.
    SEsleva->setRange(0, 100);
    JvRangeValidator1 =
        ErrorMark(lending, "JvRangeValidator1", QStringLiteral("Sleva je možná jen od 0 do 100"));
    auto* discount = new QHBoxLayout;
    discount->addWidget(SEsleva);
    discount->addWidget(new QLabel(QStringLiteral("%"), lending));
    discount->addWidget(JvRangeValidator1);
    discount->addStretch(1);
    Eusername = Edit(lending, "Eusername");
    Eheslo = Edit(lending, "Eheslo");
    Eheslo->setEchoMode(QLineEdit::Password);
    Eheslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // masked with "*"
    SBodkryj = new QPushButton(lending);
    SBodkryj->setObjectName(QStringLiteral("SBodkryj"));
    SBodkryj->setToolTip(QStringLiteral("Zobrazit heslo"));
    // In a QDialog push buttons are auto-default, so Enter could press whichever has the focus or
    // comes next. Turning that off here and on the Storno and password buttons leaves Enter in a
    // one-line field to the save button, which is the default.
    SBodkryj->setAutoDefault(false);
    IconSets::SetImageIndex(SBodkryj, IconIndex::Find);
    auto* password = new QHBoxLayout;
    password->addWidget(Eheslo, 1);
    password->addWidget(SBodkryj);
    Lpe1 = new QLabel(QStringLiteral("Poslední editace"), lending);
    Lpe1->setObjectName(QStringLiteral("Lpe1"));
    Lpe = new QLabel(lending);
    Lpe->setObjectName(QStringLiteral("Lpe"));
    lendingForm->addRow(CheckSpol);
    lendingForm->addRow(CheckNovinky);
    lendingForm->addRow(QStringLiteral("Sleva"), discount);
    lendingForm->addRow(QStringLiteral("Přihlaš. jméno"), Eusername);
    lendingForm->addRow(QStringLiteral("Heslo"), password);
    lendingForm->addRow(Lpe1, Lpe);

    SBsave = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    SBsave->setDefault(true);
    IconSets::SetImageIndex(SBsave, IconIndex::Save);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    SBZhesla = new QPushButton(QStringLiteral("F8 Vygenerovat heslo"), this);
    SBZhesla->setObjectName(QStringLiteral("SBZhesla"));
    SBZhesla->setAutoDefault(false);

    auto* grid = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(basic);
    left->addWidget(more);
    auto* right = new QVBoxLayout;
    right->addWidget(lending);
    right->addWidget(note, 1);
    grid->addLayout(left);
    grid->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBZhesla);
    buttons->addStretch(1);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // The hidden menu's shortcuts.
    auto* f2 = new QAction(this);
    f2->setObjectName(QStringLiteral("F21"));
    f2->setShortcut(Qt::Key_F2);
    auto* f8 = new QAction(this);
    f8->setObjectName(QStringLiteral("F81"));
    f8->setShortcut(Qt::Key_F8);
    // A QAction's shortcut reacts only once the action belongs to a widget; without these two
    // calls F2 and F8 would do nothing.
    addAction(f2);
    addAction(f8);
    // The keys go through the button's click, so key and mouse share one path, and a disabled
    // button would ignore its key as well.
    connect(f2, &QAction::triggered, SBsave, &QPushButton::click);
    connect(f8, &QAction::triggered, SBZhesla, &QPushButton::click);

    connect(SBsave, &QPushButton::clicked, this, &TFaddzakaznik::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFaddzakaznik::SBstornoClick);
    connect(SBZhesla, &QPushButton::clicked, this, &TFaddzakaznik::SBZheslaClick);
    connect(SBodkryj, &QPushButton::clicked, this, &TFaddzakaznik::SBodkryjClick);
    ApplyFormIcons(this);
}

// Meant for a new contact, before Execute. When a contact is edited, FormShow sets the same three
// controls from the stored row and these values are lost.
void TFaddzakaznik::SetNewContactDefaults(const TMyAppConfig& config) {
    CheckSpol->setChecked(config.NewContactReliable);
    CheckNovinky->setChecked(config.NewContactNews);
    SEsleva->setValue(config.NewContactDiscount);
}

int TFaddzakaznik::Execute() {
    FormShow();
    if (DbWindow->Placements) DbWindow->Placements->RestorePlacement(QStringLiteral("Faddzakaznik\\"), this);
    return Ui::RunModal(*this);
}

// Save, Storno, Escape and the window's close button all end here, so the placement is stored
// however the dialog closes. It is taken before QDialog::done hides the window, under the same key
// that Execute restores from.
void TFaddzakaznik::done(int result) {
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(QStringLiteral("Faddzakaznik\\"), this);
    QDialog::done(result);
}

// Prepares the dialog for one run: the result and the error marks are cleared, and in edit mode
// every control is filled from the contact list's current row.
void TFaddzakaznik::FormShow() {
    Saved = false;
    RFV1->setVisible(false);
    JvRangeValidator1->setVisible(false);
    DataSet* list = DbWindow ? DbWindow->UQzakaznik : nullptr;
    // A new contact has no last edit to show, so that pair of labels is hidden and the inputs keep
    // what they hold. Edit mode without a current row ends here too; SBsaveClick then finds no row
    // either and writes nothing.
    if (!EditMode || !list || list->IsEmpty()) {
        Lpe1->setVisible(false);
        Lpe->setVisible(false);
        return;
    }
    // The editor shows the contact as stored now, not as the list loaded it, and its save compares the row
    // with what was read here.
    bool ok = false;
    // The comparison copy is read before the list row is refreshed, and the order matters. A
    // change landing between the two reads makes the copy older than the screen, so the save
    // merely asks once too often. The other way round, the screen would be the older one and the
    // save would overwrite that change without asking.
    StoredAtOpen = RowCheck::Read(*DbWindow->UniDatabase, QStringLiteral("zakaznik"),
                                  list->Text(QStringLiteral("id")), &ok);
    // When the read failed or found no row, the list is not refreshed and the controls show the
    // copy it had already loaded.
    if (ok && !StoredAtOpen.isEmpty()) list->RefreshRecord();
    Lpe1->setVisible(true);
    Lpe->setVisible(true);
    Eckod->setText(list->Text(QStringLiteral("carovy_kod")));
    Ejmeno->setText(list->Text(QStringLiteral("jmeno")));
    Eprijmeni->setText(list->Text(QStringLiteral("prijmeni")));
    Eemail->setText(list->Text(QStringLiteral("email")));
    Eweb->setText(list->Text(QStringLiteral("web")));
    Eicq->setText(list->Text(QStringLiteral("icq")));
    Eulice->setText(list->Text(QStringLiteral("ulice")));
    Eobec->setText(list->Text(QStringLiteral("obec")));
    Epsc->setText(list->Text(QStringLiteral("psc")));
    Etelefon->setText(list->Text(QStringLiteral("telefon")));
    Eusername->setText(list->Text(QStringLiteral("nick")));
    Eheslo->setText(list->Text(QStringLiteral("heslo")));
    SEsleva->setValue(int(list->Int(QStringLiteral("sleva"))));
    Lpe->setText(list->Text(QStringLiteral("datum_editace")));
    Minfo->clear();
    Minfo->setPlainText(list->Text(QStringLiteral("info")));
    // Only a stored 1 ticks the box. The save writes back 1 or 0, so any other number in the
    // column becomes 0 after a save.
    CheckSpol->setChecked(list->Int(QStringLiteral("ok")) == 1);
    CheckNovinky->setChecked(list->Int(QStringLiteral("novinky")) == 1);
}

// Texts are taken as typed, outer blanks included. ContactRecords trims them when it measures and
// escapes, so "  Novák" counts as 5 characters against the surname's 20.
ContactRecord TFaddzakaznik::Record() const {
    ContactRecord c;
    c.carovyKod = Eckod->text();
    c.jmeno = Ejmeno->text();
    c.prijmeni = Eprijmeni->text();
    c.email = Eemail->text();
    c.web = Eweb->text();
    c.ulice = Eulice->text();
    c.obec = Eobec->text();
    c.psc = Epsc->text();
    c.telefon = Etelefon->text();
    c.icq = Eicq->text();
    c.nick = Eusername->text();
    c.heslo = Eheslo->text();
    c.info = Minfo->toPlainText();
    c.ok = CheckSpol->isChecked();
    c.novinky = CheckNovinky->isChecked();
    c.sleva = SEsleva->value();
    return c;
}

// Both marks are set on every call, so a corrected field loses its mark at the next attempt. This
// needs no database and therefore runs first.
bool TFaddzakaznik::Validate() {
    const bool surnameOk = !Eprijmeni->text().isEmpty();
    const bool discountOk = SEsleva->value() >= 0 && SEsleva->value() <= 100;
    RFV1->setVisible(!surnameOk);
    JvRangeValidator1->setVisible(!discountOk);
    if (!surnameOk) Eprijmeni->setFocus();
    return surnameOk && discountOk;
}

// The checks that need no database come before those that do. Every early return leaves the dialog
// open with the typed input, so the user can correct it and save again.
void TFaddzakaznik::SBsaveClick() {
    if (!Validate()) return;
    const ContactRecord contact = Record();
    // A text too long for its column would make the database refuse the whole row (or cut it silently):
    // say which field, and let the user shorten it.
    const QList<ContactRecords::TooLong> tooLong = ContactRecords::CheckWidths(contact);
    // All fields that are too long are listed in one message. The postal code has a width of 6:
    // "110 00" is exactly 6 characters with its inner blank and passes, while "110 000" is 7 and
    // is reported.
    if (!tooLong.isEmpty()) {
        QStringList lines;
        for (const auto& f : tooLong)
            lines << QStringLiteral("Text v poli „%1“ je delší než %2 znaků.").arg(f.caption).arg(f.width);
        Ui::Message(this, lines.join(QLatin1Char('\n')), MessageText(1), Ui::Icon::Warning);
        return;
    }
    const QDate today = Clock::Today();
    Connection& conn = *DbWindow->UniDatabase;
    // Has to run before EditMode is tested, because it can turn an addition into an edit.
    // Otherwise repeating an insert that the server did store would add the contact a second time.
    if (!SettleLostSave()) return;
    if (EditMode) {
        // -1 means the id is not known yet, and it is then taken from the list's current row.
        // After a settled insert the id is already set, and the list must not be asked, since it
        // stands on some other contact.
        if (ContactId < 0) {
            DataSet* list = DbWindow->UQzakaznik;
            if (!list || list->IsEmpty()) return;
            ContactId = list->Int(QStringLiteral("id"));
        }
        ContactRecords::UpdateOutcome out =
            ContactRecords::Update(conn, contact, ContactId, today, StoredAtOpen, false);
        if (out.changed) {
            // Another user changed the contact since the editor read it: overwrite, or keep the editor open.
            if (Ui::AskYesNo(this, out.error, windowTitle()) != QMessageBox::Yes) return;
            // Update rolled its transaction back before the question was shown, so this call
            // starts a new one and checks the row again. A changed row now passes, but a contact
            // deleted while the question stood open is still reported below.
            out = ContactRecords::Update(conn, contact, ContactId, today, StoredAtOpen, true);
        }
        if (out.deleted) {
            Ui::Message(this, out.error, windowTitle(), Ui::Icon::Warning);
            return;
        }
        if (!out.ok) {
            // A commit whose answer was lost says itself that nobody can tell whether it was written; the
            // next save finds it out.
            LostRows = out.lost;
            Ui::Message(this,
                        (conn.CommitOutcomeUnknown() ? QString()
                                                     : QStringLiteral("Kontakt se nepodařilo uložit.\n")) +
                            out.error,
                        MessageText(1), Ui::Icon::Critical);
            return;
        }
        Saved = true;
        accept();
        return;
    }
    const ContactRecords::InsertOutcome out = ContactRecords::Insert(conn, contact, today);
    if (!out.ok) {
        // Holds the new row only when the database gave its id before the commit failed;
        // SettleLostSave uses it at the next attempt.
        LostRows = out.lost;
        Ui::Message(
            this,
            (conn.CommitOutcomeUnknown() ? QString() : QStringLiteral("Kontakt se nepodařilo uložit.\n")) +
                out.error,
            MessageText(1), Ui::Icon::Critical);
        return;
    }
    ContactId = out.id;
    Saved = true;
    accept();
}

bool TFaddzakaznik::SettleLostSave() {
    QList<LostCommit::Row> rows;
    // False ends the save. True without rows means there is no stored save to take over, and the
    // save goes on in its present mode.
    if (!LostCommit::Settle(this, *DbWindow->UniDatabase, &LostRows, MessageText(1), &rows)) return false;
    if (rows.isEmpty()) return true;
    // The stored save is this editor's: a new contact is saved again as an update of its own row, and what
    // it wrote is the state the next save compares with, not another user's change.
    for (const LostCommit::Row& row : std::as_const(rows)) {
        // Say an insert got id 57 and its commit lost the answer, but the server holds the row.
        // EditMode goes on, ContactId becomes 57 and the row as it stands now becomes the
        // comparison copy, so the save that follows updates contact 57.
        if (row.made) {
            EditMode = true;
            ContactId = row.id.toLongLong();
            StoredAtOpen = row.now;
        } else {
            LostCommit::TakeWritten(row, &StoredAtOpen);
        }
    }
    Saved = true;
    return true;
}

void TFaddzakaznik::SBstornoClick() {
    Saved = false;
    reject();
}

// Only fills the field, replacing what was there; the database sees it at the next save. The 8
// generated characters fit the column's 20, and the field stays masked if it was.
void TFaddzakaznik::SBZheslaClick() {
    Eheslo->setText(ContactRecords::GeneratePassword());
}

// Switches the display only; the text that Record reads is the same in both modes.
void TFaddzakaznik::SBodkryjClick() {
    Eheslo->setEchoMode(Eheslo->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}
