#pragma once
// What the film editor's small item dialogs share: their fields in a form above "F2 Uložit" and "Storno",
// Accepted set by the confirm, and the code-list rows, a list with a "..." button that edits its code list.
#include <QDialog>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class TFdb;
namespace ListSql {
enum class CodeList;
}

class FilmItemDialog : public QDialog {
    Q_OBJECT
public:
    bool Accepted = false;
    QPushButton* SBvytvor = nullptr; // "F2 Uložit"
    QPushButton* SBstorno = nullptr;

    // Sets Accepted and closes; a dialog with fields to check checks them first.
    virtual void SBvytvorClick();
    // Shown: a dialog with code lists fills them here.
    virtual void FormShow() {}

protected:
    FilmItemDialog(QWidget* parent, const char* name, const QString& title);
    // The buttons under the form, added when the form is filled (they come last in the tab order).
    void AddButtons();
    // A list with its "..." button.
    static QHBoxLayout* CodeListRow(QComboBox* combo, QToolButton* button);
    // Fills a list with the active rows of the window's code list, choosing the row of id.
    static void FillCodeList(TFdb& db, ListSql::CodeList list, QComboBox* combo, const QString& id);
    // The "..." button: keeps the chosen row's id, lets the user edit the code list (table) and fills the
    // list again, choosing that row.
    static void EditCodeList(TFdb& db, const char* table, ListSql::CodeList list, QComboBox* combo,
                             QString& id);
    // Whether the list shows a row to choose. An empty list has no id to take; the user is told which code
    // list to fill (name) and the list gets the focus.
    bool HasChoice(QComboBox* combo, const QString& name);
    void showEvent(QShowEvent* event) override;

    QFormLayout* Form = nullptr;

private:
    QBoxLayout* layout_ = nullptr;
};
