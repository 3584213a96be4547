#pragma once
// The grids' column layouts in the settings' grids.ini, for any window that shows a grid: the database window
// loads them when its lists open, the main window saves the changed ones when a database window closes.
#include <QString>
#include <vector>

class QTableView;
class TMyAppConfig;

namespace GridLayouts {
// A layout that cannot be written is only lost, never reported.
void Save(QTableView* grid, const QString& prefix, const TMyAppConfig& config);
// Returns the columns that had no saved width.
std::vector<int> Load(QTableView* grid, const QString& prefix, const TMyAppConfig& config);
} // namespace GridLayouts
