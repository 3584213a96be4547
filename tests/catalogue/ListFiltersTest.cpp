#include "catalogue/ListFilters.h"
#include "FilterFixture.h"
#include "catalogue/SavedFilters.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace FilterFixture;
using S = ListFilterTexts::FilmFilterState;
using ListFilterTexts::ListKind;

namespace {
const QDate kToday(2011, 8, 10);

// The film list's quick search, letters and panel on one fixture catalogue; `picks` answers the picker.
struct Lists {
    Catalogue cat;
    ListOverview overview;
    FilmFilter filter;
    QList<QStringList> offered;
    QList<QList<int>> picks;
    explicit Lists(const QString& provider)
        : cat(provider), overview(ListKind::Films, &cat.films), filter(&overview, {}) {}
    bool Make(QString* error) {
        if (!cat.Make(kToday, error)) return false;
        FilmFilter::Context c;
        c.genres = &cat.genres;
        c.audioLanguages = &cat.audio;
        c.countries = &cat.countries;
        c.today = [] { return kToday; };
        c.pick = [this](const QStringList& items) {
            offered << items;
            return picks.isEmpty() ? QList<int>() : picks.takeFirst();
        };
        filter.SetContext(c);
        return true;
    }
    QList<int> Shown() const { return Ids(cat.films); }
    int CurrentId() const { return int(cat.films.Int(QStringLiteral("id"))); }
};

#define MAKE_LISTS(l)                                                                                        \
    QFETCH(QString, provider);                                                                               \
    Lists l(provider);                                                                                       \
    TAVRINO_REQUIRE_DB(l.cat.db);                                                                            \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(l.Make(&error), qPrintable(error));                                                         \
    }

const QList<int> kAll = {Alien,  Aliens, AlienAccent, Chobotnice, Era, TomS,
                         Rimsky, Cesta,  Year1984,    Bond,       Abel};
} // namespace

class ListFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void panelSelects_data() { TestEnv::AddProviderRows(); }
    // Which films each panel condition keeps, on the loaded rows of every provider.
    void panelSelects() {
        MAKE_LISTS(l);
        FilmFilter& f = l.filter;
        QCOMPARE(l.Shown(), kAll);
        QVERIFY(!l.cat.films.Filtered());
        QVERIFY(!f.FiltersOffEnabled());

        // Flag 2: only eight-character flag texts with "1" in place 2.
        f.FlagClicked(1);
        QCOMPARE(l.Shown(), QList<int>({Aliens}));
        QVERIFY(f.FiltersOffEnabled());
        f.FlagClicked(1);
        QVERIFY(!l.cat.films.Filtered());
        QVERIFY(!f.FiltersOffEnabled());

        // Name: case ignored, accents not folded, blanks trimmed.
        f.TextChanged(S::Nazev, QStringLiteral(" Alien "));
        QVERIFY(f.GetState().texts[S::Nazev].ticked);
        QCOMPARE(l.Shown(), QList<int>({Alien, Aliens}));
        f.TextChanged(S::Nazev, QStringLiteral("Tom's"));
        QCOMPARE(l.Shown(), QList<int>({TomS}));
        f.TextChanged(S::Nazev, QStringLiteral("   "));
        QCOMPARE(l.Shown(), kAll);
        QVERIFY(l.cat.films.Filtered());
        f.TextChanged(S::Nazev, QStringLiteral("_l_en%"));
        QCOMPARE(l.Shown(), QList<int>({Alien, Aliens, AlienAccent}));
        f.TextChanged(S::Nazev, QString());
        QVERIFY(!f.GetState().texts[S::Nazev].ticked);
        QVERIFY(!l.cat.films.Filtered());

        // Year as text; a NULL year never matches.
        f.TextChanged(S::Rok, QStringLiteral("199"));
        QCOMPARE(l.Shown(), QList<int>({AlienAccent, Chobotnice, Rimsky}));
        f.TextTicked(S::Rok, false);
        QVERIFY(f.GetState().texts[S::Rok].text.isEmpty());
        f.TextChanged(S::Onazev, QStringLiteral("orig"));
        QVERIFY(!l.Shown().contains(Era));
        f.TextTicked(S::Onazev, false);

        // Number compared as a number.
        f.ComparisonClicked();
        QCOMPARE(f.GetState().cisloOp, QString(">"));
        QVERIFY(f.GetState().cislo);
        f.NumberChanged(120);
        QCOMPARE(l.Shown(), QList<int>({Aliens}));
        f.ComparisonClicked();
        QCOMPARE(l.Shown(), QList<int>({Alien, Chobotnice, Era, TomS, Rimsky, Cesta, Year1984, Bond, Abel}));
        f.NumberTicked(false);

        // News: entered after today minus ten days.
        f.NewsTicked(true);
        QCOMPARE(l.Shown(), QList<int>({Alien, AlienAccent}));
        f.NewsTicked(false);
        QVERIFY(!l.cat.films.Filtered());
    }

    void choices_data() { TestEnv::AddProviderRows(); }
    // Genre, audio and subtitle choices: the picker's items, the texts and the films they keep.
    void choices() {
        MAKE_LISTS(l);
        FilmFilter& f = l.filter;
        // drama and komedie with the name "a": Alien has both and is listed once.
        l.picks = {{0, 1}};
        f.GenreTicked(true);
        QCOMPARE(l.offered.takeFirst(), QStringList({"drama", "komedie", "Komedie"}));
        QCOMPARE(f.GetState().genreFilter, QString("f_zanr.zanr_id =6 OR f_zanr.zanr_id =11"));
        QCOMPARE(l.Shown(), QList<int>({Alien, Aliens}));
        f.TextChanged(S::Nazev, QStringLiteral("s"));
        QCOMPARE(l.Shown(), QList<int>({Aliens}));
        f.TextChanged(S::Nazev, QString());
        // Names differing only in case take the id of the first.
        l.picks = {{2}};
        f.GenreTicked(true);
        QCOMPARE(f.GetState().genreFilter, QString("f_zanr.zanr_id =11"));
        // Nothing ticked: the box goes off and no genre condition is left.
        f.GenreTicked(true);
        QVERIFY(!f.GetState().zanr);
        QVERIFY(f.GetState().genreFilter.isEmpty());
        QVERIFY(!l.cat.films.Filtered());

        l.offered.clear();
        // Audio: specials on top (each before the items so far), channel then language.
        l.picks = {{0, 3}};
        f.AudioTicked(true);
        QCOMPARE(l.offered.takeFirst(),
                 QStringList({QString::fromUtf8(" bez zvuku"), QString::fromUtf8(" nezjištěno"),
                              QString::fromUtf8("2.0 česky"), QString::fromUtf8("2.0 anglicky"),
                              QString::fromUtf8("5.1 česky"), QString::fromUtf8("5.1 anglicky")}));
        QCOMPARE(f.GetState().audioFilter, QString(" (f_zvuk.zvuk_id ='273' and f_zvuk.kanal_id ='0')  OR "
                                                   " (f_zvuk.zvuk_id ='2' and f_zvuk.kanal_id ='1') "));
        QCOMPARE(l.Shown(), QList<int>({Era}));
        // Language and channel must hold on one row: česky 5.1 is Alien's, not ALIENS' (česky 2.0,
        // anglicky 5.1).
        l.picks = {{4}};
        f.AudioTicked(true);
        QCOMPARE(l.Shown(), QList<int>({Alien}));
        f.AudioTicked(false);
        QVERIFY(f.GetState().audioFilter.isEmpty());

        l.offered.clear();
        // Subtitles: the languages in use for subtitles, by abbreviation when asked.
        l.picks = {{0, 1}};
        f.SubtitleTicked(true);
        QCOMPARE(l.offered.takeFirst(),
                 QStringList({QString::fromUtf8("české"), QString::fromUtf8("anglické")}));
        QCOMPARE(f.GetState().subtitleFilter, QString(" f_tit.tit_id ='58' OR  f_tit.tit_id ='2'"));
        QCOMPARE(l.Shown(), QList<int>({Era, TomS}));
        QVERIFY(!l.cat.countries.Filtered());
        QVERIFY(!l.cat.genres.Filtered());
    }

    void letters_data() { TestEnv::AddProviderRows(); }
    void letters() {
        MAKE_LISTS(l);
        const QStringList& captions = ListFilterTexts::LetterCaptions();
        const QList<std::pair<QString, QList<int>>> cases = {
            {"A", {Alien, Aliens, AlienAccent, Abel}},
            {"CH", {Chobotnice}},
            {"C", {Cesta}},
            {"E", {Era}},
            {"R", {Rimsky}},
            {"#", {Year1984}},
            {"0", {Bond}},
        };
        for (const auto& [letter, ids] : cases) {
            l.overview.LetterClicked(int(captions.indexOf(letter)));
            QCOMPARE(l.overview.ActiveLetter(), int(captions.indexOf(letter)));
            QVERIFY2(l.Shown() == ids, qPrintable(letter));
        }
        // A second click on the letter in force shows everything.
        const int k = int(captions.indexOf("0"));
        l.overview.LetterClicked(k);
        QCOMPARE(l.overview.ActiveLetter(), -1);
        QCOMPARE(l.Shown(), kAll);
    }

    void mutualResets_data() { TestEnv::AddProviderRows(); }
    void mutualResets() {
        MAKE_LISTS(l);
        ListOverview& o = l.overview;
        FilmFilter& f = l.filter;
        // A panel condition ends a quick search; the list shows exactly the panel's films.
        o.SearchTextChanged(QStringLiteral("alien"));
        QVERIFY(o.SearchActive());
        f.TextChanged(S::Rok, QStringLiteral("19"));
        QVERIFY(!o.SearchActive());
        QVERIFY(o.SearchText().isEmpty());
        QCOMPARE(l.Shown(),
                 QList<int>({Alien, Aliens, AlienAccent, Chobotnice, Rimsky, Cesta, Year1984, Bond}));

        // Typing switches the panel off (and empties it).
        o.SearchTextChanged(QStringLiteral("ch"));
        QVERIFY(!f.FiltersOffEnabled());
        QVERIFY(!f.GetState().texts[S::Rok].ticked);
        QCOMPARE(l.Shown(), QList<int>({Chobotnice}));

        // A letter ends the search and the panel; the panel then replaces the letter.
        f.FlagClicked(0);
        QVERIFY(!o.SearchActive());
        const int m = int(ListFilterTexts::LetterCaptions().indexOf("A"));
        o.LetterClicked(m);
        QVERIFY(!f.FiltersOffEnabled());
        QVERIFY(!f.GetState().flags[0]);
        QCOMPARE(l.Shown(), QList<int>({Alien, Aliens, AlienAccent, Abel}));
        f.FlagClicked(7);
        QCOMPARE(o.ActiveLetter(), -1);
        QCOMPARE(l.Shown(), QList<int>({Rimsky}));

        // "Vše" ends everything.
        o.SearchTextChanged(QStringLiteral("a"));
        o.AllClicked();
        QVERIFY(!o.SearchActive() && !f.FiltersOffEnabled() && !l.cat.films.Filtered());
        QCOMPARE(l.Shown(), kAll);

        // "Deaktivuj filtry" and the end of a search keep the current film; the comparison stays.
        f.ComparisonClicked();
        f.TextChanged(S::Nazev, QStringLiteral("x"));
        f.TextChanged(S::Nazev, QStringLiteral("i"));
        QVERIFY(l.cat.films.Locate("id", Aliens));
        f.FiltersOff();
        QCOMPARE(l.CurrentId(), int(Aliens));
        QCOMPARE(l.Shown(), kAll);
        QVERIFY(!f.GetState().texts[S::Nazev].ticked && f.GetState().texts[S::Nazev].text.isEmpty());
        QVERIFY(!f.GetState().cislo);
        QCOMPARE(f.GetState().cisloOp, QString(">"));
        o.SearchTextChanged(QStringLiteral("ch"));
        QCOMPARE(l.CurrentId(), int(Chobotnice));
        o.EndSearch();
        QCOMPARE(l.CurrentId(), int(Chobotnice));
        QCOMPARE(l.Shown(), kAll);
        // On an empty list nothing is located and nothing fails.
        f.TextChanged(S::Nazev, QStringLiteral("nic takového"));
        QVERIFY(l.cat.films.IsEmpty());
        f.FiltersOff();
        QCOMPARE(l.Shown(), kAll);
    }

    // A saved filter replaces the panel's expression: the panel's boxes and flag buttons no longer show as
    // on, the comparison stays.
    void savedFilterEmptiesPanel_data() { TestEnv::AddProviderRows(); }
    void savedFilterEmptiesPanel() {
        MAKE_LISTS(l);
        FilmFilter& f = l.filter;
        f.ComparisonClicked();
        f.TextChanged(S::Rok, QStringLiteral("19"));
        f.FlagClicked(0);
        QVERIFY(f.GetState().texts[S::Rok].ticked && f.GetState().flags[0]);
        QVERIFY(SavedFilters::Apply(l.cat.films, QStringLiteral("id=%1").arg(int(Rimsky))));
        f.SavedFilterApplied(QStringLiteral("Jeden film"));
        QCOMPARE(l.Shown(), QList<int>({Rimsky}));
        QVERIFY(f.FiltersOffEnabled());
        QVERIFY(!f.GetState().texts[S::Rok].ticked && f.GetState().texts[S::Rok].text.isEmpty());
        QVERIFY(!f.GetState().flags[0]);
        QCOMPARE(f.GetState().cisloOp, QString(">"));
    }

    void quickSearch_data() { TestEnv::AddProviderRows(); }
    // Each list's search with a number, an apostrophe and a text of blanks only.
    void quickSearch() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QString error;
        QVERIFY2(cat.Make(kToday, &error), qPrintable(error));
        struct Case {
            int list;
            QString typed;
            QList<int> expected;
        };
        const Case cases[] = {
            {0, "aLIEN", {Alien, Aliens, AlienAccent}}, // through the folded name
            {0, "rimsky", {Rimsky}},
            {0, QString::fromUtf8("ŘÍM"), {Rimsky}},
            {0, "tom's", {TomS}},
            {0, "1984", {Year1984}},
            {0, "   ", kAll},
            {1, "12", {1}},
            {1, "007", {2}},
            {1, "o'brien", {1}},
            {1, "  ", {1, 2, 3}},
            {2, "7", {2}},
            {2, "012", {1}}, // the literal '012' compared with a number column
            {2, "O'BRIEN", {1}},
            {3, "12", {1}},
            {3, "o'b", {1}},
            {3, " ", {1, 2}},
        };
        for (const Case& c : cases) {
            DataSet& set = cat.List(c.list);
            ListOverview o(ListKind(c.list), &set);
            o.SearchTextChanged(c.typed);
            const QString what =
                QStringLiteral("list %1, \"%2\": %3").arg(c.list).arg(c.typed, set.LastError());
            QVERIFY2(set.LastError().isEmpty() && set.Filtered(), qPrintable(what));
            QVERIFY2(Ids(set) == c.expected, qPrintable(what));
            o.EndSearch();
            QVERIFY(!set.Filtered());
        }
    }
};

TAVRINO_TEST(ListFiltersTest)
#include "ListFiltersTest.moc"
