#pragma once
// "Zvolte řazení": the rows of one saved sort order (column, direction, "Další") and its description;
// "Uložit řazení" writes the .rini file (asking for a name for a new one). Created by the sort-order
// picker only.
#include "catalogue/SavedRowsEditor.h"
#include "catalogue/SortOrders.h"

#include <vector>

class TFngradit : public SavedRowsEditor {
    Q_OBJECT
public:
    // fileName: the order to edit, empty for a new one.
    TFngradit(QWidget* parent, const TMyAppConfig& config, int listKind, const QString& fileName);

    enum Column { ColLpolozka, ColLargument, ColDalsi };

    void FormShow() override;
    QComboBox* DirectionBox(int row) const;
    std::vector<SortOrders::Row> Rows() const;
    QString BuildSortText() const;
    // Saves and closes; false when nothing was written (name cancelled, file not written).
    bool SBappClick();

private:
    void AddRow(const SortOrders::Row& row);
    void AddNextRow() override;
};
