#pragma once
// The multi-select grids of the lending dialogs: whole rows, the grid's current row and the list's current
// row kept as one, a header click sorting the loaded rows, and the numeric keypad's "+", "-" and "*"
// selecting all rows, none, or the others.
#include "platform/db/DataSetModel.h"

#include <QList>
#include <QTime>
#include <functional>
#include <vector>

class DataSet;
class QTableView;
class QWidget;
struct TListLook;

namespace LendingGrid {

// A click on a column header orders the loaded rows by that column (a second click reverses it), clears the
// selection and goes to the top; nothing while allowed (when given) says no.
void SortOnHeaderClick(QTableView* grid, DataSet* set, const std::function<bool()>& allowed = {});
QTableView* Make(QWidget* parent, const char* name, DataSet* set, std::vector<GridColumn> columns);
// Widens every column narrower than its caption in the header's font, as a grid without a saved layout
// shows it; run after the grid took its look.
void FitCaptions(QTableView* grid);
// The selected rows in row order.
QList<int> SelectedRows(const QTableView* grid);
void SelectAll(QTableView* grid);
void ClearSelection(QTableView* grid);
void InvertSelection(QTableView* grid);
// Alternate row colours of a list's settings (usebp, ...), even rows from 0 taking the "a" colours; with a
// reliable colour, rows whose ok is 1 take it as their text colour. Selected cells keep the selection's look.
void ColourRows(QTableView* grid, DataSet* set, const TListLook& look, const QString& reliableColour = {});
// A loan's time from the current row of a list, written with one or two digits for the hour.
QTime LoanTime(const DataSet& set, const QString& field);

} // namespace LendingGrid
