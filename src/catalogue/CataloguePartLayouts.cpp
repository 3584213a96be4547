// The database window's detail layouts: the film list's active layout, loading a layout from a file and the
// layout editor of the main lists.
#include "catalogue/CataloguePart.h"
#include "catalogue/DetailLayouts.h"
#include "catalogue/Dpedit.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAction>

namespace {
int KindOf(CataloguePart::MainList list) {
    static const int kinds[] = {DetailLayouts::KFilm, DetailLayouts::KMedium, DetailLayouts::KKolekce,
                                DetailLayouts::KZakaznik};
    return kinds[list];
}
} // namespace

void CataloguePart::LoadActiveDetailLayout(MainList list) {
    // Only the film list applies its remembered layout on entering "Detailní"; the name found is not stored.
    if (list != LFilm || !db.Config) return;
    DetailLayouts::LoadDetailLayout(&db, false, *db.DBGfilm, db.Config->OverviewLayouts[DetailLayouts::KFilm],
                                    DetailLayouts::FolderOf(*db.Config, DetailLayouts::KFilm));
}

void CataloguePart::PMFnahratdetailClick() {
    if (!db.Config) return;
    QString& name = db.Config->OverviewLayouts[DetailLayouts::KFilm];
    name = DetailLayouts::LoadDetailLayout(&db, true, *db.DBGfilm, name,
                                           DetailLayouts::FolderOf(*db.Config, DetailLayouts::KFilm));
}

void CataloguePart::EditDetailLayout(MainList list) {
    if (!db.Config || ListViewOf(list) == ViewNormal) return;
    DataGrid* grids[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
    TFdpedit editor(db, *db.Config, grids[list], KindOf(list), &db);
    editor.NCPGridCellClick(0);
    Ui::RunModal(editor);
}
