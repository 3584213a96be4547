#pragma once
// What the code-list and country editors share: the list of one table with its tool bar, context menu and
// keys, the edit panel that slides open above it, the delete question, renumbering, moving a row up or down
// while the list is sorted by its position, the local sort on a header click and the flag check boxes that
// are toggled in the list itself. Every write is one transaction (CodeListRules); a failure is shown and
// the dialog stays as it was.
#include "platform/db/DataSetModel.h"

#include <QDialog>
#include <vector>

class Connection;
class DataSet;
class FieldErrorHint;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;
class SlidingPanel;

class CodeListEditorBase : public QDialog {
    Q_OBJECT
public:
    const QString TableName;
    bool Changed = false; // a save, delete, renumbering, move or flag toggle was written
    bool EditingExisting = false;
    bool PanelOpen = false;

    DataSet* UQciselnik = nullptr;
    QTableView* DBGciselnik = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* TBpridat = nullptr;
    QAction* TBeditovat = nullptr;
    QAction* TBsmazat = nullptr;
    QAction* TBprecislovat = nullptr;
    QAction* TBnahoru = nullptr;
    QAction* TBdolu = nullptr;
    QMenu* PMciselnik = nullptr;
    QAction* SaveKey = nullptr; // F2 while the panel is open
    QWidget* Pedit = nullptr;   // filled by the editor
    QLineEdit* Enazev = nullptr;
    FieldErrorHint* NameError = nullptr;
    QPushButton* SBuloz = nullptr;
    QPushButton* SBne = nullptr;
    QPushButton* SBzpet = nullptr;
    SlidingPanel* Slider = nullptr;

    void TBpridatClick();
    void TBeditovatClick();
    void TBsmazatClick();
    void TBprecislovatClick();
    void TBnahoruClick();
    void TBdoluClick();
    void SBulozClick();
    void SBneClick();
    // A header click: sorts the loaded rows by the column; the sort indicator marks it.
    void DBGciselnikSortColumn(int column, Qt::SortOrder order);
    // A flag check box of the list clicked: the flag of that row is switched and written.
    void ToggleFlag(int row, int column);
    void EnableListActions(bool enable);

protected:
    // columns: the grid's columns; positionColumn: the one of pozice; panelHeight: where opening stops.
    CodeListEditorBase(QWidget* parent, Connection& conn, const QString& table,
                       std::vector<GridColumn> columns, int positionColumn, int panelHeight);
    // Called at the end of the editor's constructor, once the panel's controls exist; opens the list.
    void FinishSetup();

    // The panel for a new row (fields the editor empties) and for the current row.
    virtual void PrepareNew() = 0;
    virtual void LoadCurrent() = 0;
    virtual void FocusFirstField();
    // Writes the panel as a new row (id empty) or over the row id; *newId gets a new row's id.
    virtual bool SaveFields(const QString& id, QString* newId, QString* error) = 0;
    // May the current row be deleted at all (asked before the question)?
    virtual bool MayDelete() { return true; }
    virtual bool DeleteRow(const QString& id, bool* inUse, QString* error);

    Connection& conn_;

private:
    void Move(bool down);
    void ShowError(const QString& error);
    void Reload(const QString& currentId);
    std::vector<GridColumn> columns_;
    int positionColumn_;
    int sortedColumn_ = -1;
};
