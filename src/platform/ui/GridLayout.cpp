/*
 * Saves and restores the columns of a table view in an ini file, keyed by model index, so the keys
 * do not depend on the order on screen. Save and Load build the same section names from the prefix
 * and the grid's object name, which therefore has to be set and stay the same. The model must be
 * in place before Load, since without one there are no columns to lay out.
 */
#include "platform/ui/GridLayout.h"

#include "platform/Ini.h"
#include "platform/db/DataSetModel.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

namespace GridLayout {

namespace {
int ColumnCount(const QTableView& grid) {
    return grid.model() ? grid.model()->columnCount() : 0;
}

// Takes the model index and the wanted place on screen. A position saved when the grid had more
// columns is clamped: 9 in a grid of 5 columns becomes 4.
void MoveTo(QHeaderView* header, int column, int position) {
    const int count = header->count();
    if (count == 0) return;
    position = std::clamp(position, 0, count - 1);
    const int from = header->visualIndex(column);
    if (from >= 0 && from != position) header->moveSection(from, position);
}
} // namespace

// Needs a grid with a model. A caption of 40 pixels gives 64 and so the default of 80; one of 100
// gives 124.
int CaptionWidth(const QTableView& grid, int column) {
    const QFontMetrics fm(grid.horizontalHeader()->font());
    const QString caption = grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return std::max(DefaultWidth, fm.horizontalAdvance(caption) + 24);
}

QString FieldName(const QTableView& grid, int column) {
    if (!grid.model()) return QString();
    if (auto* lists = qobject_cast<const DataSetModel*>(grid.model())) {
        // A column outside the list falls through to the header lookups below.
        if (column >= 0 && size_t(column) < lists->Columns().size())
            return lists->Columns()[size_t(column)].field;
    }
    const QVariant field = grid.model()->headerData(column, Qt::Horizontal, Qt::UserRole);
    if (field.isValid() && !field.toString().isEmpty()) return field.toString();
    return grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The limits belong to the last column that may show: index 75 of DBGfilm passes, 76 does not.
// Names are compared with case.
bool ForcedHidden(const QString& gridName, int column, const QString& fieldName) {
    if (fieldName == QLatin1String("id") || fieldName == QLatin1String("bookletobr")) return true;
    if (gridName == QLatin1String("DBGfilm") && column > 75) return true;
    if (gridName == QLatin1String("DBGmedium") && column > 27) return true;
    return false;
}

void Save(const QTableView& grid, const QString& prefix, IniFile& ini) {
    const QString section = prefix + grid.objectName();
    QHeaderView* header = grid.horizontalHeader();
    const int count = ColumnCount(grid);
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        const bool hidden = header->isSectionHidden(i);
        // A hidden section reports no size; show it for a moment (quietly) to read the width it keeps.
        int width = header->sectionSize(i);
        if (hidden) {
            // Blocked signals keep the header's listeners from taking this brief showing for a
            // change by the user.
            QSignalBlocker block(header);
            header->showSection(i);
            width = header->sectionSize(i);
            header->hideSection(i);
        }
        ini.WriteString(section, key, hidden ? QStringLiteral("0") : QStringLiteral("1"));
        // The visual index counts hidden columns too, so a hidden column also keeps its place.
        ini.WriteInteger(section + QStringLiteral("_p"), key, header->visualIndex(i));
        ini.WriteInteger(section + QStringLiteral("_w"), key, width);
    }
}

std::vector<int> Load(QTableView& grid, const QString& prefix, const IniFile& ini) {
    const QString section = prefix + grid.objectName();
    const QString positions = section + QStringLiteral("_p");
    QHeaderView* header = grid.horizontalHeader();
    const int count = ColumnCount(grid);
    std::vector<int> unsaved;
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        header->setSectionHidden(i, !ini.ReadBool(section, key, true));
        MoveTo(header, i, ini.ReadInteger(positions, key, i));
        // Noted separately because the width read next falls back to CaptionWidth and no longer
        // tells whether it was saved.
        if (!ini.ValueExists(section + QStringLiteral("_w"), key)) unsaved.push_back(i);
        const int width = ini.ReadInteger(section + QStringLiteral("_w"), key, CaptionWidth(grid, i));
        if (header->isSectionHidden(i)) {
            // The width is set while the section is shown, and the section keeps it when hidden
            // again.
            header->showSection(i);
            header->resizeSection(i, width);
            header->hideSection(i);
        } else {
            header->resizeSection(i, width);
        }
        // This decides the final visibility: a column shows only if ForcedHidden lets it and its
        // "_v" value is not 0, a missing value counting as 1.
        const bool visible = !ForcedHidden(grid.objectName(), i, FieldName(grid, i)) &&
                             ini.ReadInteger(section + QStringLiteral("_v"), key, 1) != 0;
        header->setSectionHidden(i, !visible);
    }
    // Moving one column shifts the others, so the positions are set once more in index order.
    for (int i = 0; i < count; ++i)
        MoveTo(header, i, ini.ReadInteger(positions, QString::number(i), i));
    return unsaved;
}

} // namespace GridLayout
