// The column layouts of the grids in grids.ini.
#include "app/Appconfig.h"
#include "app/Hlavni.h"
#include "platform/Ini.h"
#include "platform/ui/GridLayout.h"

#include <QTableView>

void TFTAVR::SaveGridLayout(QTableView* grid, const QString& prefix) {
    if (!grid || !AppConfig) return;
    IniFile ini(AppConfig->GridsIniFile);
    GridLayout::Save(*grid, prefix, ini);
    // A layout that cannot be written is only lost, never reported.
    ini.UpdateFile();
}

void TFTAVR::LoadGridLayout(QTableView* grid, const QString& prefix) {
    if (!grid || !AppConfig) return;
    const IniFile ini(AppConfig->GridsIniFile);
    GridLayout::Load(*grid, prefix, ini);
}
