#pragma once
// The column layout of a grid in grids.ini. For a grid named G under a prefix P there are four sections, each
// keyed by the column's index in the model ("0", "1", ...): P+G visible "1"/"0", P+G+"_p" display position,
// P+G+"_w" width in pixels, P+G+"_v" chosen visible in the column chooser.
#include <QString>
#include <vector>

class IniFile;
class QTableView;

namespace GridLayout {

inline constexpr int DefaultWidth = 80;

// The field name of a grid column: the field of a list's grid column, else the model's header under
// Qt::UserRole, else its display header.
QString FieldName(const QTableView& grid, int column);

// Columns that are never shown: the keys ("id"), the booklet picture, and the columns past the designed
// ones of the film (index > 75) and medium (index > 27) grids.
bool ForcedHidden(const QString& gridName, int column, const QString& fieldName);

// The width of a column without a saved width: the default, or wide enough for its caption (with margins
// and a sort indicator) in the header's font.
int CaptionWidth(const QTableView& grid, int column);

// Writes visibility, position and width of every column; the "_v" section is left alone.
void Save(const QTableView& grid, const QString& prefix, IniFile& ini);
// Applies the four sections; missing keys give: visible, position = index, width 80, chosen visible. Returns
// the columns that had no saved width, which a window may fit to their contents.
std::vector<int> Load(QTableView& grid, const QString& prefix, const IniFile& ini);

} // namespace GridLayout
