/*
 * Shows the saved files of one folder and lets the user pick, add, edit, rename or delete one.
 * LoadList rebuilds the list and ShowItem reads the selected file, putting its description in
 * Minfo and handing its filter text to the derived class through ItemText. The commands that may
 * change the folder end with LoadList, and CurrentName carries the selection across the rebuild.
 * Folder has to be set before LoadList is called, and the derived class supplies the editor
 * through RunEditor. After the dialog closes, Applied tells whether the choice was taken.
 */
#include "catalogue/SavedPicker.h"

#include "catalogue/Radek.h"
#include "catalogue/SavedLists.h"
#include "platform/Ini.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// Cancelling gives a null text, and callers test isNull for it. The dialog object lives until the
// return, so its fields can still be read after it has closed.
QString AskSavedName(QWidget* parent, const QString& caption, const QString& preset) {
    TFradek name(parent);
    name.setWindowTitle(caption);
    name.Label->setText(MessageText(39));
    name.Edit->setText(preset);
    Ui::RunModal(name);
    if (!name.Accepted) return {};
    return name.Edit->text();
}

// Builds the widgets and connections but does not fill the list: Folder is still empty here, and
// ItemText, which LoadList calls, is pure virtual and cannot be reached from a base constructor.
SavedPicker::SavedPicker(QWidget* parent, const QString& extension) : QDialog(parent), extension_(extension) {
    auto* layout = new QVBoxLayout(this);
    ATBfiltr = new QToolBar(this);
    ATBfiltr->setObjectName(QStringLiteral("ATBfiltr"));
    ATBfiltr->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The actions start without a caption. Delete gets its own just below; the header, edit, add
    // and apply captions are left to be set from outside.
    auto tool = [this](const char* name) {
        QAction* a = ATBfiltr->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SBeditovat = tool("SBeditovat");
    SBpridat = tool("SBpridat");
    SBsmazat = tool("SBsmazat");
    SBsmazat->setText(QStringLiteral("Smazat"));
    layout->addWidget(ATBfiltr);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    LBheader = new QLabel(this);
    LBheader->setObjectName(QStringLiteral("LBheader"));
    left->addWidget(LBheader);
    LBstyl = new QListWidget(this);
    LBstyl->setObjectName(QStringLiteral("LBstyl"));
    // With this policy the list's own actions form its context menu, so adding PMprejmenovat and
    // PMsmazat to the list is enough to show them there.
    LBstyl->setContextMenuPolicy(Qt::ActionsContextMenu);
    LBstyl->installEventFilter(this);
    left->addWidget(LBstyl, 1);
    body->addLayout(left, 1);
    auto* group = new QGroupBox(QString::fromUtf8("Podrobnější popis"), this);
    auto* groupLayout = new QVBoxLayout(group);
    Minfo = new QPlainTextEdit(group);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    Minfo->setReadOnly(true);
    groupLayout->addWidget(Minfo);
    body->addWidget(group, 1);
    layout->addLayout(body, 1);

    PMprejmenovat = new QAction(QString::fromUtf8("Přejmenovat"), LBstyl);
    PMprejmenovat->setObjectName(QStringLiteral("PMprejmenovat"));
    PMprejmenovat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    PMsmazat = new QAction(QStringLiteral("Smazat"), LBstyl);
    PMsmazat->setObjectName(QStringLiteral("PMsmazat"));
    PMsmazat->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* a : {PMprejmenovat, PMsmazat}) {
        // The shortcuts work wherever the focus is in the window, not just in the list.
        a->setShortcutContext(Qt::WindowShortcut);
        LBstyl->addAction(a);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBaplikuj = new QPushButton(this);
    SBaplikuj->setObjectName(QStringLiteral("SBaplikuj"));
    SBaplikuj->setDefault(true);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    // Without this, Storno would take over as default button while it has the focus, and Enter
    // would cancel instead of applying.
    SBstorno->setAutoDefault(false);
    buttons->addWidget(SBaplikuj);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    // The hidden keys of the form: F2 apply, F5 add, F4 edit (Del and Ctrl+R are the list's menu).
    auto key = [this](Qt::Key k, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(k));
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    // A shortcut does not look at the button's state, so the test is made here. F5 needs none, as
    // adding works in an empty folder, and F4 is checked in SBeditovatClick.
    key(Qt::Key_F2, [this] {
        if (SBaplikuj->isEnabled()) SBaplikujClick();
    });
    key(Qt::Key_F5, [this] { SBpridatClick(); });
    key(Qt::Key_F4, [this] { SBeditovatClick(); });

    connect(SBeditovat, &QAction::triggered, this, &SavedPicker::SBeditovatClick);
    connect(SBpridat, &QAction::triggered, this, &SavedPicker::SBpridatClick);
    connect(SBsmazat, &QAction::triggered, this, &SavedPicker::SBsmazatClick);
    connect(PMsmazat, &QAction::triggered, this, &SavedPicker::SBsmazatClick);
    connect(PMprejmenovat, &QAction::triggered, this, &SavedPicker::PrejmenovatClick);
    connect(SBaplikuj, &QPushButton::clicked, this, &SavedPicker::SBaplikujClick);
    connect(SBstorno, &QPushButton::clicked, this, [this] {
        Applied = false;
        reject();
    });
    // Both signals are needed: a click on the row already selected changes no row but still reads
    // the file again, while moving with the arrow keys gives no click. A click on another row runs
    // ShowItem twice, with the same result.
    connect(LBstyl, &QListWidget::itemClicked, this, &SavedPicker::ShowItem);
    connect(LBstyl, &QListWidget::currentRowChanged, this, &SavedPicker::ShowItem);
    connect(LBstyl, &QListWidget::itemDoubleClicked, this, &SavedPicker::SBeditovatClick);
    resize(520, 340);
}

// Enter in the list applies at once. Returning true ends the event here; passed on, it could reach
// the dialog and press the default button as well. The enabled state of SBaplikuj is not
// consulted, so Enter in an empty list also applies, with the name cleared by SBaplikujClick.
bool SavedPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBstyl && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            SBaplikujClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SavedPicker::LoadList() {
    // Holds back currentRowChanged while the list is refilled, so that ShowItem cannot change
    // CurrentName before it is looked up below. That is also why ShowItem is called by hand after
    // the row is set.
    const QSignalBlocker block(LBstyl);
    LBstyl->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QStringList names = SavedLists::Names(Folder, extension_);
    for (const QString& name : names)
        LBstyl->addItem(new QListWidgetItem(icon, name));
    Minfo->clear();
    // Clears the text the derived class was last given; with no files left, ShowItem does not run
    // and the old text would stay.
    ItemText(QString());
    if (!names.isEmpty()) {
        // With names a, b, c and CurrentName "b" this gives row 1. If b has been deleted, indexOf
        // gives -1, row 0 is selected and ShowItem makes "a" the current name.
        int row = names.indexOf(CurrentName);
        LBstyl->setCurrentRow(row >= 0 ? row : 0);
        ShowItem();
    }
    // SBpridat is not switched, since adding is the way out of an empty folder.
    const bool any = !names.isEmpty();
    SBaplikuj->setEnabled(any);
    SBeditovat->setEnabled(any);
    SBsmazat->setEnabled(any);
    PMsmazat->setEnabled(any);
    PMprejmenovat->setEnabled(any);
}

// Reads the file anew at each call, so a change made by the editor shows after LoadList. Without a
// current item, the name and both texts stay as they are.
void SavedPicker::ShowItem() {
    QListWidgetItem* item = LBstyl->currentItem();
    if (!item) return;
    CurrentName = item->text();
    const IniFile ini(FileOf(CurrentName));
    Minfo->clear();
    Minfo->setPlainText(ini.ReadString(QStringLiteral("popis"), QStringLiteral("text")));
    ItemText(ini.ReadString(QStringLiteral("sql"), QStringLiteral("filtr")));
}

void SavedPicker::SBaplikujClick() {
    // An empty list hands over an empty text, and no name: the caller then shows its list whole.
    if (LBstyl->count() == 0) CurrentName.clear();
    // Set before accept, so that whatever runs when the dialog finishes already sees it. The text
    // is not read again: the derived class has it from the last ShowItem.
    Applied = true;
    accept();
}

// The empty file name asks the editor for a new file. The list is rebuilt even after a cancelled
// edit, and the new file is selected there only if CurrentName holds its name.
void SavedPicker::SBpridatClick() {
    RunEditor(QString());
    LoadList();
}

void SavedPicker::SBeditovatClick() {
    if (!LBstyl->currentItem()) return;
    RunEditor(FileOf(LBstyl->currentItem()->text()));
    LoadList();
}

void SavedPicker::PrejmenovatClick() {
    QListWidgetItem* item = LBstyl->currentItem();
    if (!item) return;
    // The typed text is passed on raw; Rename replaces the characters a file name cannot hold.
    const QString typed = AskSavedName(this, MessageText(110), item->text());
    if (typed.isNull()) return;
    // A name that is taken or a file that went away leaves the folder as it is; the list shows what is there.
    SavedLists::Rename(Folder, item->text(), typed, extension_);
    LoadList();
}

// The item's text has to be used before LoadList, which deletes the list items. The result of
// Remove is not needed, because the rebuilt list shows whether the file is still there.
void SavedPicker::SBsmazatClick() {
    QListWidgetItem* item = LBstyl->currentItem();
    if (!item) return;
    if (Ui::AskYesNo(this, MessageText(114), MessageText(1)) != QMessageBox::Yes) return;
    SavedLists::Remove(Folder, item->text(), extension_);
    LoadList();
}
