/*
 * Reads, clears and flips the row selection of a table view through its selection model, and does
 * nothing for a null grid or one without that model.
 */
#include "platform/ui/GridSelection.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

QList<int> SelectedGridRows(const QTableView* grid) {
    QList<int> rows;
    if (!grid || !grid->selectionModel()) return rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ClearGridSelection(QTableView* grid) {
    if (grid && grid->selectionModel()) grid->selectionModel()->clearSelection();
}

void InvertGridSelection(QTableView* grid) {
    if (!grid || !grid->model() || !grid->selectionModel()) return;
    QAbstractItemModel* model = grid->model();
    if (model->rowCount() == 0 || model->columnCount() == 0) return;
    // Corners in column 0 are enough, because the Rows flag widens the toggle to whole rows.
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    grid->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}
