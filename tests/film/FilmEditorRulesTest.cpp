// The film editor's rules that need no database: key routing, value maps, texts, the undo statements.
#include "film/FilmEditorRules.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace FilmEditorRules;

// Each slot passes literal values to free functions of FilmEditorRules, so the slots share no
// state and may run in any order. Only functionKeys is driven by a data table.
class FilmEditorRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before functionKeys and then calls functionKeys once per row. An empty
    // target means that the key does nothing on that page.
    void functionKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        QTest::newRow("F2 anywhere") << int(Qt::Key_F2) << int(PageDetail) << "SBuloz";
        // The page decides what F8 does: the four rows give a button on the film page, nothing on
        // the detail page, the Oscar check box on the prizes page and another button on the avi
        // page.
        QTest::newRow("F8 basic") << int(Qt::Key_F8) << int(PageFilm) << "SBkvl";
        QTest::newRow("F8 detail") << int(Qt::Key_F8) << int(PageDetail) << "";
        QTest::newRow("F8 prizes") << int(Qt::Key_F8) << int(PagePrizes) << "CheckOscar";
        QTest::newRow("F8 avi") << int(Qt::Key_F8) << int(PageAvi) << "SBinfofrom";
        QTest::newRow("F4 prizes") << int(Qt::Key_F4) << int(PagePrizes) << "SBeditujbonus";
        QTest::newRow("F4 cast") << int(Qt::Key_F4) << int(PageCast) << "";
        QTest::newRow("F5 cast") << int(Qt::Key_F5) << int(PageCast) << "SBpridejobsazeni";
        QTest::newRow("F5 prizes") << int(Qt::Key_F5) << int(PagePrizes) << "SBaddbonus";
        QTest::newRow("F5 basic") << int(Qt::Key_F5) << int(PageFilm) << "";
        QTest::newRow("F6 basic") << int(Qt::Key_F6) << int(PageFilm) << "SBakt";
        QTest::newRow("F6 prizes") << int(Qt::Key_F6) << int(PagePrizes) << "SBaddcenu";
        QTest::newRow("F9 prizes") << int(Qt::Key_F9) << int(PagePrizes) << "CheckClev";
        QTest::newRow("F9 avi") << int(Qt::Key_F9) << int(PageAvi) << "SBprehrat";
        QTest::newRow("F10 medium") << int(Qt::Key_F10) << int(PageMedium) << "SBnacistzdvd";
        QTest::newRow("F11 cast") << int(Qt::Key_F11) << int(PageCast) << "SBnacistzblueray";
        QTest::newRow("F7 nothing") << int(Qt::Key_F7) << int(PagePrizes) << "";
    }
    void functionKeys() {
        QFETCH(int, key);
        QFETCH(int, page);
        QFETCH(QString, target);
        // The columns are declared as int, so QFETCH has to read int, and the page becomes a Page
        // again only here.
        QCOMPARE(FunctionKeyTarget(key, Page(page)), target);
    }

    // Stored values outside the controls' choices survive an untouched control; a touched one stores its
    // own value.
    void valueMaps() {
        // Pairs of stored age and list index. 16 and -3 are not among the choices and fall to
        // index 0, the same as a stored 0, so the index alone cannot tell what was stored.
        const int ages[][2] = {{0, 0}, {10, 1}, {12, 2}, {15, 3}, {18, 4}, {21, 5}, {16, 0}, {-3, 0}};
        for (auto [value, index] : ages)
            QCOMPARE(AgeToIndex(value), index);
        QCOMPARE(IndexToAge(4), 18);
        // The arguments are the stored value, the index it was shown as and the index now. 16 is
        // shown as 0: still at 0 it stays 16, moved to 3 it becomes 15.
        QCOMPARE(AgeToStore(16, 0, 0), 16);
        QCOMPARE(AgeToStore(16, 0, 3), 15);
        QCOMPARE(AgeToStore(16, 0, 0), 16);
        QCOMPARE(RatingToStars(7), 0);
        QCOMPARE(RatingToStars(3), 3);
        QCOMPARE(RatingToStore(7, 0, 0), 7);
        QCOMPARE(RatingToStore(7, 0, 2), 2);
        // Going from four stars to none is a change like any other, so 0 is written and the stored
        // 4 is not kept.
        QCOMPARE(RatingToStore(4, 4, 0), 0);

        // All six region flags tick "no restriction" instead; A-C keep their own.
        auto items = RegionItemsFromFlags({true, true, true, true, true, true, false, true, false});
        // Nine flags become ten items because item 0 is the added "no restriction". Flags 0 to 5
        // are all set and collapse into item 0, while flag 7 still ticks item 8.
        QCOMPARE(items,
                 (std::array<bool, 10>{true, false, false, false, false, false, false, false, true, false}));
        // With one of the six missing, each flag goes to the item one above it: flags 0, 2 and 6
        // tick items 1, 3 and 7.
        items = RegionItemsFromFlags({true, false, true, false, false, false, true, false, false});
        QCOMPARE(items,
                 (std::array<bool, 10>{false, true, false, true, false, false, false, true, false, false}));
        QCOMPARE(RegionItemsFromDefaults({true, true, true, true, true, true})[0], true);
    }

    void texts() {
        QVector<CrewRow> crew = {{"1", 5, {}, "Jan", "Svěrák"},
                                 {"2", 5, {}, "Zdeněk", "Svěrák"},
                                 {"3", 6, {}, "Andrej", "Chalimon"},
                                 {"4", 7, {}, "Eric", "Abraham"}};
        // The result is indexed by the profession number, the second member of each row. Two
        // people with profession 5 share one text, joined in row order.
        const auto t = CrewTexts(crew);
        QCOMPARE(t[5], QString::fromUtf8("Jan Svěrák, Zdeněk Svěrák"));
        // The third row has profession 6, yet no text is made for it.
        QCOMPARE(t[6], QString());
        QCOMPARE(t[7], QString("Eric Abraham"));
        // An actor without names gives a lone blank, and the next name follows it without a separator.
        QVector<CastRow> cast = {{"1", "", "0", {}, "", ""},
                                 {"2", "", "1", {}, "Eva", "Holubová"},
                                 {"3", "", "1", {}, "Jan", "Tříska"}};
        const auto c = JoinCast(cast);
        QCOMPARE(c.all, QString::fromUtf8(" Eva Holubová, Jan Tříska"));
        // The main text takes just the rows whose third member is "1", so the nameless first actor
        // adds no leading blank here.
        QCOMPARE(c.main, QString::fromUtf8("Eva Holubová, Jan Tříska"));
    }

    void openingRules() {
        QCOMPARE(int(ModeFromSender("SBduplikujfilm")), int(OpenMode::Duplicate));
        QCOMPARE(int(ModeFromSender("SBpridatfilm")), int(OpenMode::New));
        // This name begins with the whole of the previous one, so the mode has to come from the
        // full sender name, not from its start.
        QCOMPARE(int(ModeFromSender("SBpridatfilmkvl")), int(OpenMode::NewOnline));
        QCOMPARE(int(ModeFromSender("SBeditujfilm")), int(OpenMode::Edit));
        QCOMPARE(StartPageFromDetail("TSgalerie"), 4);
        QCOMPARE(StartPageFromDetail("TSobsazeni"), 0);
        // With the first argument false, an id of "1" or a true last argument gives Full. With it
        // true neither does, and the third argument brings Full instead.
        QCOMPARE(int(AfterSaveAction(false, "1", false, false)), int(AfterSave::Full));
        QCOMPARE(int(AfterSaveAction(false, "7", false, true)), int(AfterSave::Full));
        QCOMPARE(int(AfterSaveAction(false, "7", false, false)), int(AfterSave::Locate));
        QCOMPARE(int(AfterSaveAction(true, "1", false, true)), int(AfterSave::Locate));
        QCOMPARE(int(AfterSaveAction(true, "7", true, false)), int(AfterSave::Full));
        const QVariantMap source{
            {"id", 4}, {"cislo", 4}, {"nazev", "X"}, {"oscar", 1}, {"datum_editace", QDate()}};
        // The copy gets 9 as its own number and 3 as its medium's number; the id, the Oscar and
        // the edit date must not follow it.
        const QVariantMap copy = DuplicateFilmValues(source, 9, 3);
        QCOMPARE(copy.value("cislo").toInt(), 9);
        QCOMPARE(copy.value("vlicislo").toInt(), 3);
        QVERIFY(!copy.contains("oscar") && !copy.contains("id") && !copy.contains("datum_editace"));
        QCOMPARE(DuplicateMediumValues({{"ks", 0}, {"dks", 3}}, 2, 2).value("ks").toInt(), 1);
    }

    // The undo of an edited film restores the snapshots with their order and skips people deleted
    // meanwhile; roles are escaped per provider.
    void undoStatements() {
        UndoInput in;
        in.filmId = "5";
        in.crewChanged = true;
        in.castChanged = true;
        // Person 9 is not in existingPeople, so the expected list has one crew insert for two
        // snapshot rows.
        in.snapshot.crew = {{"1", 5, 2, "", ""}, {"9", 1, {}, "", ""}};
        in.snapshot.cast = {{"2", "O'Brien \\ x", "1", 1, "", ""}};
        in.existingPeople = {"1", "2"};
        // The whole list is compared, order included: each table is emptied before its rows are
        // inserted, or the delete would take the restored rows too.
        const QStringList expected = {
            "DELETE FROM f_lide WHERE film_id=5",
            "INSERT INTO f_lide (film_id,lide_id,profese,pozice) VALUES ('5','1','5',2)",
            "DELETE FROM f_herci WHERE film_id=5",
            "INSERT INTO f_herci (film_id,lide_id,role,hlavni,pozice) VALUES ('5','2','O''Brien \\ "
            "x','1',1)"};
        QCOMPARE(UndoStatements(in, "SQLite"), expected);
        // MySQL reads a backslash in a string literal as an escape by default, so it is doubled
        // there, while SQLite keeps it single. The quote is doubled for both.
        QVERIFY(UndoStatements(in, "MySQL").last().contains("'O''Brien \\\\ x'"));

        UndoInput fresh;
        fresh.filmId = "6";
        fresh.mediumId = "3";
        fresh.existingFilm = false;
        fresh.crewChanged = true;
        fresh.mediumIsNew = true;
        const QStringList all = UndoStatements(fresh, "PostgreSQL");
        // Three of the 15 statements belong to the new medium; without it 12 remain, as checked
        // below.
        QCOMPARE(all.size(), 15);
        // Loan history is never undone.
        QVERIFY(all.filter("z_historie").isEmpty());
        QCOMPARE(all.first(), QString("DELETE FROM f_lide WHERE film_id=6"));
        QVERIFY(all.contains("DELETE FROM booklet WHERE film_id=6"));
        QVERIFY(all.contains("DELETE FROM galerie WHERE film_id=6"));
        QVERIFY(all.contains("DELETE FROM film WHERE id=6"));
        QVERIFY(all.contains("DELETE FROM z_item WHERE medium_id=3"));
        fresh.mediumIsNew = false;
        QCOMPARE(UndoStatements(fresh, "PostgreSQL").size(), 12);
        // Ids stand unquoted in the statements, so text that is not a plain number must give no
        // statement at all: this one would match every row of a table.
        fresh.filmId = "6 or 1=1";
        QVERIFY(UndoStatements(fresh, "SQLite").isEmpty());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
TAVRINO_TEST(FilmEditorRulesTest)
#include "FilmEditorRulesTest.moc"
