#include "db/SchemaUpgrade.h"
#include "db/Schema.h"
#include "support/CatalogueProbe.h"
#include "support/OldCatalogue.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QMap>
#include <QTest>

using namespace SchemaUpgrade;

namespace {
// A value that an upgrade step writes: expected as `ran` when the catalogue's step was below `step`,
// as the fixture's own value `kept` otherwise.
struct Check {
    int step;
    const char* sql;
    const char* ran;
    const char* kept;
};
const Check kChecks[] = {
    {1, "select nakupni_cena, delka from kolekce", "0|0", "5|7"},
    {1, "select delka from medium", "0", "7"},
    {2, "select shlednuto_datum, shlednuto_krat from film", "2011-08-05|3", "2001-01-01|9"},
    {3, "select jepotisk from medium", "0", "1"},
    {4, "select zkratka from c_zeme where id=271", "N/A", "x"},
    // The sixth step writes the Scandinavian names again, so they are kept only from step 6 on.
    {6, "select dvd_nazev from c_zeme where id=162", "Norwegian", "Norsk"},
    {6, "select dvd_nazev from c_zeme where id=211", "Swedish", "Svenska"},
    {6, "select z_zkratka, t_zkratka, dvd_nazev from c_zeme where id=31", "bg|bg|Bulgarian", "q|q|Bulharsky"},
    {6, "select z_zkratka, t_zkratka from c_zeme where id=271", "nezjištěno|nezjištěno t", "q|q"},
    {6, "select z_zkratka, t_zkratka from c_zeme where id=999", "XX|XX", "q|q"},
    {7, "select barva from c_typ", "clWhite", "clRed"},
    {7, "select barva from c_stav", "clWhite", "clRed"},
    {7, "select jeobal from medium", "NULL", "1"},
    {8, "select web from zakaznik", "NULL", "x"},
    {9, "select regiona, regionb, regionc from medium", "0|0|0", "1|1|1"},
    {10, "select vlajecky from film", "00000000", "11111111"},
    {10, "select vlajecky from kolekce", "00000000", "11111111"},
    {10, "select vlajecky from zakaznik", "00000000", "11111111"},
};

const char* const kTouchedTables[] = {"kolekce",  "medium",   "film",   "potisky", "c_zeme",  "c_typ",
                                      "c_status", "c_lokace", "c_stav", "c_zanr",  "zakaznik"};

QStringList Shape(Connection& conn) {
    QStringList shape = CatalogueProbe::Indexes(conn);
    for (const char* t : kTouchedTables) {
        QStringList cols = CatalogueProbe::Columns(conn, QLatin1String(t));
        cols.sort();
        shape << QLatin1String(t) + QStringLiteral(": ") + cols.join(QStringLiteral(", "));
    }
    return shape;
}

QString U(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class SchemaUpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void stepNumber() {
        QCOMPARE(StepNumber("0"), 0);
        QCOMPARE(StepNumber("8"), 8);
        QCOMPARE(StepNumber(""), 1);
        QCOMPARE(StepNumber("9a"), 1);
    }

    // A catalogue at each format step ends as the current format, with exactly the columns, tables and
    // indexes of a new catalogue and the values of the steps it needed.
    void upgradesEachStep_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<int>("step");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            for (int n = 0; n <= 10; ++n)
                QTest::addRow("%s step %d", p, n) << QString::fromLatin1(p) << QString::number(n) << n;
            // Not a number: read as step 1, so the first step does not run.
            QTest::addRow("%s empty minor", p) << QString::fromLatin1(p) << QString() << 1;
            QTest::addRow("%s step 12", p) << QString::fromLatin1(p) << QStringLiteral("12") << 10;
        }
    }
    void upgradesEachStep() {
        QFETCH(QString, provider);
        QFETCH(QString, minor);
        QFETCH(int, step);
        QString error;
        static QMap<QString, QStringList> currentShapes; // of a new catalogue, per provider
        if (!currentShapes.contains(provider)) {
            TAVRINO_OPEN_DB(tmp, conn, provider);
            QVERIFY2(Schema::CreateSchema(conn, "x", {}, &error), qPrintable(error));
            currentShapes[provider] = Shape(conn);
        }
        const QStringList current = currentShapes[provider];
        TAVRINO_OPEN_DB(tmp2, old, provider);
        OldCatalogue::Options o;
        o.dbMinor = minor;
        o.step = step;
        QVERIFY2(OldCatalogue::Make(old, o, &error), qPrintable(error));

        QList<int> ran;
        const Result r = CheckDatabaseVersion(old, 11, 10, [&](int k) { ran << k; });
        QCOMPARE(int(r.verdict), int(step >= 10 ? Verdict::Current : Verdict::Upgraded));
        QList<int> expectedSteps;
        for (int k = step + 1; k <= 10; ++k)
            expectedSteps << k;
        QCOMPARE(ran, expectedSteps);
        QCOMPARE(OldCatalogue::Read(old, "select dbmajorver, dbminorver, appmajorver from info"),
                 step >= 10 ? "11|" + minor + "|7" : QStringLiteral("11|10|7"));
        QCOMPARE(Shape(old), current);
        for (const Check& c : kChecks)
            QCOMPARE(OldCatalogue::Read(old, QString::fromUtf8(c.sql)), U(step < c.step ? c.ran : c.kept));
    }

    void refusesOtherProgramsAndForeignFiles_data() { TestEnv::AddProviderRows(); }
    void refusesOtherProgramsAndForeignFiles() {
        QFETCH(QString, provider);
        {
            TAVRINO_OPEN_DB(tmp, conn, provider);
            OldCatalogue::Options o;
            o.appMajor = "6";
            QString error;
            QVERIFY2(OldCatalogue::Make(conn, o, &error), qPrintable(error));
            const QStringList before = Shape(conn);
            QCOMPARE(int(CheckDatabaseVersion(conn, 11, 10).verdict), int(Verdict::Refused));
            QCOMPARE(OldCatalogue::Read(conn, "select dbmajorver, dbminorver, appmajorver from info"),
                     "11|0|6");
            QCOMPARE(Shape(conn), before);
        }
        {
            TAVRINO_OPEN_DB(tmp, conn, provider);
            QVERIFY(conn.Exec("create table adresar (id integer, jmeno varchar(30))"));
            QCOMPARE(int(CheckDatabaseVersion(conn, 11, 10).verdict), int(Verdict::NotCatalogue));
            QCOMPARE(CatalogueProbe::TableNames(conn), QStringList{"adresar"});
        }
        {
            // An info table without its row is a catalogue whose owner row got lost: it opens unchanged.
            TAVRINO_OPEN_DB(tmp, conn, provider);
            QString error;
            QVERIFY2(OldCatalogue::Make(conn, {}, &error), qPrintable(error));
            QVERIFY(conn.Exec("delete from info"));
            const QStringList before = Shape(conn);
            QCOMPARE(int(CheckDatabaseVersion(conn, 11, 10).verdict), int(Verdict::Current));
            QCOMPARE(Shape(conn), before);
        }
    }

    // The sixth step on a c_zeme that has t_zkratka already: the language codes are not rewritten, while
    // z_zkratka is added and filled on its own.
    void existingColumnKeepsItsValues_data() { TestEnv::AddProviderRows(); }
    void existingColumnKeepsItsValues() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        OldCatalogue::Options o;
        o.dbMinor = "5";
        o.step = 5;
        o.keepTZkratka = true;
        QString error;
        QVERIFY2(OldCatalogue::Make(conn, o, &error), qPrintable(error));
        QCOMPARE(int(CheckDatabaseVersion(conn, 11, 10).verdict), int(Verdict::Upgraded));
        QCOMPARE(OldCatalogue::Read(conn, "select z_zkratka, t_zkratka, dvd_nazev from c_zeme where id=31"),
                 "BG|q|Bulharsky");
        QCOMPARE(OldCatalogue::Read(conn, "select z_zkratka, t_zkratka from c_zeme where id=271"), "x|q");
    }

    // A step that fails stops the upgrade with the steps before it recorded; the next opening resumes with
    // the failed step and does not run the finished ones again.
    void failedStepStopsAndResumes_data() { TestEnv::AddProviderRows(); }
    void failedStepStopsAndResumes() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        OldCatalogue::Options o;
        o.dbMinor = "3";
        o.step = 3;
        QString error;
        QVERIFY2(OldCatalogue::Make(conn, o, &error), qPrintable(error));
        QVERIFY(conn.Exec("DROP TABLE c_stav"));

        Result r = CheckDatabaseVersion(conn, 11, 10);
        QCOMPARE(int(r.verdict), int(Verdict::Failed));
        QCOMPARE(r.failedStep, 7);
        QVERIFY2(r.error.contains("c_stav"), qPrintable(r.error));
        QCOMPARE(OldCatalogue::Read(conn, "select dbmajorver, dbminorver from info"), "11|6");
        QCOMPARE(OldCatalogue::Read(conn, "select zkratka from c_zeme where id=271"), "N/A");

        // The user's own change after the failure must survive the resumed upgrade.
        QVERIFY(conn.Exec("update c_zeme set zkratka='x' where id=271"));
        QVERIFY(conn.Exec("create table c_stav (id integer, nazev varchar(30))"));
        QVERIFY(conn.Exec("insert into c_stav (id, nazev) values (1, 'nové')"));
        QList<int> ran;
        r = CheckDatabaseVersion(conn, 11, 10, [&](int k) { ran << k; });
        QCOMPARE(int(r.verdict), int(Verdict::Upgraded));
        QCOMPARE(ran, (QList<int>{7, 8, 9, 10}));
        QCOMPARE(OldCatalogue::Read(conn, "select dbmajorver, dbminorver from info"), "11|10");
        QCOMPARE(OldCatalogue::Read(conn, "select zkratka from c_zeme where id=271"), "x");
        QCOMPARE(OldCatalogue::Read(conn, "select barva from c_stav"), "clWhite");
        QCOMPARE(OldCatalogue::Read(conn, "select barva from c_typ"), "clWhite");
    }
};

TAVRINO_TEST(SchemaUpgradeTest)
#include "SchemaUpgradeTest.moc"
