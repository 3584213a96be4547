/*
 * Two dialogs over the ini file of saved connections: one lists them, the other edits the fields
 * of one. The row index in Tree is also the connection's number in the file, so each change must
 * keep the two in step and store the new count. Every action opens its own IniFile, changes it
 * through SavedConnections and saves it with UpdatePrivateFile. Both dialogs report their result
 * through Confirmed, which is read after the modal run; the chosen connection is then
 * SelectedIndex.
 */
#include "db/Connectdb.h"

#include "db/SavedConnections.h"
#include "platform/Ini.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the
    // focus. With that off, Enter belongs to a button only where setDefault is called, as for
    // SBapp.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

// ---- TFeditconnect ----

TFeditconnect::TFeditconnect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Feditconnect"));
    setWindowTitle(QStringLiteral("Přidání/editace připojení"));
    auto* group = new QGroupBox(QStringLiteral("Databáze"), this);
    auto* form = new QFormLayout(group);
    // The texts given here are the proposal for a new connection; for an edit SBaddClick
    // overwrites all the fields.
    Enazev = NewEdit(group, "Enazev", QStringLiteral("připojení test"));
    CBtyp = new QComboBox(group);
    CBtyp->setObjectName(QStringLiteral("CBtyp"));
    CBtyp->addItems({QStringLiteral("MySQL"), QStringLiteral("PostgreSQL")});
    CBtyp->setCurrentIndex(0);
    // This stops only the user. SBaddClick still sets the index from the saved connection and
    // reads it back, so the stored type survives an edit.
    CBtyp->setEnabled(false);
    Eserver = NewEdit(group, "Eserver", QStringLiteral("localhost"));
    Edatabase = NewEdit(group, "Edatabase", QStringLiteral("filmy"));
    Eport = NewEdit(group, "Eport", QStringLiteral("0"));
    Ejmeno = NewEdit(group, "Ejmeno", QStringLiteral("root"));
    Eheslo = NewEdit(group, "Eheslo", QString());
    Eheslo->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Název připojení"), Enazev);
    form->addRow(QStringLiteral("Typ databáze"), CBtyp);
    form->addRow(QStringLiteral("Server"), Eserver);
    form->addRow(QStringLiteral("Název databáze"), Edatabase);
    form->addRow(QStringLiteral("Port"), Eport);
    form->addRow(QStringLiteral("Jméno"), Ejmeno);
    form->addRow(QStringLiteral("Heslo"), Eheslo);

    SBapp = NewButton(this, "SBapp", QStringLiteral("Uložit"));
    SBapp->setDefault(true);
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBapp);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(SBapp, &QPushButton::clicked, this, &TFeditconnect::SBappClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFeditconnect::SBstornoClick);
    FormCreate();
}

void TFeditconnect::FormCreate() {
    ApplyFormIcons(this);
}

void TFeditconnect::SBappClick() {
    // The fields are not checked here; whatever they hold goes back to SBaddClick. Closing the
    // window or pressing Escape does not come through this method, so Confirmed keeps its initial
    // false.
    Confirmed = true;
    accept();
}

void TFeditconnect::SBstornoClick() {
    Confirmed = false;
    reject();
}

// ---- TFconnectdb ----

TFconnectdb::TFconnectdb(const QString& fileName, const QString& passphrase, QWidget* parent)
    : QDialog(parent), fileName_(fileName), passphrase_(passphrase) {
    setObjectName(QStringLiteral("Fconnectdb"));
    setWindowTitle(QStringLiteral("Připojení k databázi"));
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    SBok = NewButton(this, "SBok", QStringLiteral("Připojit k databázi"));
    SBadd = NewButton(this, "SBadd", QStringLiteral("Nové připojení"));
    SBedit = NewButton(this, "SBedit", QStringLiteral("Upravit připojení"));
    SBsmaz = NewButton(this, "SBsmaz", QStringLiteral("Odstranit připojení"));
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {SBok, SBadd, SBedit, SBsmaz})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(SBstorno);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Tree, 1);
    layout->addLayout(buttons);
    resize(520, 300);
    connect(SBok, &QPushButton::clicked, this, &TFconnectdb::SBokClick);
    // The handler needs to know which button was used, while clicked delivers only a bool, hence
    // the lambda.
    connect(SBadd, &QPushButton::clicked, this, [this] { SBaddClick(SBadd); });
    connect(SBedit, &QPushButton::clicked, this, &TFconnectdb::SBeditClick);
    connect(SBsmaz, &QPushButton::clicked, this, &TFconnectdb::SBsmazClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFconnectdb::SBstornoClick);
    // Must come last: FormCreate fills Tree and switches the buttons, so all of them have to
    // exist.
    FormCreate();
}

void TFconnectdb::FormCreate() {
    ApplyFormIcons(this);
    // Emptied first, so that a repeated call rebuilds the list instead of doubling it.
    Tree->clear();
    const IniFile ini(fileName_);
    // The items are added in the order of Names and Tree is not sorted; otherwise the row index
    // would no longer be the section number.
    for (const QString& name : SavedConnections::Names(ini))
        Tree->addTopLevelItem(new QTreeWidgetItem({name}));
    // The first connection is preselected, so SBok can be used at once.
    if (Tree->topLevelItemCount() > 0) Tree->setCurrentItem(Tree->topLevelItem(0));
    UpdateButtons();
}

int TFconnectdb::SelectedIndex() const {
    QTreeWidgetItem* item = Tree->currentItem();
    return item ? Tree->indexOfTopLevelItem(item) : -1;
}

// Must follow every change in the number of rows. Adding and cancelling stay possible with an
// empty list, the other three buttons do not.
void TFconnectdb::UpdateButtons() {
    const bool any = Tree->topLevelItemCount() > 0;
    SBok->setEnabled(any);
    SBedit->setEnabled(any);
    SBsmaz->setEnabled(any);
}

void TFconnectdb::SBaddClick(QObject* sender) {
    const bool editing = sender != SBadd;
    // The buttons are enabled whenever the list has items; with none of them selected there is nothing
    // to edit.
    if (editing && SelectedIndex() < 0) return;
    IniFile ini(fileName_);
    TFeditconnect editor(this);
    if (editing) {
        // The password is loaded along with the rest because Write receives every field again:
        // left blank here, a mere change of name would hand it an empty password.
        const TSavedConnection c = SavedConnections::ReadForEdit(ini, SelectedIndex(), passphrase_);
        editor.Enazev->setText(c.Name);
        editor.CBtyp->setCurrentIndex(c.Type);
        editor.Eserver->setText(c.Server);
        editor.Edatabase->setText(c.Database);
        editor.Eport->setText(c.Port);
        editor.Ejmeno->setText(c.User);
        editor.Eheslo->setText(c.Password);
    }
    Ui::RunModal(editor);
    // Up to this point neither Tree nor ini has been changed, so cancelling needs no undoing.
    if (!editor.Confirmed) return;

    int k;
    if (editing) {
        k = SelectedIndex();
        Tree->topLevelItem(k)->setText(0, editor.Enazev->text());
    } else {
        auto* item = new QTreeWidgetItem({editor.Enazev->text()});
        Tree->addTopLevelItem(item);
        Tree->setCurrentItem(item);
        // The new row is already in the tree, so its index is the count less one: with three saved
        // connections the new one gets k = 3 and SetCount below stores 4.
        k = Tree->topLevelItemCount() - 1;
    }
    TSavedConnection c;
    c.Name = editor.Enazev->text();
    c.Type = editor.CBtyp->currentIndex();
    c.Server = editor.Eserver->text();
    c.Database = editor.Edatabase->text();
    c.Port = editor.Eport->text();
    c.User = editor.Ejmeno->text();
    c.Password = editor.Eheslo->text();
    SavedConnections::Write(ini, k, c, passphrase_);
    SavedConnections::SetCount(ini, Tree->topLevelItemCount());
    if (!ini.UpdatePrivateFile())
        Ui::Message(this, QStringLiteral("Nepodařilo se uložit soubor ") + fileName_, QStringLiteral("Chyba"),
                    Ui::Icon::Critical);
    UpdateButtons();
}

void TFconnectdb::SBeditClick() {
    // Any sender other than SBadd means editing.
    SBaddClick(SBedit);
}

void TFconnectdb::SBsmazClick() {
    const int k = SelectedIndex();
    if (k < 0) return;
    if (!Ui::Ask(this, QStringLiteral("Opravdu odstranit připojení?"), QStringLiteral("Opravdu smazat?")))
        return;
    IniFile ini(fileName_);
    // k must be used on the file and on the tree before anything else moves, since the rows below
    // it then shift up by one.
    SavedConnections::Remove(ini, k);
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here. SetCount
    // follows because it reads the reduced number of rows.
    delete Tree->takeTopLevelItem(k);
    SavedConnections::SetCount(ini, Tree->topLevelItemCount());
    if (!ini.UpdatePrivateFile())
        Ui::Message(this, QStringLiteral("Nepodařilo se uložit soubor ") + fileName_, QStringLiteral("Chyba"),
                    Ui::Icon::Critical);
    UpdateButtons();
}

void TFconnectdb::SBokClick() {
    // With nothing selected the dialog stays open, so a caller that finds Confirmed true also gets
    // a SelectedIndex of 0 or more.
    if (SelectedIndex() < 0) return;
    Confirmed = true;
    accept();
}

void TFconnectdb::SBstornoClick() {
    Confirmed = false;
    reject();
}
