#pragma once
// The picker shared by the saved sort orders and the saved filters: the list of the files of one folder,
// the description of the selected one, and the commands add, edit, rename, delete and apply. Both kinds of
// file keep their description in [popis] text and their text in [sql] filtr; the two pickers differ in
// their captions, in where the selected text goes and in the editor they open.
#include "catalogue/PickerDialog.h"

#include <QString>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

class SavedPicker : public PickerDialog {
    Q_OBJECT
public:
    SavedPicker(QWidget* parent, const QString& extension);

    QString Folder;      // the folder of the list kind, ending in "/"
    QString CurrentName; // the selected item's name; the item selected again after the list is rebuilt
    bool Applied = false;

    QLabel* LBheader = nullptr;
    QListWidget* LBstyl = nullptr;
    QPlainTextEdit* Minfo = nullptr;
    QToolBar* ATBfiltr = nullptr;
    QAction* SBeditovat = nullptr;
    QAction* SBpridat = nullptr;
    QAction* SBsmazat = nullptr;
    QAction* PMprejmenovat = nullptr; // "Přejmenovat", Ctrl+R
    QAction* PMsmazat = nullptr;      // "Smazat", Del
    QPushButton* SBaplikuj = nullptr;

    // Fills the list from the folder, selects the first item and then the item named CurrentName, shows
    // the selected one; apply, edit and delete are enabled exactly when there are items.
    void LoadList();
    // The selected item (a click, a key in the list): CurrentName, the description, the item's text.
    void ShowItem();
    void SBaplikujClick();
    void SBpridatClick();
    void SBeditovatClick();
    void PrejmenovatClick();
    void SBsmazatClick();
    // The file of a listed name.
    QString FileOf(const QString& name) const { return Folder + name + extension_; }

protected:
    virtual void ItemText(const QString& text) = 0;
    // Runs the editor on a file (empty: a new one).
    virtual void RunEditor(const QString& fileName) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString extension_;
};

// Asks for a name with the name dialog ("Název:"); a null text when cancelled. An empty name is refused by
// the dialog itself.
QString AskSavedName(QWidget* parent, const QString& caption, const QString& preset);
