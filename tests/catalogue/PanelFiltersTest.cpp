/*
 * Checks the filter panels of the media, collection and contact lists on three levels. The first
 * compares the exact expression text built from a panel state, without a database. The second
 * drives the panel objects of a window opened on the fixture data and compares the ids left in the
 * list, including what remains after filters are switched off or replaced by a saved one. The last
 * clicks the real widgets and checks that panel, quick search and list stay in step. Steps within
 * one test build on each other, so a condition has to be taken back before the next one is tried
 * alone.
 */
#include "OtherListsFixture.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilterBars.h"
#include "catalogue/ListFilters.h"
#include "catalogue/SavedFilters.h"
#include "db/Dbhlavni.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ListFilterTexts::ListKind;
using P = ListFilterTexts::PanelFilterState;
// QTest::addColumn and QFETCH carry values through Qt's meta-type system, which has to know these
// two types.
Q_DECLARE_METATYPE(ListKind)
Q_DECLARE_METATYPE(ListFilterTexts::PanelFilterState)

using TestDb::Ids;

// Qt Test runs the private slots; a slot with a partner ending in _data runs once for each row
// that partner adds.
class PanelFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void expressions_data() {
        QTest::addColumn<ListKind>("list");
        QTest::addColumn<P>("state");
        QTest::addColumn<QString>("expected");
        P s;
        // A state with nothing ticked must give an empty text, not blanks.
        QTest::newRow("nothing") << ListKind::Media << s << QString();
        // A pressed flag becomes 1 at its position and the others become the wildcard _, so flags
        // 0 and 2 give '1_1_____'.
        s.flags[0] = s.flags[2] = true;
        s.texts[P::MNazev] = {true, " abc "};
        s.texts[P::MCkod] = {true, "12'3"};
        // This also ticks "no film" and "more than one" together. No row could meet both, but only
        // the text is compared here.
        for (bool& b : s.yesNo)
            b = true;
        // The name loses its outer blanks (" abc " gives '%abc%'), the apostrophe in 12'3 is
        // doubled, and the date limit is 10 August 2011 less 10 days, 31 July.
        QTest::newRow("media, everything")
            << ListKind::Media << s
            << QString(" vlajecky like '1_1_____' and  nazev like '%abc%'  and  "
                       "datum > '2011-07-31'  and  carovy_kod like '%12''3%'  and  "
                       "pujceno > '0'  and  reserve > '0'  and  pocetfilmu = '0'  "
                       "and  pocetfilmu > '1' ");
        // Conditions other than the flags carry a blank on both sides, so joining two gives "  and
        // " with double blanks. The flag condition has only the leading one, hence the single
        // blank before its "and".
        P m;
        m.yesNo[P::MPujceno] = true;
        QTest::newRow("media, lent alone") << ListKind::Media << m << QString(" pujceno > '0' ");
        // Numbers are quoted like texts, and the chosen comparison sign goes into the expression
        // unchanged. The condition on complete collections is the one without blanks around its
        // equals sign.
        P k;
        k.flags[7] = true;
        k.numbers[P::KVkolekci] = {true, "<", 3};
        k.numbers[P::KCislo] = {true, "=", 12};
        k.texts[P::KNazev] = {true, "O'B"};
        k.yesNo[P::KKomplet] = true;
        QTest::newRow("collections, everything")
            << ListKind::Collections << k
            << QString(" vlajecky like '_______1' and  pocetmedii < '3'  and  cislo = '12'  and  nazev like "
                       "'%O''B%'  and  kompletni='1' ");
        P z;
        z.flags[7] = true;
        QTest::newRow("contacts, flag 8 alone")
            << ListKind::Contacts << z << QString(" vlajecky like '_______1'");
        // The state is reused, so the flag is released first; otherwise its condition would lead
        // the next expected text.
        z.flags[7] = false;
        z.texts[P::ZPrijmeni] = {true, "O'Brien"};
        z.texts[P::ZCkod] = {true, "9"};
        z.yesNo[P::ZPujceno] = z.yesNo[P::ZReserve] = true;
        QTest::newRow("contacts, everything")
            << ListKind::Contacts << z
            << QString(" prijmeni like '%O''Brien%'  and  carovy_kod like '%9%'  and  aktpujc > '0'  and  "
                       "aktreserve > '0' ");
    }
    // The condition table: exact texts, blanks included (reports receive the expression as it is).
    void expressions() {
        // The date and the 10 days are fixed arguments, which keeps the expected date limit
        // independent of the day of the run.
        QFETCH(ListKind, list);
        QFETCH(P, state);
        QFETCH(QString, expected);
        QCOMPARE(ListFilterTexts::PanelFilterExpression(list, state, QDate(2011, 8, 10), 10), expected);
    }

    void filtering_data() { TestEnv::AddProviderRows(); }
    // Which rows each condition keeps, on the loaded rows of every provider, through the window's panels.
    void filtering() {
        // The macro fetches the provider, fills a database and declares tmp and w in this scope; a
        // failed check inside it leaves the test.
        OTHER_LISTS_WINDOW(tmp, w);
        // The panels are indexed 0 media, 1 collections, 2 contacts.
        PanelFilter& media = *w->Catalogue->PanelFilters[0];
        PanelFilter& collections = *w->Catalogue->PanelFilters[1];
        PanelFilter& contacts = *w->Catalogue->PanelFilters[2];
        DataSet& m = *w->UQmedium;
        QCOMPARE(Ids(m), QList<int>({1, 2, 3, 4}));

        media.YesNoTicked(P::MZadnyfilm, true);
        QCOMPARE(Ids(m), QList<int>({1}));
        media.YesNoTicked(P::MVice, true); // no medium has none and more than one
        QVERIFY(m.IsEmpty());
        // Releasing one of two conditions must leave the other working: medium 3 is the only one
        // with two films.
        media.YesNoTicked(P::MZadnyfilm, false);
        QCOMPARE(Ids(m), QList<int>({3}));
        media.YesNoTicked(P::MVice, false);
        // With the last condition gone the list must be unfiltered, not merely filtered by
        // something that lets all rows through.
        QVERIFY(!m.Filtered());
        media.YesNoTicked(P::MPujceno, true); // pujceno 2 counts as lent too
        QCOMPARE(Ids(m), QList<int>({2, 3}));
        media.YesNoTicked(P::MPujceno, false);
        media.YesNoTicked(P::MReserve, true);
        QCOMPARE(Ids(m), QList<int>({3, 4}));
        media.YesNoTicked(P::MReserve, false);
        // Medium 1 is dated two days back, the others a hundred.
        media.YesNoTicked(P::MNovinky, true);
        QCOMPARE(Ids(m), QList<int>({1}));
        media.YesNoTicked(P::MNovinky, false);
        // Flag 1: a seven-character text has no flags, and the pattern matches eight characters only.
        media.FlagClicked(0);
        QCOMPARE(Ids(m), QList<int>({2}));
        // A second click on the same flag releases it.
        media.FlagClicked(0);
        // Changing the text is enough to switch the condition on. The match ignores case and
        // accepts the apostrophe: "o'n" finds "O'Neil".
        media.TextChanged(P::MNazev, "o'n");
        QCOMPARE(Ids(m), QList<int>({4}));
        // Emptying the text drops the condition. If it stayed, the barcode search below would find
        // nothing, as medium 4 has no barcode.
        media.TextChanged(P::MNazev, QString());
        media.TextChanged(P::MCkod, "9012");
        QCOMPARE(Ids(m), QList<int>({2}));
        media.TextTicked(P::MCkod, false);
        QVERIFY(!m.Filtered());

        DataSet& k = *w->UQkolekce;
        // Zero is a real value here and still filters, unlike an empty text. Collections 1 and 2
        // hold media, 3 holds none.
        collections.NumberChanged(P::KVkolekci, 0); // "> 0"
        QCOMPARE(Ids(k), QList<int>({1, 2}));
        collections.ComparisonClicked(P::KVkolekci); // "<"
        QCOMPARE(collections.GetState().numbers[P::KVkolekci].op, QString("<"));
        collections.NumberChanged(P::KVkolekci, 2);
        // Collection 1 has two media and drops out; 2 has one and 3 has none.
        QCOMPARE(Ids(k), QList<int>({2, 3}));
        collections.NumberTicked(P::KVkolekci, false);
        collections.NumberChanged(P::KCislo, 12); // "= 12", compared as a number
        QCOMPARE(Ids(k), QList<int>({1}));
        // The signs cycle from = to > to < on successive clicks, and each click filters again at
        // once with the number already entered.
        collections.ComparisonClicked(P::KCislo); // ">"
        QVERIFY(k.IsEmpty());
        collections.ComparisonClicked(P::KCislo); // "<"
        // Numbers 7 and 3 are below 12. Compared as text, both would sort after "12" and the list
        // would be empty.
        QCOMPARE(Ids(k), QList<int>({2, 3}));
        collections.NumberTicked(P::KCislo, false);
        collections.YesNoTicked(P::KKomplet, true);
        QCOMPARE(Ids(k), QList<int>({1}));
        collections.YesNoTicked(P::KKomplet, false);
        collections.FlagClicked(7);
        QCOMPARE(Ids(k), QList<int>({2}));
        collections.FlagClicked(7);

        DataSet& z = *w->UQzakaznik;
        // The fixture gives contact 1 a loan row and contact 2 a reservation row, so each
        // condition keeps exactly one contact.
        contacts.YesNoTicked(P::ZPujceno, true);
        QCOMPARE(Ids(z), QList<int>({1}));
        contacts.YesNoTicked(P::ZPujceno, false);
        contacts.YesNoTicked(P::ZReserve, true);
        QCOMPARE(Ids(z), QList<int>({2}));
        contacts.YesNoTicked(P::ZReserve, false);
        contacts.TextChanged(P::ZPrijmeni, "o'b");
        QCOMPARE(Ids(z), QList<int>({3}));
        contacts.TextChanged(P::ZPrijmeni, QString());
        contacts.FlagClicked(7); // a seven-character text is no flag
        QCOMPARE(Ids(z), QList<int>({1}));
    }

    void filtersOff_data() { TestEnv::AddProviderRows(); }
    // "Deaktivuj filtry" shows every row, keeps the current one, and leaves no box ticked that does not
    // filter; the next condition filters alone.
    void filtersOff() {
        OTHER_LISTS_WINDOW(tmp, w);
        PanelFilter& media = *w->Catalogue->PanelFilters[0];
        DataSet& m = *w->UQmedium;
        media.YesNoTicked(P::MPujceno, true);
        // Media 2 and 3 are lent; the name leaves only 3, which becomes the current row.
        media.TextChanged(P::MNazev, "dva");
        QCOMPARE(Ids(m), QList<int>({3}));
        QVERIFY(media.FiltersOffEnabled());
        media.FiltersOff();
        QCOMPARE(Ids(m), QList<int>({1, 2, 3, 4}));
        // The current row is still medium 3, although the first row of the full list is 1.
        QCOMPARE(m.Int("id"), 3);
        QVERIFY(!media.FiltersOffEnabled());
        QVERIFY(!media.GetState().yesNo[P::MPujceno]);
        QVERIFY(media.GetState().texts[P::MNazev].text.isEmpty());
        // A leftover name condition "dva" would leave this list empty, since medium 3 has ten flag
        // characters and does not match.
        media.FlagClicked(0);
        QCOMPARE(Ids(m), QList<int>({2}));

        // Collections keep their comparisons and numbers, not their ticks.
        PanelFilter& collections = *w->Catalogue->PanelFilters[1];
        collections.ComparisonClicked(P::KVkolekci);
        collections.NumberChanged(P::KVkolekci, 3);
        collections.FlagClicked(7);
        collections.YesNoTicked(P::KKomplet, true);
        // Only collection 1 is complete and only collection 2 has flag 8, so no row meets both.
        QVERIFY(w->UQkolekce->IsEmpty());
        collections.FiltersOff();
        QCOMPARE(Ids(*w->UQkolekce), QList<int>({1, 2, 3}));
        const P& s = collections.GetState();
        QVERIFY(!s.flags[7] && !s.yesNo[P::KKomplet] && !s.numbers[P::KVkolekci].ticked);
        QCOMPARE(s.numbers[P::KVkolekci].op, QString("<"));
        QCOMPARE(s.numbers[P::KVkolekci].value, 3);
        // The marker raised while the collection filter is being switched must be down again
        // afterwards.
        QVERIFY(!w->Catalogue->CollectionFilterSwitching);

        // An empty list locates nothing.
        media.FiltersOff();
        // With both ticked the list is empty and there is no current row to return to; switching
        // off must still bring back the four media.
        media.YesNoTicked(P::MZadnyfilm, true);
        media.YesNoTicked(P::MVice, true);
        media.FiltersOff();
        QCOMPARE(m.RecordCount(), 4);
    }

    // A saved filter replaces the panel's expression: no box or flag button shows as on that no longer
    // filters, and the comparisons stay.
    void savedFilterEmptiesPanel_data() { TestEnv::AddProviderRows(); }
    // The saved filter is applied to the list first and the panel is told afterwards.
    void savedFilterEmptiesPanel() {
        OTHER_LISTS_WINDOW(tmp, w);
        PanelFilter& collections = *w->Catalogue->PanelFilters[1];
        collections.ComparisonClicked(P::KVkolekci);
        collections.NumberChanged(P::KVkolekci, 3);
        collections.FlagClicked(7);
        collections.YesNoTicked(P::KKomplet, true);
        QVERIFY(SavedFilters::Apply(*w->UQkolekce, QStringLiteral("id=2")));
        collections.SavedFilterApplied();
        // Emptying the panel must not touch the list's filter: the rows still follow id=2.
        QCOMPARE(Ids(*w->UQkolekce), QList<int>({2}));
        // Nothing is ticked any more, yet switching off stays available because the list is still
        // filtered.
        QVERIFY(collections.FiltersOffEnabled());
        const P& s = collections.GetState();
        QVERIFY(!s.flags[7] && !s.yesNo[P::KKomplet] && !s.numbers[P::KVkolekci].ticked);
        QCOMPARE(s.numbers[P::KVkolekci].op, QString("<"));
        QCOMPARE(s.numbers[P::KVkolekci].value, 3);
    }

    // The panel ends a quick search; the collection list's after-scroll work waits while its filter is
    // switched on; the bar shows what filters.
    void writersAndBar() {
        // This test has no data rows, so it opens SQLite itself instead of using the macro, which
        // fetches a provider.
        TestEnv::TempDatabase tmp(QStringLiteral("SQLite"));
        QString error;
        QVERIFY2(OtherListsFixture::Make(tmp, QDate::currentDate(), &error), qPrintable(error));
        std::unique_ptr<TFdb> w = TestDb::OpenWindow(tmp, &error);
        QVERIFY2(w, qPrintable(error));
        // The overviews are counted differently from the panels: the media search is number 1
        // here, the media panel number 0.
        ListOverview& overview = *w->Catalogue->Overviews[1];
        overview.SearchTextChanged("jeden");
        QCOMPARE(Ids(*w->UQmedium), QList<int>({2}));
        w->Catalogue->PanelFilters[0]->YesNoTicked(P::MReserve, true);
        QVERIFY(!overview.SearchActive());
        QVERIFY(overview.SearchText().isEmpty());
        // Medium 2 is not reserved, so a search left in force would have made this list empty.
        QCOMPARE(Ids(*w->UQmedium), QList<int>({3, 4}));
        // Typing a search switches the panel off.
        overview.SearchTextChanged("o'neil");
        // Medium 4 is also reserved, so the ids alone would not show that the panel went off; this
        // check does.
        QVERIFY(!w->Catalogue->PanelFilters[0]->FiltersOffEnabled());
        QCOMPARE(Ids(*w->UQmedium), QList<int>({4}));
        overview.EndSearch();

        QList<bool> switching;
        // Notes the marker's state at each scroll of the collection list, so that its value during
        // the switch can be seen afterwards.
        connect(w->UQkolekce, &DataSet::AfterScroll, this,
                [&] { switching << w->Catalogue->CollectionFilterSwitching; });
        w->Catalogue->PanelFilters[1]->YesNoTicked(P::KKomplet, true);
        // At least one scroll must have come while the marker was up; the next check sees it
        // lowered again.
        QVERIFY(switching.contains(true));
        QVERIFY(!w->Catalogue->CollectionFilterSwitching);

        // The bar and the panel of the contact list.
        auto* defiltr = w->findChild<QToolButton*>("SBZdefiltr");
        auto* flag8 = w->findChild<QToolButton*>("SBZV8");
        auto* reserve = w->findChild<QCheckBox*>("CheckFZreserve");
        auto* surname = w->findChild<QLineEdit*>("EFZprijmeni");
        auto* surnameBox = w->findChild<QCheckBox*>("CheckFZprijmeni");
        // findChild returns null for an unknown name, so the pointers are checked before use.
        QVERIFY(defiltr && flag8 && reserve && surname && surnameBox);
        QVERIFY(w->findChild<QFrame*>("SPZfiltr") && w->findChild<QPushButton*>("SBZvfok"));
        QCOMPARE(defiltr->toolTip(), QString("Deaktivuj filtr kontaktů"));
        QVERIFY(!defiltr->isEnabled());
        flag8->click();
        QVERIFY(flag8->isChecked() && defiltr->isEnabled());
        QCOMPARE(Ids(*w->UQzakaznik), QList<int>({1}));
        // Setting the text from code ticks the box as well. "sv" matches Svobodová, whose
        // seven-character flags fail the pressed flag 8, so nothing is left.
        surname->setText("sv");
        QVERIFY(surnameBox->isChecked());
        QVERIFY(w->UQzakaznik->IsEmpty());
        reserve->click();
        defiltr->click();
        QVERIFY(!flag8->isChecked() && !reserve->isChecked() && !surnameBox->isChecked());
        QVERIFY(surname->text().isEmpty());
        QCOMPARE(Ids(*w->UQzakaznik), QList<int>({1, 2, 3}));
        // The comparison label of the collections cycles and ticks its box.
        auto* label = w->findChild<QPushButton*>("LFKcislo");
        QVERIFY(label);
        // The label starts at the equals sign, so one click shows > and ticks the box even though
        // no number was entered.
        label->click();
        QCOMPARE(label->text(), QString(">"));
        QVERIFY(w->findChild<QCheckBox*>("CheckFKcislo")->isChecked());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
TAVRINO_TEST(PanelFiltersTest)
#include "PanelFiltersTest.moc"
