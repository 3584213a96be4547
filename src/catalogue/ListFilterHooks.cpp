// The database window's quick search, A-Z bars and film filter panel: created with the window's controls,
// above the grids of the four main lists.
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
    // The grid sits either directly on the page or inside a splitter. A splitter arranges its
    // children without a box layout, so in that case the search moves one parent up.
    QWidget* holder = grid->parentWidget();
    if (auto* split = qobject_cast<QSplitter*>(holder)) holder = split->parentWidget();
    auto* layout = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr;
    // Without a box layout there is no defined top position, so the bars are not inserted and the
    // page stays as it was.
    if (!layout) return;
    // Counting up from 0 keeps the order of the list: for {filmBar, filmLetters} the filter bar
    // lands at 0 and the letters at 1, pushing the existing contents down.
    int at = 0;
    for (QWidget* bar : bars)
        layout->insertWidget(at++, bar);
}
} // namespace

// Builds in dependency order: the overviews first, then the filters that work on them, then the
// bars that show both. The list queries and the grids must exist by now, because their pointers
// are read here.
void TFdb::CreateListFilters() {
    using ListFilterTexts::ListKind;
    // The position in this table is the list number used below: 0 films, 1 media, 2 collections, 3
    // contacts. Reordering it would attach bars and filters to the wrong list.
    const std::pair<ListKind, DataSet*> lists[] = {{ListKind::Films, UQfilm},
                                                   {ListKind::Media, UQmedium},
                                                   {ListKind::Collections, UQkolekce},
                                                   {ListKind::Contacts, UQzakaznik}};
    for (size_t i = 0; i < 4; ++i)
        Overviews[i] = new ListOverview(lists[i].first, lists[i].second, this);
    // A letter on the collection page shows the media of the collection that is now current.
    Overviews[2]->afterLetter = [this] { OpenCollectionMediaQuery(); };

    FilmFilter::Context context;
    context.genres = CodeListQuery(ListSql::CodeList::Zanr);
    context.audioLanguages = UQc_zvuk;
    context.countries = CodeListQuery(ListSql::CodeList::Zeme);
    // A callback rather than a stored copy, so each call reads the configuration as it is then.
    // Without Config the defaults of Settings apply.
    context.settings = [this] {
        FilmFilter::Settings s;
        if (Config) {
            s.newDays = Config->NewDays;
            s.audioAbbreviations = Config->AudioAsAbbrev;
            s.subtitleAbbreviations = Config->SubtitlesAsAbbrev;
        }
        return s;
    };
    context.pick = [this](const QStringList& items) { return PickFromList(this, items); };
    FilmFilters = new FilmFilter(Overviews[0], context, this);
    // The window keeps its own copies of the three choice expressions. They are refreshed only
    // when Changed is emitted, so a state change without that signal would leave them stale.
    connect(FilmFilters, &FilmFilter::Changed, this, [this] {
        const auto& s = FilmFilters->GetState();
        GenreFilter = s.genreFilter;
        AudioFilter = s.audioFilter;
        SubtitleFilter = s.subtitleFilter;
    });

    auto* filmBar = new FilmFilterBar(FilmFilters, Overviews[0], TSfilmy);
    auto* filmLetters = new LetterBar(Overviews[0], "ATBfilm3", QStringLiteral("A-Z filmy"), "TBpismenaFA",
                                      "TBPismenaFVse", TSfilmy);
    AddAbove(DBGfilm, {filmBar, filmLetters});

    // One row per list that uses the shared panel classes; films are built separately above
    // because they have their own filter and bar classes.
    struct Bar {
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
        {1, DBGmedium, "ATBmedium2", "Filtr - médium", "Ehledejmedium", "SBhledejmedium", "ATBmedium3",
         "A-Z médium", "TBPismenaMA", "TBPismenaMVse"},
        {2, DBGkolekce, "ATBkolekce2", "Filtr kolekcí", "Ehledejkolekce", "SBhledejkolekce", "ATBkolekce3",
         "Kolekce - lišta přehledu", "AdvToolBarButton1", "TBPismenaKVse"},
        {3, DBGzakaznik, "ATBzakaznik3", "Filtr kontaktů", "Ehledejzakaznik", "SBhledejzakaznik",
         "ATBzakaznik2", "Kontakty - lišta přehledu", "AdvToolBarButton2", "TBPismenaZVse"},
    };
    for (const Bar& b : bars) {
        // This may be the splitter itself. AddAbove later hands the bars to the layout of the
        // page, which makes the page their parent.
        QWidget* holder = b.grid->parentWidget();
        auto* filterBar = new QToolBar(QString::fromUtf8(b.filterCaption), holder);
        filterBar->setObjectName(QString::fromLatin1(b.filterBar));
        new SearchControls(Overviews[size_t(b.list)], filterBar, b.edit, b.end);
        PanelFilter::Context panel;
        // Evaluated on each call, with 10 days as the fallback while there is no Config.
        panel.newDays = [this] { return Config ? Config->NewDays : 10; };
        // Media and collections announce an applied filter with their list number; for contacts
        // afterApply stays unset.
        if (b.list == 1) panel.afterApply = [this] { emit listFilterApplied(1); };
        if (b.list == 2) {
            panel.afterApply = [this] { emit listFilterApplied(2); };
            panel.switching = &CollectionFilterSwitching;
        }
        // Films have no entry here, so the index is one less than the list number: media 0,
        // collections 1, contacts 2. The Apply methods below rely on this.
        PanelFilters[size_t(b.list - 1)] = new PanelFilter(Overviews[size_t(b.list)], panel, this);
        new PanelFilterControls(PanelFilters[size_t(b.list - 1)], filterBar);
        auto* letters = new LetterBar(Overviews[size_t(b.list)], b.letterBar,
                                      QString::fromUtf8(b.letterCaption), b.first, b.all, holder);
        AddAbove(b.grid, {filterBar, letters});
    }
}

// Usable only after CreateListFilters has filled PanelFilters; the same holds for the two methods
// that follow.
void TFdb::ApplyMediumFilter() {
    PanelFilters[0]->Apply();
}

void TFdb::ApplyCollectionFilter() {
    PanelFilters[1]->Apply();
}

void TFdb::ApplyContactFilter() {
    PanelFilters[2]->Apply();
}
