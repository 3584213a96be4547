#pragma once
// Selecting the rows of a grid from its commands ("Vybrat vše", "Zrušit výběr všech", "Invertovat výběr");
// any grid, also a dialog's.
#include <QList>

class QTableView;

// The rows selected in a grid, in ascending order.
QList<int> SelectedGridRows(const QTableView* grid);
// Unselect every row of a grid, or flip the selection of every row.
void ClearGridSelection(QTableView* grid);
void InvertGridSelection(QTableView* grid);
