// The database window's detail layouts: the film list's active layout, loading a layout from a file and the
// layout editor of the main lists.
#include "catalogue/DetailLayouts.h"
#include "catalogue/Dpedit.h"
#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAction>

namespace {
int KindOf(TFdb::MainList list) {
    static const int kinds[] = {DetailLayouts::KFilm, DetailLayouts::KMedium, DetailLayouts::KKolekce,
                                DetailLayouts::KZakaznik};
    return kinds[list];
}
} // namespace

void TFdb::LoadActiveDetailLayout(MainList list) {
    // Only the film list applies its remembered layout on entering "Detailní"; the name found is not stored.
    if (list != LFilm || !Config) return;
    DetailLayouts::LoadDetailLayout(this, false, *DBGfilm, Config->OverviewLayouts[DetailLayouts::KFilm],
                                    DetailLayouts::FolderOf(*Config, DetailLayouts::KFilm));
}

void TFdb::PMFnahratdetailClick() {
    if (!Config) return;
    QString& name = Config->OverviewLayouts[DetailLayouts::KFilm];
    name = DetailLayouts::LoadDetailLayout(this, true, *DBGfilm, name,
                                           DetailLayouts::FolderOf(*Config, DetailLayouts::KFilm));
}

void TFdb::EditDetailLayout(MainList list) {
    if (!Config || ListViewOf(list) == ViewNormal) return;
    DataGrid* grids[] = {DBGfilm, DBGmedium, DBGkolekce, DBGzakaznik};
    TFdpedit editor(*this, *Config, grids[list], KindOf(list), this);
    editor.NCPGridCellClick(0);
    Ui::RunModal(editor);
}
