#pragma once
// The editor of the location barcode parts of one type (rooms, places, shelves, rows or boxes): a list with
// add, edit and delete, and an edit panel that slides open above it. Every save and delete is written at
// once (BarcodeParts).
#include <QDialog>

class Connection;
class DataSet;
class QAction;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolBar;
class SlidingPanel;

class TFaddbarcode : public QDialog {
    Q_OBJECT
public:
    TFaddbarcode(QWidget* parent, Connection& conn, int partType);

    const int PartType;
    bool EditingExisting = false;
    QString EditedId;
    bool PanelOpen = false;

    DataSet* UQbarcode = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* TBpridat = nullptr;
    QAction* TBeditovat = nullptr;
    QAction* TBsmazat = nullptr;
    QAction* DeleteKey = nullptr; // F8
    QWidget* Pedit = nullptr;
    QLineEdit* Enazev = nullptr;
    QSpinBox* SEkod = nullptr;
    QPushButton* SBsave = nullptr;
    QPushButton* SBne = nullptr;
    QTableView* DBGbarcode = nullptr;
    QPushButton* SBzpet = nullptr;
    SlidingPanel* Slider = nullptr;

    void TBpridatClick();
    void TBeditovatClick();
    void TBsmazatClick();
    void SBsaveClick();
    void SBneClick();
    void EnableListActions(bool enable);

private:
    void OpenPanel();
    void ClosePanel();
    void ShowError(const QString& error);
    Connection& conn_;
};
