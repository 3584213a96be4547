// The main window's access to the grid layouts in grids.ini.
#include "db/GridLayouts.h"
#include "app/Hlavni.h"
#include "settings/Appconfig.h"

void TFTAVR::SaveGridLayout(QTableView* grid, const QString& prefix) {
    if (AppConfig) GridLayouts::Save(grid, prefix, *AppConfig);
}

void TFTAVR::LoadGridLayout(QTableView* grid, const QString& prefix) {
    if (AppConfig) GridLayouts::Load(grid, prefix, *AppConfig);
}
