// The catalogue part's handling of the window's tool bars (the list views are in CataloguePartViews.cpp).
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "platform/ui/IconSets.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {

// The picture of a bar command after what its caption says it does; the first match wins, so the more
// particular words come first. Commands that match nothing (letters, page switches) stay as text.
int PictureOfCaption(const QString& caption) {
    static const std::pair<const char*, int> words[] = {
        {"Zrušit filtr", IconIndex::ClearFilter},
        {"Přidat", IconIndex::Add},
        {"Edit", IconIndex::Edit},
        {"Smazat", IconIndex::Delete},
        {"Odebrat", IconIndex::Remove},
        {"Duplik", IconIndex::Copy},
        {"Kopír", IconIndex::Copy},
        {"Tisk", IconIndex::Print},
        {"xls", IconIndex::Excel},
        {"Excel", IconIndex::Excel},
        {"Export", IconIndex::Export},
        {"Import", IconIndex::Import},
        {"Filtr", IconIndex::Filter},
        {"Hledat", IconIndex::Find},
        {"Najít", IconIndex::Find},
        {"řazení", IconIndex::SortAscending},
        {"Seřadit", IconIndex::SortAscending},
        {"Obnov", IconIndex::Refresh},
        {"Uložit", IconIndex::Save},
        {"mail", IconIndex::Mail},
        {"Statist", IconIndex::Statistics},
        {"KVL", IconIndex::Web},
        {"vzhled", IconIndex::Layout},
        {"Nastav", IconIndex::Settings},
    };
    for (const auto& [word, index] : words)
        if (caption.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) return index;
    return -1;
}

} // namespace

void CataloguePart::ApplyToolbarSettings() {
    // The window's own bars; the bars of the pickers and editors it opens renew themselves when made.
    static const char* const bars[] = {
        "ATBfilm1",     "ATBfilm2",     "ATBfilm3",     "ATBfilmdetail2", "ATBmedium1",   "ATBmedium2",
        "ATBmedium3",   "ATBdmedium",   "ATBdmedium1",  "ATBdmedium2",    "ATBdmedium3",  "ATBmediumfilm",
        "ATBkolekce1",  "ATBkolekce2",  "ATBkolekce3",  "ATBkolekce4",    "ATBdkolekce",  "ATBdkolekce1",
        "ATBdkolekce2", "ATBzakaznik1", "ATBzakaznik2", "ATBzakaznik3",   "ATBzakaznik4", "ATBzakaznik5",
        "ATBppf",       "ATBppz",       "ATBstat1",     "ATBstat2",       "ATBsql",
    };
    for (const char* name : bars)
        for (QToolBar* bar : db.findChildren<QToolBar*>(QLatin1String(name))) {
            for (QAction* a : bar->actions())
                if (IconSets::ImageIndexOf(a) < 0 && !a->isSeparator())
                    if (const int index = PictureOfCaption(a->text()); index >= 0)
                        IconSets::SetImageIndex(a, index);
            // The captions carry the keys ("F5 Přidat"): the pictures go beside them, never instead.
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            IconSets::ApplyDockImages(bar);
        }
    // The view and column buttons of the A-Z bars are pictures with their texts as hints: beside the
    // letters, the texts would not fit a small screen's width.
    for (const ViewItems& items : ListViewItems)
        for (QAction* a : {items.cycle, items.columnsButton}) {
            if (!a) continue;
            for (QObject* shown : a->associatedObjects())
                if (auto* button = qobject_cast<QToolButton*>(shown))
                    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
}
