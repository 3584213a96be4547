#pragma once
// "Zvolte řazení": the rows of one saved sort order (column, direction, "Další") and its description;
// "Uložit řazení" writes the .rini file (asking for a name for a new one). Created by the sort-order
// picker only.
#include "catalogue/SortOrders.h"
#include "settings/Appconfig.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TMyAppConfig;

class TFngradit : public QDialog {
    Q_OBJECT
public:
    // fileName: the order to edit, empty for a new one.
    TFngradit(QWidget* parent, const TMyAppConfig& config, int listKind, const QString& fileName);

    enum Column { ColLpolozka, ColLargument, ColDalsi };

    int ListKind = 0;
    QString FileName;
    QString Folder;
    bool Loaded = false;

    QTableWidget* NGf = nullptr;
    QLineEdit* Minfo = nullptr;
    QPushButton* SBstorno = nullptr;
    QPushButton* SBapp = nullptr; // "Uložit řazení"

    int Execute();
    void FormShow();
    int RowCount() const;
    QComboBox* ItemBox(int row) const;
    QComboBox* DirectionBox(int row) const;
    QCheckBox* NextBox(int row) const;
    std::vector<SortOrders::Row> Rows() const;
    QString BuildSortText() const;
    // Saves and closes; false when nothing was written (name cancelled, file not written).
    bool SBappClick();

private:
    void AddRow(const SortOrders::Row& row);
    void NextChanged(int row, bool ticked);
    int RowOf(QWidget* cell) const;
    const TMyAppConfig& config_;
    std::vector<TListColumn> columns_;
};
