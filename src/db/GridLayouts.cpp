#include "db/GridLayouts.h"

#include "platform/Ini.h"
#include "platform/ui/GridLayout.h"
#include "settings/Appconfig.h"

#include <QTableView>

namespace GridLayouts {

void Save(QTableView* grid, const QString& prefix, const TMyAppConfig& config) {
    if (!grid) return;
    IniFile ini(config.GridsIniFile);
    GridLayout::Save(*grid, prefix, ini);
    ini.UpdateFile();
}

std::vector<int> Load(QTableView* grid, const QString& prefix, const TMyAppConfig& config) {
    if (!grid) return {};
    const IniFile ini(config.GridsIniFile);
    return GridLayout::Load(*grid, prefix, ini);
}

} // namespace GridLayouts
