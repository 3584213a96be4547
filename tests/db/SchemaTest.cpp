/*
 * Checks that a new catalogue comes out as the text in kExpectedTables describes it. Expected
 * parses that text into records, ExpectedColumns turns their declared types into what a provider
 * reports, and the first test compares both with what CatalogueProbe reads back. The list is also
 * the reference for the progress steps, so its tables must stand in the order of creation. Other
 * tests first put an old table, a row or a missing key in the way and look at what is left
 * afterwards; the last one compares statement texts and opens no database. A new table or index
 * changes the counts 37, 42 and 74 along with the text.
 */
#include "db/Schema.h"
#include "db/SchemaKeys.h"
#include "support/CatalogueProbe.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// The catalogue as it must come out: each table with its progress percent, its columns after the id column
// with the declared type words, and its indexes (name: column[ order]). Each table's progress step names
// the table itself.
const char* const kExpectedTables = R"(
info 2
  reset date, dbmajorver varchar(3), dbminorver varchar(3), appmajorver varchar(3), appminorver varchar(3), jmeno varchar(30), prijmeni varchar(30), email varchar(40), icq varchar(15), www varchar(160), picturepath varchar(255), ulice varchar(255), obec varchar(255), psc varchar(10), poznamka text, telefon varchar(16), telefon1 varchar(16)
kolekce 5
  cislo integer, carovy_kod varchar(30), kompletni integer, nazev varchar(255), n varchar(2), tema varchar(255), info text, info_text varchar(255), delka integer, nakupni_cena float, datum date, datum_editace date, jeobal integer, vlajecky varchar(40)
  index kn_asc: nazev ASC; kn_desc: nazev DESC
medium 8
  kolekce_id integer, magic integer, cislo integer, lokace_id integer, medium_id integer, menu_id integer, typ_id integer, filmu integer, nazev varchar(80), n varchar(2), carovy_kod varchar(30), datum date, ksmedii integer, ks integer, dks integer, nakupni_cena float, velikost integer, pujcovne float, pujceno integer, reserve integer, copyprotected integer, vlcislo varchar(100), vlicislo integer, stav_id integer, region varchar(255), region1 integer, region2 integer, region3 integer, region4 integer, region5 integer, region6 integer, regiona integer, regionb integer, regionc integer, datum_editace date, potisk_file varchar(255), jepotisk integer, vyrazeno integer, poradi integer, delka integer, jeobal integer, vlajecky varchar(40)
  index lokace_id: lokace_id; kolekce_id: kolekce_id; medium1_id: medium_id; z_typ_id: typ_id; menu_id: menu_id
c_medium 12
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer
c_menu 14
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer
c_status 16
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer, barva varchar(30)
c_edice 17
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer
c_distributor 18
  nazev varchar(60), vlastni_nazev varchar(30), pozice integer, stav integer
c_typ 20
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer, barva varchar(30)
c_lokace 22
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer, barva varchar(30)
c_norma 24
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer
c_format 26
  nazev varchar(30), vlastni_nazev varchar(30), pozice integer, stav integer
f_zeme 28
  zeme_id integer, film_id integer
  index IDX_F_ZEME_FILM_ID: film_id; IDX_F_ZEME_ZEME_ID: zeme_id
c_zeme 30
  n3 integer, a2 varchar(30), a3 varchar(30), dvd_nazev varchar(30), nazev varchar(60), vlastni_nazev varchar(40), z_nazev varchar(30), t_nazev varchar(30), zkratka varchar(15), stav integer, stav_zvuk integer, stav_tit integer, pozice integer, z_zkratka varchar(15), t_zkratka varchar(15)
f_zanr 32
  zanr_id integer, film_id integer
  index IDX_F_ZANR_FILM_ID: film_id; IDX_F_ZANR_ZANR_ID: zanr_id
c_zanr 34
  dvd_nazev varchar(30), nazev varchar(60), vlastni_nazev varchar(40), zkratka varchar(15), stav integer, pozice integer, barva varchar(30)
f_zvuk 36
  zvuk_id integer, kanal_id integer, film_id integer
  index IDX_F_ZVUK_FILM_ID: film_id; IDX_F_ZVUK_KANAL_ID: kanal_id; IDX_F_ZVUK_ZVUK_ID: zvuk_id
c_kanal 38
  dvd_nazev varchar(30), nazev varchar(60), vlastni_nazev varchar(40), zkratka varchar(15), stav integer, pozice integer
f_tit 40
  tit_id integer, film_id integer
  index IDX_F_TIT_FILM_ID: film_id; IDX_F_TIT_TIT_ID: tit_id
lide 44
  nkvl_id integer, kvl_id integer, jmeno varchar(40), prijmeni varchar(40), profese integer
f_herci 46
  film_id integer, lide_id integer, role varchar(40), hlavni integer, pozice integer
  index IDX_F_HERCI_FILM_ID: film_id; IDX_F_HERCI_LIDE_ID: lide_id
f_lide 48
  film_id integer, lide_id integer, profese integer, pozice integer
  index IDX_F_LIDE_FILM_ID: film_id; IDX_F_LIDE_LIDE_ID: lide_id
film 50
  magic integer, medium_id integer, kvl_id integer, distributor_id integer, cernobily integer, datum date, shlednuto_datum date, shlednuto_krat integer, cislo integer, nazev varchar(80), d_nazev varchar(80), original_nazev varchar(80), n varchar(2), o_n varchar(2), typ_id integer, rok integer, info text, info_text varchar(255), rezie varchar(120), zanr varchar(70), titulky varchar(70), zvuky varchar(70), zeme varchar(120), hlavni_role varchar(255), herci varchar(255), vlcislo varchar(100), vlicislo integer, distributor varchar(60), producent varchar(120), namet varchar(120), scenar varchar(120), kamera varchar(120), hudba varchar(120), zvuk varchar(120), svinfo varchar(100), vinfo text, vinfo_text varchar(255), hodnoceni integer, vhodnoceni integer, shlednuto integer, kvalita integer, edice_id integer, norma_id integer, format_id integer, status_id integer, barcode_excel varchar(15), oscar integer, clev integer, vlcena1 integer, vlcena2 integer, vlcena3 integer, delka integer, trailer varchar(255), url varchar(255), pujceno integer, fvidea varchar(40), faudia varchar(40), vkb varchar(20), akb varchar(20), framerate varchar(20), rozliseni varchar(20), velikost integer, stat integer, cstat integer, jebooklet integer, jeobal integer, datum_editace date, file varchar(255), file_path varchar(255), v_check1 integer, v_check2 integer, v_check3 integer, v_cislo1 integer, v_cislo2 float, v_text1 varchar(40), v_text2 varchar(40), v_text3 varchar(40), v_text4 varchar(40), poradi integer, pristupnost integer, vlajecky varchar(40)
  index medium2_id: medium_id; edice_id: edice_id; format_id: format_id; norma_id: norma_id; typ_id: typ_id; status_id: status_id
galerie 54
  file varchar(255), typ integer, poradi integer, film_id integer
  index IDX_GALERIE_FILM_ID: film_id
potisky 54
  file varchar(255), typ integer, poradi integer, default_medium integer, default_kolekce integer, medium_id integer, kolekce_id integer
  index potisky_medium_id: medium_id; potisky_kolekce_id: kolekce_id
obaly 55
  kolekce_id integer, medium_id integer, film_id integer, default_kolekce integer, default_medium integer, default_film integer, file varchar(255)
  index obaly_film_id: film_id; obaly_medium_id: medium_id; obaly_kolekce_id: kolekce_id
booklet 57
  film_id integer, booklet PICTURE, minibooklet PICTURE
  index booklet_film_id: film_id
z_historie 58
  medium_id integer, zakaznik_id integer, datum date, cas time, v_datum date, v_cas time, pujcovne float
  index IDX_Z_HISTORIE_ZAKAZNIK_ID: zakaznik_id; IDX_Z_HISTORIE_MEDIUM_ID: medium_id
zakaznik 60
  jmeno varchar(30), prijmeni varchar(20), n varchar(2), carovy_kod varchar(20), ulice varchar(30), obec varchar(30), psc varchar(6), op varchar(20), telefon varchar(20), email varchar(50), icq varchar(20), info text, info_txt varchar(255), stat integer, cstat integer, datum date, ok integer, datum_editace date, nick varchar(20), heslo varchar(20), novinky integer, sleva integer, web varchar(255), vlajecky varchar(40)
z_item 65
  zakaznik_id INTEGER, medium_id INTEGER, datum_pujcky DATE, cas_pujcky TIME, reserve INTEGER, datum_konce DATE, cas_konce TIME, pujcovne float
  index zitem_zakaznik_id: zakaznik_id; zitem_medium_id: medium_id
c_barcode 67
  nazev varchar(30), cislo integer, typ integer
bonus 68
  cislo integer, nazev varchar(60), cz_zvuk integer, cz_tit integer, info text, info_text varchar(255), delka integer, shlednuto integer, vhodnoceni integer, zanr_id integer, film_id integer
  index bonus_film_id: film_id; bonus_zanr_id: zanr_id
c_bonus 68
  nazev varchar(40), vlastni_nazev varchar(30), pozice integer, stav integer
c_stav 68
  nazev varchar(40), vlastni_nazev varchar(30), pozice integer, stav integer, barva varchar(30)
ceny 69
  kategorie_id integer, soutez_id integer, rok integer, info text, info_text varchar(255), film_id integer
  index IDX_CENY_FILM_ID: film_id; ceny_soutez_id: soutez_id; ceny_kategorie_id: kategorie_id
c_soutez 70
  nazev varchar(40), vlastni_nazev varchar(30), pozice integer, stav integer
c_kategorie 71
  nazev varchar(40), vlastni_nazev varchar(30), pozice integer, stav integer
)";

// One table of kExpectedTables after parsing. The id column is not in the text and so not in
// columns either; ExpectedColumns puts it in front.
struct ExpectedTable {
    QString name;
    int percent = 0;
    QStringList columns; // "name type"
    QStringList indexes; // "name table column[ DESC]"
};

// Reads the text line by line. A line without indent starts a new table, and an indented one
// describes the table started last: its indexes if it begins with the word index, otherwise its
// columns. A table line must therefore come before its details, since last() needs a non-empty
// list.
QList<ExpectedTable> Expected() {
    QList<ExpectedTable> out;
    // The raw string begins with a line break. Without SkipEmptyParts the empty first piece would
    // pass for a table line, and p[1] would be out of range.
    for (const QString& line : QString::fromUtf8(kExpectedTables).split('\n', Qt::SkipEmptyParts)) {
        const QString t = line.trimmed();
        // Looks at line and not at t, because trimming has removed the indent that tells the two
        // kinds apart.
        if (!line.startsWith(' ')) {
            const QStringList p = t.split(' ');
            // The line "kolekce 5" gives the name kolekce and the percent 5, with both lists empty
            // until the next lines fill them.
            out.append({p[0], p[1].toInt(), {}, {}});
        } else if (t.startsWith("index ")) {
            // Skips the six characters of "index "; the entries that follow are separated by
            // semicolons.
            for (const QString& ix : t.mid(6).split("; ")) {
                const QString name = ix.section(": ", 0, 0);
                // For "kn_desc: nazev DESC" this holds nazev and DESC; for "film_id: film_id" it
                // holds the column alone.
                const QStringList colOrder = ix.section(": ", 1).split(' ');
                // Builds the form that the probe reports: "kn_desc: nazev DESC" under kolekce
                // becomes "kn_desc kolekce nazev DESC". An ASC is dropped, so kn_asc ends in
                // nazev. Names go to lower case because PostgreSQL folds unquoted names that way,
                // and value(1) gives an empty string where no order is written.
                out.last().indexes << (name.toLower() + " " + out.last().name + " " + colOrder[0] +
                                       (colOrder.value(1) == "DESC" ? " DESC" : ""));
            }
        } else {
            out.last().columns = t.split(", ");
        }
    }
    return out;
}

// Gives the columns as the provider is expected to report them. For "cislo integer" the name cislo
// is kept, and the word integer goes through ReportedType, since the providers name the same
// declared type differently.
QStringList ExpectedColumns(const QString& provider, const ExpectedTable& t) {
    // Stands for the id column, which heads each table; the word key in place of a type marks it
    // as the primary key.
    QStringList out{"id key"};
    for (const QString& c : t.columns)
        out << c.section(' ', 0, 0) + " " + CatalogueProbe::ReportedType(provider, c.section(' ', 1));
    return out;
}

using Recorder = CatalogueProbe::ProgressRecorder;

// Serves both as the argument to CreateSchema and as the start of the expected steps: for film the
// step must read "Vytvářím tabulku film".
const QString kTableText = QString::fromUtf8("Vytvářím tabulku");

} // namespace

// The slots that need a database each open a TempDatabase of their own, so what one leaves behind
// cannot reach another. The functions ending in _data supply the provider rows, and Qt Test runs
// the slot of the same name once for each row.
class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void newCatalogueHoldsTablesIndexesAndProgress_data() { TestEnv::AddProviderRows(); }
    // Creates one catalogue and compares it whole: columns table by table inside the loop, then
    // the table names, the indexes and the progress steps as complete lists. An extra table or
    // index fails the test just as a missing one does.
    void newCatalogueHoldsTablesIndexesAndProgress() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY2(CatalogueProbe::Open(db, conn), qPrintable(conn.LastError()));
        Recorder rec;
        QString error;
        QVERIFY2(Schema::CreateSchema(conn, kTableText, rec.Fn(), &error), qPrintable(error));

        const QList<ExpectedTable> expected = Expected();
        // Guards the expectation itself: a table lost from the text or in parsing is caught here,
        // before the schema gets the blame.
        QCOMPARE(expected.size(), 37);
        QStringList names, indexes;
        QList<QPair<QString, int>> steps;
        for (const ExpectedTable& t : expected) {
            names << t.name;
            indexes << t.indexes;
            // One step for each table, even where the percent does not move: galerie and potisky
            // both stand at 54.
            steps.append({kTableText + " " + t.name, t.percent});
            QCOMPARE(CatalogueProbe::Columns(conn, t.name), ExpectedColumns(provider, t));
        }
        // The probe's lists are compared in sorted order, so names and indexes are sorted to
        // match. The steps are left alone, because their order is part of what is checked.
        std::sort(names.begin(), names.end());
        std::sort(indexes.begin(), indexes.end());
        QCOMPARE(indexes.size(), 42);
        QCOMPARE(CatalogueProbe::TableNames(conn), names);
        QCOMPARE(CatalogueProbe::Indexes(conn), indexes);
        QCOMPARE(rec.steps, steps);
        // CreateSchema has to end its own transaction; one left open would take in whatever the
        // caller does next.
        QVERIFY(!conn.InTransaction());
    }

    // A table that the file already holds stops the creation at once; nothing of it stays behind.
    void existingInfoTableStops_data() {
        // MySQL has no row here, because an existing table does not stop the creation there: it is
        // dropped first, as mysqlReplacesExistingTables shows.
        QTest::addColumn<QString>("provider");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void existingInfoTableStops() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        // info is the first table to be created, so the very first create statement fails.
        QVERIFY(conn.Exec("create table info (id integer)"));
        Recorder rec;
        QString error;
        QVERIFY(!Schema::CreateSchema(conn, kTableText, rec.Fn(), &error));
        // The error starts with the failing statement. The comparison ends after "(id " because
        // the definition of the id column differs between providers.
        QVERIFY2(error.startsWith("create table info (id "), qPrintable(error));
        QCOMPARE(CatalogueProbe::TableNames(conn), QStringList{"info"});
        // The step for info is recorded although its table could not be made: progress is reported
        // before the statement runs.
        QCOMPARE(rec.steps.size(), 1);
        QVERIFY(!conn.InTransaction());
    }

    // A stopping statement in the middle: the tables made before it are rolled back with the rest.
    void failureHalfWayLeavesNothing_data() { existingInfoTableStops_data(); }
    // The clash comes late on purpose. film is the 23rd table in the list, so 22 tables have
    // already been created when its statement fails, and all of them must disappear again.
    void failureHalfWayLeavesNothing() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(conn.Exec("create table film (id integer)"));
        Recorder rec;
        QVERIFY(!Schema::CreateSchema(conn, kTableText, rec.Fn()));
        // The film that remains is the one-column table made above, which was there before the
        // creation began and is untouched by the rollback.
        QCOMPARE(CatalogueProbe::TableNames(conn), QStringList{"film"});
        // The last step names film at 50 percent, which shows that the creation got that far and
        // did not go on.
        QCOMPARE(rec.steps.last(), qMakePair(kTableText + " film", 50));
    }

    // galerie and potisky may fail without stopping the creation; PostgreSQL must not lose the statements
    // after the failed one.
    void existingGalleryIsPassedOver_data() { TestEnv::AddProviderRows(); }
    // An old galerie must not keep the rest of the catalogue from being made. In PostgreSQL a
    // failed statement makes the server refuse the later ones of the same transaction until a
    // rollback, at least to a savepoint, so passing over the error in the program alone is not
    // enough there.
    void existingGalleryIsPassedOver() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        // This table has no film_id, so where it stays in place the index on that column cannot be
        // made either, and that failure has to be passed over too.
        QVERIFY(conn.Exec("create table galerie (id integer, file varchar(255))"));
        QString error;
        // An empty progress function is allowed; the creation then runs without reporting its
        // steps.
        QVERIFY2(Schema::CreateSchema(conn, kTableText, {}, &error), qPrintable(error));
        // The galerie made above is one of the 37 where the provider keeps it, so the number is
        // the same as for a new catalogue.
        QCOMPARE(CatalogueProbe::TableNames(conn).size(), 37);
        // ceny is created well after galerie, so its index proves that the statements following
        // the failed one took effect.
        QVERIFY(CatalogueProbe::Indexes(conn).contains("ceny_kategorie_id ceny kategorie_id"));
    }

    // A reused MySQL database: the drop statement clears the old tables and their rows.
    void mysqlReplacesExistingTables() {
        TestEnv::TempDatabase db("MySQL");
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(Schema::CreateSchema(conn, kTableText, {}));
        // The row is the marker: the second creation gives 37 tables whether or not the old ones
        // were replaced, and only an empty film shows that it was made anew.
        QVERIFY(conn.Exec("insert into film (nazev) values ('Kolja')"));
        QString error;
        QVERIFY2(Schema::CreateSchema(conn, kTableText, {}, &error), qPrintable(error));
        QCOMPARE(CatalogueProbe::TableNames(conn).size(), 37);
        QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from film"), QList<QStringList>{{"0"}});
    }

    // Every provider refuses a second row with the same id in a new catalogue.
    void newCatalogueRefusesDoubledId_data() { TestEnv::AddProviderRows(); }
    void newCatalogueRefusesDoubledId() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(Schema::CreateSchema(conn, kTableText, {}));
        QVERIFY(conn.Exec("insert into film (id, nazev) values (5, 'Kolja')"));
        QVERIFY(!conn.Exec("insert into film (id, nazev) values (5, 'Obecna skola')"));
        // The keys are already part of a new catalogue, so the pass that adds missing ones must
        // find nothing to do.
        QCOMPARE(SchemaKeys::AddMissingIdKeys(conn).added, QStringList{});
    }

    // A PostgreSQL catalogue made without keys gets them where the ids allow, and names the tables where an
    // id is doubled; a second pass has nothing left to do.
    void olderPostgresCatalogueGetsItsKeys() {
        // Makes three tables that show the different outcomes: booklet is empty, film has one row,
        // and medium holds the same id twice. The first two can take a key, the third cannot.
        TestEnv::TempDatabase db("PostgreSQL");
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(Schema::CreateSchema(conn, kTableText, {}));
        // PostgreSQL names a primary key after its table when no name is given, so film has
        // film_pkey. A single arg call replaces both places marked %1.
        for (const char* table : {"film", "medium", "booklet"})
            QVERIFY(conn.Exec(QString("alter table %1 drop constraint %1_pkey").arg(table)));
        // Two rows with id 3 go in only because the key of medium has just been dropped.
        QVERIFY(conn.Exec("insert into medium (id, nazev) values (3, 'A')"));
        QVERIFY(conn.Exec("insert into medium (id, nazev) values (3, 'B')"));
        QVERIFY(conn.Exec("insert into film (id, nazev) values (4, 'Kolja')"));

        SchemaKeys::Result keys = SchemaKeys::AddMissingIdKeys(conn);
        // A table with a doubled id is not an error: it is listed in duplicates, and the other
        // tables still get their keys.
        QVERIFY2(keys.error.isEmpty(), qPrintable(keys.error));
        // Order counts in this comparison: booklet comes first, although the loop dropped the key
        // of film before it.
        QCOMPARE(keys.added, (QStringList{"booklet", "film"}));
        QCOMPARE(keys.duplicates, QStringList{"medium"});
        // Tries the new key out with a second row of id 4, instead of relying on the reported list
        // alone.
        QVERIFY(!conn.Exec("insert into film (id, nazev) values (4, 'Obecna skola')"));
        // Both rows with id 3 are still there: doubled rows are reported and not removed.
        QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from medium"), QList<QStringList>{{"2"}});

        // The second pass adds nothing, but medium is named again because its ids are still
        // doubled.
        keys = SchemaKeys::AddMissingIdKeys(conn);
        QCOMPARE(keys.added, QStringList{});
        QCOMPARE(keys.duplicates, QStringList{"medium"});
    }

    // The statements as the providers get them.
    void statementsPerProvider() {
        // booklet is chosen for its two PICTURE columns, the type that the providers store
        // differently: blob in MySQL, oid in PostgreSQL.
        const Schema::Table* booklet = Schema::FindTable("booklet");
        QVERIFY(booklet);
        // The statements are compared character by character, so the doubled blanks and the blank
        // before a comma are part of the expected text.
        QCOMPARE(
            Schema::CreateTableStatement(*booklet, "MySQL"),
            "create table booklet (id integer primary key AUTO_INCREMENT , film_id integer, booklet blob , "
            "minibooklet blob )");
        QCOMPARE(Schema::CreateTableStatement(*booklet, "PostgreSQL"),
                 "create table booklet (id  serial primary key , film_id integer, booklet oid , minibooklet "
                 "oid )");
        // Only says that these two providers get the same statement; its wording is not fixed
        // here.
        QCOMPARE(Schema::CreateTableStatement(*booklet, "SQLite"),
                 Schema::CreateTableStatement(*booklet, "Firebird"));
        const Schema::Table* kolekce = Schema::FindTable("kolekce");
        // ASC is written out in the statement, although the list built by Expected leaves it out
        // for the same index.
        QCOMPARE(Schema::CreateIndexStatement(*kolekce, kolekce->indexes[0]),
                 "CREATE INDEX kn_asc ON kolekce(nazev  ASC)");
        QVERIFY(Schema::DropTablesStatement().startsWith("DROP TABLE IF EXISTS `bonus`,`booklet`,`ceny`,"));
        QVERIFY(Schema::DropTablesStatement().endsWith(",`zakaznik`,`z_historie`,`z_item`;"));
        // Two backticks around each of 37 names make 74, so a table added to the schema but left
        // out of the drop list shows up here.
        QCOMPARE(Schema::DropTablesStatement().count('`'), 74);
    }
};

TAVRINO_TEST(SchemaTest)
#include "SchemaTest.moc"
