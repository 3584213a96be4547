/*
 * Checks the rules for media without any editor window: piece counts, region text, the UPDATE
 * text, saving, choosing ids and deleting. SampleValues feeds both the statement test and the
 * saving tests, so a changed value there must be followed in several expected results. The
 * database tests each make their own catalogue, which is why some can rename or drop parts of it
 * to force a failure. Where a test ends with InTransaction, it makes sure that the call closed its
 * transaction on success as well as on refusal.
 */
#include "media/MediumRules.h"
#include "MediumFixture.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace MediumRules;

namespace {

// The index is one below the region number, and the letters follow the six numbers: 0 to 5 stand
// for regions 1 to 6, and 6 to 8 for A, B and C. So {1, 4, 7} means 2, 5 and B. The braces on r
// start all of them unticked.
Regions RegionsOf(std::initializer_list<int> ticked) {
    Regions r{};
    for (int i : ticked)
        r[i] = true;
    return r;
}

// Chosen to exercise the formatting: apostrophes in the name and the barcode, a price that needs a
// padded cent, and an accented first letter. Fields not set here, such as the one behind vyrazeno,
// are expected to come out as 0.
MediumValues SampleValues() {
    MediumValues v;
    v.datum = QDate(2026, 12, 1);
    v.datumEditace = QDate(2026, 12, 13);
    v.cislo = 42;
    v.carovyKod = QStringLiteral("O'Brien 1");
    v.menuId = "1";
    v.typId = "2";
    v.lokaceId = "1";
    v.stavId = "2";
    v.kindId = "1";
    v.copyProtected = true;
    v.vlicislo = 8;
    v.velikost = 25000;
    v.delka = 185;
    v.regions = RegionsOf({1, 4, 7});
    v.ksmedii = 2;
    v.nakupniCena = 249.99;
    v.pujcovne = 15.5;
    v.nazev = QStringLiteral("Čtvrtek's best");
    v.ks = 0;
    v.dks = 2;
    return v;
}

// Create it after MAKE_MEDIUM_CATALOGUE, whose database it connects to. Being declared later, it
// is also destroyed earlier, so the connection goes before the database does.
struct Db {
    Connection conn;
    explicit Db(const TestEnv::TempDatabase& db) { conn.Open(db.Connection()); }
    QString Value(const QString& sql) { return TestDb::Value(conn, sql); }
};

} // namespace

class MediumRulesTest : public QObject {
    Q_OBJECT
private slots:
    void pieces_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("newTotal");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("dks");
        QTest::addColumn<int>("ks");
        // The lent pieces are total minus available, 3 - 1 = 2 here, and a new total must not fall
        // below them. An accepted total leaves newTotal minus lent at hand: 5 gives 5 - 2 = 3 and
        // 2 gives 0. The refused 1 must leave both numbers at 3 and 1.
        QTest::newRow("two lent, 1 is too few") << 3 << 1 << 1 << false << 3 << 1;
        QTest::newRow("two lent, 2 leaves none") << 3 << 1 << 2 << true << 2 << 0;
        QTest::newRow("two lent, 5") << 3 << 1 << 5 << true << 5 << 3;
        QTest::newRow("unchanged") << 3 << 1 << 3 << true << 3 << 1;
        QTest::newRow("none lent, to 0") << 2 << 2 << 0 << true << 0 << 0;
    }
    void pieces() {
        QFETCH(int, total);
        QFETCH(int, available);
        QFETCH(int, newTotal);
        QFETCH(bool, accepted);
        // ApplyPieces changes total and available in place. They are local copies of the row's
        // data, so QTEST can compare them with the separate columns dks and ks.
        QCOMPARE(ApplyPieces(newTotal, total, available), accepted);
        QTEST(total, "dks");
        QTEST(available, "ks");
    }

    void regionText() {
        // Nothing ticked gives an empty text, and there is no separator after the last region.
        QCOMPARE(RegionText(RegionsOf({})), QString());
        QCOMPARE(RegionText(RegionsOf({1, 4, 7})), QStringLiteral("2, 5, B"));
        QCOMPARE(RegionText(RegionsOf({0, 1, 2, 3, 4, 5, 6, 7, 8})),
                 QStringLiteral("1, 2, 3, 4, 5, 6, A, B, C"));
    }

    // The columns in their fixed order, every value quoted, texts escaped, prices with their cents.
    void updateStatement() {
        const QString sql = UpdateStatement(QStringLiteral("SQLite"), SampleValues(), QStringLiteral("7"));
        // The regions appear twice and have to agree: as the text '2, 5, B' and as the flags
        // region2, region5 and regionb. kindId goes into the medium_id column, 15.5 becomes
        // '15.50', and n is the lower-case first letter of the name without its accent.
        QCOMPARE(sql, QStringLiteral(
                          "UPDATE medium SET datum='2026-12-01',datum_editace='2026-12-13',cislo='42',"
                          "carovy_kod='O''Brien 1',menu_id='1',typ_id='2',lokace_id='1',stav_id='2',"
                          "copyprotected='1',vyrazeno='0',vlicislo='8',jepotisk='0',jeobal='0',"
                          "velikost='25000',delka='185',region='2, 5, B',region1='0',region2='1',"
                          "region3='0',region4='0',region5='1',region6='0',regiona='0',regionb='1',"
                          "regionc='0',medium_id='1',ksmedii='2',nakupni_cena='249.99',pujcovne='15.50',"
                          "nazev='Čtvrtek''s best',n='c',ks='0',dks='2' WHERE id='7'"));
        // The servers' integer columns take no empty text: a code list without a row is written as NULL.
        MediumValues v = SampleValues();
        v.menuId.clear();
        QVERIFY(
            UpdateStatement(QStringLiteral("PostgreSQL"), v, "7").contains(QStringLiteral("menu_id=NULL,")));
        // SQLite keeps the empty text instead of NULL. The comma in the searched text makes sure
        // that the whole value is matched.
        QVERIFY(UpdateStatement(QStringLiteral("SQLite"), v, "7").contains(QStringLiteral("menu_id='',")));
    }

    void savesExistingMedium_data() { TestEnv::AddProviderRows(); }
    void savesExistingMedium() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The last argument reads: medium exists already, its id, whether to put it into a
        // collection, and which one. An existing medium is saved with false and an empty
        // collection.
        const Outcome out = Save(d.conn, SampleValues(), {true, "1", false, {}});
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(d.Value("select nazev from medium where id=1"), QStringLiteral("Čtvrtek's best"));
        QCOMPARE(d.Value("select carovy_kod from medium where id=1"), QStringLiteral("O'Brien 1"));
        QCOMPARE(d.Value("select region from medium where id=1"), QStringLiteral("2, 5, B"));
        QCOMPARE(d.Value("select regionb from medium where id=1").toInt(), 1);
        QCOMPARE(d.Value("select region1 from medium where id=1").toInt(), 0);
        // Prices are compared as numbers, because providers may write the same decimal
        // differently, such as 15.5 and 15.50.
        QCOMPARE(d.Value("select nakupni_cena from medium where id=1").toDouble(), 249.99);
        QCOMPARE(d.Value("select pujcovne from medium where id=1").toDouble(), 15.5);
        QCOMPARE(d.Value("select dks from medium where id=1").toInt(), 2);
        // An existing medium keeps its collection and place.
        QCOMPARE(d.Value("select kolekce_id from medium where id=1").toInt(), 1);
        QCOMPARE(d.Value("select poradi from medium where id=1").toInt(), 1);
        QVERIFY(!d.conn.InTransaction());
    }

    void newMediumPaths_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("intoCollection");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<int>("kolekce");
        QTest::addColumn<int>("poradi");
        // Three cases for each provider, nine rows in all. The new place is the last one plus one,
        // so 4 + 1 = 5 although 3 is free; an empty collection starts at 1, and outside
        // collections both columns are 0.
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            // Places 1, 2 and 4 are taken: the new medium goes after the last.
            QTest::addRow("%s into a collection", p) << QString(p) << true << "1" << 1 << 5;
            QTest::addRow("%s into an empty collection", p) << QString(p) << true << "2" << 2 << 1;
            QTest::addRow("%s outside collections", p) << QString(p) << false << "" << 0 << 0;
        }
    }
    void newMediumPaths() {
        QFETCH(QString, provider);
        QFETCH(bool, intoCollection);
        QFETCH(QString, collection);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // Choosing the id and saving are two steps: Save inserts under the id it is given.
        const qint64 id = NextMediumId(d.conn);
        const Outcome out =
            Save(d.conn, SampleValues(), {false, QString::number(id), intoCollection, collection});
        QVERIFY2(out.ok, qPrintable(out.error));
        const QString where = QStringLiteral(" from medium where id=%1").arg(id);
        QCOMPARE(d.Value("select nazev" + where), QStringLiteral("Čtvrtek's best"));
        QTEST(d.Value("select kolekce_id" + where).toInt(), "kolekce");
        QTEST(d.Value("select poradi" + where).toInt(), "poradi");
    }

    // A new medium whose id another row has already is refused, and the other row keeps its data.
    void newMediumNeverOverwrites_data() { TestEnv::AddProviderRows(); }
    void newMediumNeverOverwrites() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // Id 2 belongs to "Disk 2" in collection 1, while the call asks for a new medium in
        // collection 2. Reading back the old name and collection 1 shows that neither the insert
        // nor the update touched the row.
        const Outcome out = Save(d.conn, SampleValues(), {false, "2", true, "2"});
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QCOMPARE(d.Value("select nazev from medium where id=2"), QStringLiteral("Disk 2"));
        QCOMPARE(d.Value("select kolekce_id from medium where id=2").toInt(), 1);
        QVERIFY(!d.conn.InTransaction());
    }

    // A failing update undoes the insert before it: no half-made medium is left behind.
    void failingUpdateRollsBack_data() { TestEnv::AddProviderRows(); }
    void failingUpdateRollsBack() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The UPDATE text names vyrazeno, so after the renaming it fails for new and existing
        // media alike.
        QVERIFY2(d.conn.Exec("alter table medium rename column vyrazeno to vyrazeno_x"),
                 qPrintable(d.conn.LastError()));
        // Id 5 is free in the catalogue, so a row found under it afterwards could only come from
        // this call.
        const Outcome created = Save(d.conn, SampleValues(), {false, "5", true, "1"});
        QVERIFY(!created.ok);
        QCOMPARE(d.Value("select count(*) from medium where id=5").toInt(), 0);
        // The same failure without an insert before it: the existing medium must keep its old
        // name.
        const Outcome edited = Save(d.conn, SampleValues(), {true, "1", false, {}});
        QVERIFY(!edited.ok);
        QCOMPARE(d.Value("select nazev from medium where id=1"), QStringLiteral("Disk 1"));
        QVERIFY(!d.conn.InTransaction());
    }

    void guards_data() { TestEnv::AddProviderRows(); }
    void guards() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The guards answer whether there are rows, not how many. The Yes cases rest on film 1,
        // the open loan of contact 1 for medium 2 and the three media of collection 1.
        QCOMPARE(CountMediumFilms(d.conn, "1"), Guard::Yes);
        QCOMPARE(CountMediumFilms(d.conn, "2"), Guard::No);
        QCOMPARE(CountMediumLoans(d.conn, "2"), Guard::Yes);
        QCOMPARE(CountMediumLoans(d.conn, "1"), Guard::No);
        QCOMPARE(CountContactLoans(d.conn, "1"), Guard::Yes);
        QCOMPARE(CountCollectionMedia(d.conn, "1"), Guard::Yes);
        QCOMPARE(CountCollectionMedia(d.conn, "2"), Guard::No);
        // Done last, because the loan guards have no table to count in afterwards. Medium 1 gave
        // No a moment ago and must now give Failed: a query that breaks may not pass for "no
        // loans".
        QVERIFY(d.conn.Exec("drop table z_item"));
        QCOMPARE(CountMediumLoans(d.conn, "1"), Guard::Failed);
    }

    void deleteRefusals_data() { TestEnv::AddProviderRows(); }
    void deleteRefusals() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The empty third argument is the picture base; this test deals with rows only.
        DeleteOutcome out = DeleteMedium(d.conn, "1", {});
        QCOMPARE(out.result, DeleteOutcome::HasFilms);
        QCOMPARE(DeleteMessage(out), QStringLiteral("Médium nelze smazat, obsahuje filmy."));
        // Medium 2 carries no film in this catalogue, so it gets past the film guard and is
        // stopped by its loan.
        out = DeleteMedium(d.conn, "2", {});
        QCOMPARE(out.result, DeleteOutcome::HasLoans);
        QCOMPARE(d.Value("select count(*) from medium where id in (1,2)").toInt(), 2);
        // A guard that cannot count refuses: the medium stays.
        QVERIFY(d.conn.Exec("alter table z_item rename to z_item_x"));
        // Medium 4 has neither films nor open loans and could otherwise be deleted, so only the
        // failed count can hold it back.
        out = DeleteMedium(d.conn, "4", {});
        QCOMPARE(out.result, DeleteOutcome::GuardFailed);
        // Just the beginning is compared, as the rest of this message is not fixed here.
        QVERIFY(DeleteMessage(out).startsWith(QStringLiteral("Médium nelze smazat")));
        QCOMPARE(d.Value("select count(*) from medium where id=4").toInt(), 1);
        QVERIFY(!d.conn.InTransaction());
    }

    // The covers and prints go with their medium; a file that another row names stays, and a new medium
    // takes an id that no remaining row names.
    void deleteTakesPicturesAlong_data() { TestEnv::AddProviderRows(); }
    void deleteTakesPicturesAlong() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString base = dir.path() + "/katalog";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        Db d(db);
        const DeleteOutcome out = DeleteMedium(d.conn, "3", base);
        QCOMPARE(out.result, DeleteOutcome::Deleted);
        QCOMPARE(d.Value("select count(*) from medium where id=3").toInt(), 0);
        // Both cover rows of medium 3 go, also the one naming shared.jpg; the file itself stays
        // because the row of film 1 still names it.
        QCOMPARE(d.Value("select count(*) from obaly where medium_id=3").toInt(), 0);
        QCOMPARE(d.Value("select count(*) from potisky where medium_id=3").toInt(), 0);
        QVERIFY(!QFile::exists(base + "_obal/000003_1.jpg"));
        QVERIFY(!QFile::exists(base + "_potisk/000003_1.png"));
        QVERIFY(QFile::exists(base + "_obal/shared.jpg"));
        // The cover and the print that only medium 3 named; the shared file must not be listed.
        QCOMPARE(out.removedFiles.size(), 2);
    }

    void newIdAboveDependentRows_data() { TestEnv::AddProviderRows(); }
    void newIdAboveDependentRows() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The loan history of medium 6 outlived its medium.
        QCOMPARE(NextMediumId(d.conn), 7);
        // Without this row the highest id still named is 4, by medium 4 and by its own loan
        // history.
        QVERIFY(d.conn.Exec("delete from z_historie where medium_id=6"));
        // Past loans do not block a deletion, only open ones do, and the history rows are left in
        // place.
        QCOMPARE(DeleteMedium(d.conn, "4", {}).result, DeleteOutcome::Deleted);
        // Medium 4 is gone but its history stays; the next medium does not take its id.
        const qint64 id = NextMediumId(d.conn);
        // The highest medium left is 3, but the history still names 4, so the answer is 4 + 1 = 5.
        // Counting media alone would give 4 and hand the old loans to the new medium.
        QCOMPARE(id, 5);
        // Saved under the chosen id, the new medium must begin with no loan history and no covers,
        // which the two counts below confirm.
        QVERIFY(Save(d.conn, SampleValues(), {false, QString::number(id), false, {}}).ok);
        QCOMPARE(
            d.Value(QStringLiteral("select count(*) from z_historie where medium_id=%1").arg(id)).toInt(), 0);
        QCOMPARE(d.Value(QStringLiteral("select count(*) from obaly where medium_id=%1").arg(id)).toInt(), 0);
    }
};

TAVRINO_TEST(MediumRulesTest)
#include "MediumRulesTest.moc"
