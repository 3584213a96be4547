// The database window's quick search, A-Z bars and film filter panel: created with the window's controls,
// above the grids of the four main lists.
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilterBars.h"
#include "catalogue/ListFilters.h"
#include "db/Dbhlavni.h"
#include "settings/Appconfig.h"

#include <QBoxLayout>
#include <QSplitter>
#include <QTableView>

namespace {
// Puts the bars at the top of the page (or panel) that holds the grid.
void AddAbove(QTableView* grid, std::initializer_list<QWidget*> bars) {
    // If the grid sits in a splitter, the bars go above the whole splitter, not into it. Only one
    // splitter level is climbed. Without a box layout on the holder nothing is inserted.
    QWidget* holder = grid->parentWidget();
    if (auto* split = qobject_cast<QSplitter*>(holder)) holder = split->parentWidget();
    auto* layout = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr;
    if (!layout) return;
    // Counting from 0 puts the bars ahead of what the layout already holds and keeps their order:
    // the filter bar gets place 0, the letter bar place 1.
    int at = 0;
    for (QWidget* bar : bars)
        layout->insertWidget(at++, bar);
}
} // namespace

void CataloguePart::CreateListFilters() {
    using ListFilterTexts::ListKind;
    // The order here fixes the indexes used in the rest of this function: 0 films, 1 media, 2
    // collections, 3 contacts.
    const std::pair<ListKind, DataSet*> lists[] = {{ListKind::Films, db.UQfilm},
                                                   {ListKind::Media, db.UQmedium},
                                                   {ListKind::Collections, db.UQkolekce},
                                                   {ListKind::Contacts, db.UQzakaznik}};
    for (size_t i = 0; i < 4; ++i)
        Overviews[i] = new ListOverview(lists[i].first, lists[i].second, &db);
    // A letter on the collection page shows the media of the collection that is now current.
    Overviews[2]->afterLetter = [this] { db.OpenCollectionMediaQuery(); };

    FilmFilter::Context context;
    context.genres = db.CodeListQuery(ListSql::CodeList::Zanr);
    context.audioLanguages = db.UQc_zvuk;
    context.countries = db.CodeListQuery(ListSql::CodeList::Zeme);
    // A function rather than a copy, so each call reads the configuration as it then stands.
    // Without a configuration the defaults of FilmFilter::Settings apply.
    context.settings = [this] {
        FilmFilter::Settings s;
        if (db.Config) {
            s.newDays = db.Config->NewDays;
            s.audioAbbreviations = db.Config->AudioAsAbbrev;
            s.subtitleAbbreviations = db.Config->SubtitlesAsAbbrev;
        }
        return s;
    };
    context.pick = [this](const QStringList& items) { return PickFromList(&db, items); };
    FilmFilters = new FilmFilter(Overviews[0], context, &db);
    // Mirrors the three filter texts into the window's own fields whenever the filter reports a
    // change; until the first report this function leaves those fields alone.
    connect(FilmFilters, &FilmFilter::Changed, this, [this] {
        const auto& s = FilmFilters->GetState();
        db.GenreFilter = s.genreFilter;
        db.AudioFilter = s.audioFilter;
        db.SubtitleFilter = s.subtitleFilter;
    });

    auto* filmBar = new FilmFilterBar(FilmFilters, Overviews[0], db.TSfilmy);
    auto* filmLetters = new LetterBar(Overviews[0], "ATBfilm3", QStringLiteral("A-Z filmy"), "TBpismenaFA",
                                      "TBPismenaFVse", db.TSfilmy);
    AddAbove(db.DBGfilm, {filmBar, filmLetters});

    struct Bar {
        // Index into Overviews, from 1 to 3; films have index 0 and are set up separately above.
        int list;
        QTableView* grid;
        const char* filterBar;
        const char* filterCaption;
        const char* edit;
        const char* end;
        const char* letterBar;
        const char* letterCaption;
        const char* first;
        const char* all;
    };
    const Bar bars[] = {
        {1, db.DBGmedium, "ATBmedium2", "Filtr - médium", "Ehledejmedium", "SBhledejmedium", "ATBmedium3",
         "A-Z médium", "TBPismenaMA", "TBPismenaMVse"},
        {2, db.DBGkolekce, "ATBkolekce2", "Filtr kolekcí", "Ehledejkolekce", "SBhledejkolekce", "ATBkolekce3",
         "Kolekce - lišta přehledu", "AdvToolBarButton1", "TBPismenaKVse"},
        {3, db.DBGzakaznik, "ATBzakaznik3", "Filtr kontaktů", "Ehledejzakaznik", "SBhledejzakaznik",
         "ATBzakaznik2", "Kontakty - lišta přehledu", "AdvToolBarButton2", "TBPismenaZVse"},
    };
    for (const Bar& b : bars) {
        QWidget* holder = b.grid->parentWidget();
        auto* filterBar = new QToolBar(QString::fromUtf8(b.filterCaption), holder);
        filterBar->setObjectName(QString::fromLatin1(b.filterBar));
        // The search controls are put on the toolbar before the panel filter's controls, which
        // share it.
        new SearchControls(Overviews[size_t(b.list)], filterBar, b.edit, b.end);
        PanelFilter::Context panel;
        // Asked anew at each call; 10 days stand in while there is no configuration.
        panel.newDays = [this] { return db.Config ? db.Config->NewDays : 10; };
        // Media and collections announce an applied filter with their list number, 1 or 2.
        // Contacts set no such callback.
        if (b.list == 1) panel.afterApply = [this] { emit db.listFilterApplied(1); };
        if (b.list == 2) {
            panel.afterApply = [this] { emit db.listFilterApplied(2); };
            // Passes the address of this object's member, so the filter and this class work on the
            // same variable, which must stay in place as long as the filter uses it.
            panel.switching = &CollectionFilterSwitching;
        }
        // Films have no panel filter, so the slots are shifted by one: media 1 goes to slot 0,
        // collections 2 to slot 1, contacts 3 to slot 2.
        PanelFilters[size_t(b.list - 1)] = new PanelFilter(Overviews[size_t(b.list)], panel, &db);
        new PanelFilterControls(PanelFilters[size_t(b.list - 1)], filterBar);
        auto* letters = new LetterBar(Overviews[size_t(b.list)], b.letterBar,
                                      QString::fromUtf8(b.letterCaption), b.first, b.all, holder);
        AddAbove(b.grid, {filterBar, letters});
    }
}

// This and the two functions below use the slots filled by CreateListFilters, which must have run
// first, as the pointers aren't checked.
void CataloguePart::ApplyMediumFilter() {
    PanelFilters[0]->Apply();
}

// Slot 1 has an afterApply callback, which emits listFilterApplied(2).
void CataloguePart::ApplyCollectionFilter() {
    PanelFilters[1]->Apply();
}

// Slot 2 was made without an afterApply callback, so no listFilterApplied signal is set up for
// contacts here.
void CataloguePart::ApplyContactFilter() {
    PanelFilters[2]->Apply();
}
