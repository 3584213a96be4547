// The film and medium records of the importers: the statements they make, the literals every value goes
// through, the defaults of a new film and medium from app.ini, the copying of a film and medium from another
// catalogue whose code lists have other ids, and records that come back from every provider as written.
#include "db/ImportRecords.h"
#include "db/ListStatements.h"
#include "settings/Appconfig.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Import::FieldKind;
using Import::TImportFilm;
using Import::TImportMedium;

namespace {

// Code lists with "N/A" first and the given names after it, ids from firstId on.
bool CodeLists(Connection& conn, int firstId, const QStringList& names, QString* error) {
    // Each entry is "table:name". The ids run on through all entries whatever their table, so from
    // 10 the list c_typ:DVD, c_typ:Blu-ray, c_menu:s menu gives 10, 11 and 12. The tests below
    // rely on these numbers, so inserting an entry in the middle shifts the expected ids after it.
    // A failed insert shows in ins.ok, which is the result.
    TestDb::Inserter ins(conn, error);
    TestDb::SeedCodeLists(ins, {"c_distributor", "c_typ", "c_edice", "c_norma", "c_format", "c_status",
                                "c_menu", "c_lokace", "c_medium", "c_stav"});
    int id = firstId;
    for (const QString& entry : names) {
        const QString table = entry.section(':', 0, 0);
        ins(table, {{"id", id}, {"nazev", entry.section(':', 1)}, {"pozice", id}, {"stav", 1}});
        ++id;
    }
    // Rows written with explicit ids do not advance a PostgreSQL sequence. Without this step a row
    // added later by the code under test could be given an id that is already taken.
    TestDb::MoveIdCounters(conn);
    return ins.ok;
}

} // namespace

// Each database test opens its own temporary database, so none depends on rows of another. Two of
// them switch the default locale to Czech, which is shared by the whole process, and set it back
// at the end so that later tests do not format numbers differently.
class ImportRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // The film statement writes the 76 fields in record order with the derived columns behind their
    // sources; the medium statement is the fixed text with poradi, jepotisk, vyrazeno last.
    void statements() {
        // Every field gets a value that carries its own index where its kind allows it, so a
        // swapped or missing column shows up as a wrong number in the expected text.
        TImportFilm film;
        for (int i = 0; i < TImportFilm::FieldCount; ++i) {
            const FieldKind kind = TImportFilm::Fields()[size_t(i)].kind;
            film.Field(i) = kind == FieldKind::Whole     ? QString::number(i)
                            : kind == FieldKind::Date    ? QStringLiteral("2024-01-07")
                            : kind == FieldKind::Decimal ? QStringLiteral("2,5")
                                                         : "t" + QString::number(i);
        }
        const QString sql = Import::FilmInsertStatement("SQLite", film);
        const int values = sql.indexOf(") values (");
        QVERIFY(sql.startsWith("insert into film (") && values > 0 && sql.endsWith(")"));
        // "insert into film (" is 18 characters long, so the column list starts there; below, ")
        // values (" takes 10 more and chopped(1) drops the closing bracket.
        QString columns = sql.mid(18, values - 18);
        // Blanks are removed so that the comparison depends on the names and their order, not on
        // the spacing of the statement.
        columns.remove(QRegularExpression("\\s"));
        QCOMPARE(
            columns,
            QString("id,magic,medium_id,kvl_id,distributor_id,cernobily,datum,cislo,nazev,d_nazev,"
                    "original_nazev,n,o_n,typ_id,rok,info,info_text,rezie,zanr,titulky,zvuky,zeme,"
                    "hlavni_role,herci,vlcislo,vlicislo,distributor,producent,namet,scenar,kamera,hudba,"
                    "zvuk,svinfo,vinfo,vinfo_text,hodnoceni,vhodnoceni,shlednuto,shlednuto_datum,"
                    "shlednuto_krat,kvalita,edice_id,norma_id,format_id,status_id,barcode_excel,oscar,clev,"
                    "vlcena1,vlcena2,vlcena3,delka,trailer,url,pujceno,fvidea,faudia,vkb,akb,framerate,"
                    "rozliseni,velikost,stat,cstat,jebooklet,jeobal,datum_editace,file,file_path,v_check1,"
                    "v_check2,v_check3,v_cislo1,v_cislo2,v_text1,v_text2,v_text3,v_text4,pristupnost,"
                    "poradi"));
        // 76 fields give 81 values, because five columns are derived. Field 8, the name, appears
        // twice, as nazev and d_nazev; "t8" and "t9" each give the letter 't' for n and o_n;
        // fields 12 and 30 appear twice as the full text and its short copy. The decimal "2,5"
        // comes out as '2.50'.
        QCOMPARE(
            sql.mid(values + 10).chopped(1),
            QString("'0','1','2','3','4','5','2024-01-07','7','t8','t8','t9','t','t','10','11','t12','t12',"
                    "'t13','t14','t15','t16','t17','t18','t19','t20','21','t22','t23','t24','t25','t26',"
                    "'t27','t28','t29','t30','t30','31','32','33','2024-01-07','35','36','37','38','39','40',"
                    "'t41','42','43','44','45','46','47','t48','t49','50','t51','t52','t53','t54','t55',"
                    "'t56','57','58','59','60','61','2024-01-07','t63','t64','65','66','67','68','2.50',"
                    "'t70','t71','t72','t73','74','75'"));

        TImportMedium medium;
        for (int i = 0; i < TImportMedium::FieldCount; ++i) {
            const FieldKind kind = TImportMedium::Fields()[size_t(i)].kind;
            medium.Field(i) = kind == FieldKind::Whole     ? QString::number(i)
                              : kind == FieldKind::Date    ? QStringLiteral("2024-02-03")
                              : kind == FieldKind::Decimal ? QStringLiteral("12,5")
                                                           : "m" + QString::number(i);
        }
        // Set after the loop so that the derived letter has an accent to lose: "Čapek" gives 'c'.
        medium.nazev = "Čapek";
        // The tail is out of record order: after 'm34' come 36, 38 and 35. Index 37 appears
        // nowhere, as that field is not written to the table.
        QCOMPARE(
            Import::MediumInsertStatement("SQLite", medium),
            QString("insert into medium (id,kolekce_id,magic,cislo,menu_id,lokace_id,medium_id,typ_id,filmu,"
                    "nazev,n,carovy_kod, datum, ksmedii,ks,dks,nakupni_cena,velikost, pujcovne, pujceno, "
                    "reserve,copyprotected,vlcislo,vlicislo, stav_id, region1,region2,region3,region4,"
                    "region5,region6,regiona,regionb,regionc, datum_editace,potisk_file,poradi,jepotisk,"
                    "vyrazeno) values ('0','1','2','3','4','5','6','7','8','Čapek','c','m10','2024-02-03',"
                    "'12','13','14','12.50','16','12.50','18','19','20','m21','22','23','24','25','26','27',"
                    "'28','29','30','31','32','2024-02-03','m34','36','38','35');"));
    }

    // Every value of a record becomes a literal one way: numbers parsed (a comma read as the decimal
    // separator, anything else as 0), empty dates NULL, texts trimmed and escaped for the provider.
    void literals_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("literal");
        const int whole = int(FieldKind::Whole), decimal = int(FieldKind::Decimal),
                  date = int(FieldKind::Date), text = int(FieldKind::Text);
        // An empty number becomes '0' and not an empty text, which PostgreSQL would refuse for a
        // numeric column.
        QTest::newRow("empty number") << "PostgreSQL" << whole << ""
                                      << "'0'";
        QTest::newRow("number with blanks") << "MySQL" << whole << " 42 "
                                            << "'42'";
        // A whole number may arrive with a decimal part; the comma is read as a point and 7,0 is
        // written as '7'.
        QTest::newRow("number with a comma") << "SQLite" << whole << "7,0"
                                             << "'7'";
        // "null" is what the film defaults leave in id and medium_id, so a record whose ids were
        // never filled in still gives a valid statement.
        QTest::newRow("placeholder") << "SQLite" << whole << "null"
                                     << "'0'";
        // The text is not a number as a whole, so it becomes 0. The leading 1 is not kept, and the
        // quote and bracket never reach the statement.
        QTest::newRow("injected number") << "MySQL" << whole << "1', (select 2)) -- "
                                         << "'0'";
        // Decimals are written with a point and two places, whichever separator they came with.
        QTest::newRow("Czech price") << "PostgreSQL" << decimal << "12,5"
                                     << "'12.50'";
        QTest::newRow("empty price") << "MySQL" << decimal << ""
                                     << "'0.00'";
        // Month and day are padded to two digits.
        QTest::newRow("date") << "MySQL" << date << "2024-3-5"
                              << "'2024-03-05'";
        // NULL stands without quotes; as a quoted text it would not be a date.
        QTest::newRow("empty date") << "PostgreSQL" << date << ""
                                    << "NULL";
        QTest::newRow("apostrophe") << "SQLite" << text << " O'Brien "
                                    << "'O''Brien'";
        // SQLite takes a backslash in a literal as an ordinary character, so doubling it would
        // store two.
        QTest::newRow("backslash SQLite") << "SQLite" << text << "C:\\filmy\\"
                                          << "'C:\\filmy\\'";
        // MySQL reads a backslash as an escape by default. Undoubled, the last one would swallow
        // the closing quote and the literal would run on into the next value.
        QTest::newRow("backslash MySQL") << "MySQL" << text << "C:\\filmy\\"
                                         << "'C:\\\\filmy\\\\'";
        QTest::newRow("backslash PostgreSQL") << "PostgreSQL" << text << "C:\\filmy\\"
                                              << "'C:\\filmy\\'";
    }
    void literals() {
        QFETCH(QString, provider);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, literal);
        // The kind travels through the data table as an int and is cast back here, so the columns
        // above must store int(FieldKind).
        QCOMPARE(Import::Literal(provider, FieldKind(kind), value), literal);
    }

    // Records come back from every provider as they were written: texts trimmed once, backslashes once,
    // derived columns from the name, empty numbers as 0, a Czech price under a Czech locale.
    void roundTrip_data() { TestEnv::AddProviderRows(); }
    void roundTrip() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error), qPrintable(error));
        // A default-constructed QLocale is a copy of the current default, kept here to be restored
        // at the end.
        const QLocale before;
        // Czech writes decimals with a comma. A literal formatted by the default locale would then
        // be broken, which an English locale would hide.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // The first line holds what is put into the records, the second what the database must
        // give back.
        struct Case {
            QString nazev, original, path, rok, price;
            QString nazevStored, dNazev, n, oN, rokStored, priceStored;
        };
        // The second name begins with an apostrophe, so its index letter is empty. "chata" gives
        // "ch", which is a letter of its own in Czech. The third name begins with a blank: it is
        // stored trimmed, but the film's letter is empty. A year of "x" and an empty price are
        // both stored as 0.
        const QList<Case> cases = {
            {"Pelíšky", "It's", "C:\\filmy\\", "1999", "12,5", "Pelíšky", "Pelisky", "p", "i", "1999",
             "12.5"},
            {"'Ú' a \\", "Čtvrtý", "\\", "", "", "'Ú' a \\", "'U' a \\", "", "c", "0", "0"},
            {" Žluťoučký kůň", "chata", "D:\\a'b\\", "x", "7", "Žluťoučký kůň", "Zlutoucky kun", "", "ch",
             "0", "7"},
        };
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            TImportMedium m;
            m.id = QString::number(i + 1);
            m.nazev = c.nazev;
            m.nakupni_cena = c.price;
            // The medium record has a length, but the insert does not write it; the last check of
            // the loop confirms that the column does not hold 95.
            m.delka = "95";
            QVERIFY2(Import::InsertMediumRecord(conn, m), qPrintable(conn.LastError()));
            TImportFilm f;
            f.id = m.id;
            f.medium_id = m.id;
            f.nazev = c.nazev;
            f.original_nazev = c.original;
            f.file_path = c.path;
            f.rok = c.rok;
            f.v_cislo2 = c.price;
            // The letter takes two bytes in UTF-8, so the 251 characters expected in info_text
            // show that the limit counts characters and not bytes.
            f.info = QString(300, QChar(0x161)); // š
            QVERIFY2(Import::InsertFilmRecord(conn, f), qPrintable(conn.LastError()));

            const QString where = " where id=" + m.id;
            QCOMPARE(TestDb::Value(conn, "select nazev from film" + where), c.nazevStored);
            QCOMPARE(TestDb::Value(conn, "select d_nazev from film" + where), c.dNazev);
            QCOMPARE(TestDb::Value(conn, "select n from film" + where), c.n);
            QCOMPARE(TestDb::Value(conn, "select o_n from film" + where), c.oN);
            // Compared with the input itself: a backslash doubled once too often, or lost, would
            // show up here for the provider concerned.
            QCOMPARE(TestDb::Value(conn, "select file_path from film" + where), c.path);
            QCOMPARE(TestDb::Value(conn, "select rok from film" + where), c.rokStored);
            // Never set in this test, so it stands for the numeric fields that a source leaves
            // empty.
            QCOMPARE(TestDb::Value(conn, "select oscar from film" + where), QString("0"));
            QCOMPARE(TestDb::Value(conn, "select v_cislo2 from film" + where), c.priceStored);
            QCOMPARE(TestDb::Value(conn, "select info from film" + where).size(), 300);
            QCOMPARE(TestDb::Value(conn, "select info_text from film" + where), QString(251, QChar(0x161)));
            QCOMPARE(TestDb::Value(conn, "select nakupni_cena from medium" + where), c.priceStored);
            QCOMPARE(TestDb::Value(conn, "select nazev from medium" + where), c.nazevStored);
            QVERIFY(TestDb::Value(conn, "select delka from medium" + where) != "95");
        }
        // The medium's letter keeps the blank of a name that begins with one.
        QCOMPARE(TestDb::Value(conn, "select n from medium where id=3"), QString(" "));
        // A record that cannot be written says so.
        QVERIFY(TestDb::Exec(conn, {"drop table film"}, &error));
        QVERIFY(!Import::InsertFilmRecord(conn, TImportFilm()));
        QLocale::setDefault(before);
    }

    // The defaults of a new film and medium come from app.ini; a code-list name is matched exactly, and one
    // that matches no row gives the "N/A" row (added when the list lacks it), not the last row found.
    void defaults() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error), qPrintable(error));
        QVERIFY2(CodeLists(conn, 10,
                           {"c_typ:DVD", "c_typ:Blu-ray", "c_menu:s menu", "c_distributor:Bontonfilm"},
                           &error),
                 qPrintable(error));
        // With the list emptied there is no "N/A" row to fall back on, so the defaults have to add
        // one.
        QVERIFY(TestDb::Exec(conn, {"delete from c_edice"}, &error));
        QTemporaryDir dir;
        QFile ini(dir.filePath("app.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Two names miss on purpose: "bontonfilm" differs from the row only in case, and
        // "Sběratelská" has no row at all.
        ini.write("[nfilm]\nvhtyp=Blu-ray\nvhdistributor=bontonfilm\nvhedice=Sběratelská\nvhfilm=s menu\n"
                  "vhshlednuto=0\nvhkvalita=80\nvhvhodnoceni=1\n"
                  "[nmedium]\nvhtyp=DVD\nvhksp=3\nvhksmedii=2\nvhnc=12.5\nvhr1=0\nvhr2=0\nvhcopy=1\n");
        ini.close();
        TMyAppConfig config;
        // The path has to be set before Load, which reads the file.
        config.AppIniFile = ini.fileName();
        config.Load();
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        const QDate today(2025, 6, 30);

        TImportFilm film;
        Import::SetFilmRecordDefaults(conn, config, today, film);
        // "Blu-ray" is the second entry of the list that starts at 10.
        QCOMPARE(film.typ_id, QString("11"));
        QCOMPARE(film.distributor_id, QString("1")); // the case differs: "N/A"
        // Looked up by name, because the id of the added row is up to the database.
        QCOMPARE(film.edice_id, TestDb::Value(conn, "select id from c_edice where nazev='N/A'"));
        // One row only: the list was empty, and the missing name from the ini was not added to it.
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_edice"), 1);
        // The text "null" in id and medium_id is a placeholder that the caller replaces before
        // inserting. The date is in ISO form in spite of the Czech locale.
        QCOMPARE(QStringList({film.id, film.medium_id, film.shlednuto, film.shlednuto_krat,
                              film.shlednuto_datum, film.kvalita, film.vhodnoceni, film.vlcislo,
                              film.vlicislo, film.poradi, film.cislo}),
                 QStringList({"null", "null", "0", "0", "2025-06-30", "80", "1", "1", "1", "1", ""}));

        TImportMedium medium;
        Import::SetMediumRecordDefaults(conn, config, today, medium);
        // The menu 12 comes from vhfilm in the film section of the ini, not from the medium
        // section. vhksp=3 fills both ks and dks, while vhksmedii=2 fills ksmedii. The price keeps
        // its point under the Czech locale.
        QCOMPARE(
            QStringList({medium.typ_id, medium.menu_id, medium.ks, medium.dks, medium.ksmedii,
                         medium.nakupni_cena, medium.copyprotected, medium.region1, medium.region2,
                         medium.region6, medium.regiona, medium.datum, medium.vlcislo}),
            QStringList({"10", "12", "3", "3", "2", "12.5", "1", "1", "1", "1", "0", "2025-06-30", "0"}));
        QLocale::setDefault(QLocale::c());
    }

    // A film and its medium copied from one catalogue into another whose code lists have other ids point at
    // the target's rows of the same names; a name the target lacks is added to it.
    void fromCurrent_data() { TestEnv::AddProviderRows(); }
    void fromCurrent() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase sourceDb(provider), targetDb(provider);
        TAVRINO_REQUIRE_DB(sourceDb);
        TAVRINO_REQUIRE_DB(targetDb);
        Connection source, target;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(source, sourceDb, &error), qPrintable(error));
        QVERIFY2(TestDb::OpenWithSchema(target, targetDb, &error), qPrintable(error));
        // Ids in the source: DVD 2, Bontonfilm 3, Sběratelská 4, Půda 5, Nové 6.
        QVERIFY2(CodeLists(source, 2,
                           {"c_typ:DVD", "c_distributor:Bontonfilm", "c_edice:Sběratelská", "c_lokace:Půda",
                            "c_stav:Nové"},
                           &error),
                 qPrintable(error));
        // Ids in the target: Nové 20, Sklep 21, VHS 22, DVD 23. Bontonfilm, Sběratelská and Půda
        // are absent, and no id above 1 means the same in both catalogues, so an id copied as it
        // is would be noticed.
        QVERIFY2(CodeLists(target, 20, {"c_stav:Nové", "c_lokace:Sklep", "c_typ:VHS", "c_typ:DVD"}, &error),
                 qPrintable(error));

        TImportMedium m;
        m.id = "1";
        m.menu_id = m.medium_id = "1";
        m.typ_id = "2";
        m.lokace_id = "5";
        m.stav_id = "6";
        m.nazev = "Disk";
        // Three pieces owned, one on hand and one lent: the copy must not take over the source's
        // loans.
        m.dks = "3";
        m.ks = "1";
        m.pujceno = "1";
        m.nakupni_cena = "12,5";
        m.region2 = "1";
        QVERIFY2(Import::InsertMediumRecord(source, m), qPrintable(source.LastError()));
        TImportFilm f;
        f.id = f.medium_id = "1";
        f.typ_id = "2";
        f.distributor_id = "3";
        f.edice_id = "4";
        f.norma_id = f.format_id = f.status_id = "1";
        f.nazev = "Vesničko má středisková";
        f.distributor = "Bontonfilm";
        f.datum = "2020-05-04";
        f.kvl_id = "77";
        f.v_cislo2 = "2,5";
        QVERIFY2(Import::InsertFilmRecord(source, f), qPrintable(source.LastError()));
        // The film list joins each film to its booklet row, so without this row the select below
        // would not find the film.
        QVERIFY(TestDb::Exec(source, {"insert into booklet (film_id) values (1)"}, &error));

        QStringList added;
        // Returns the first row as a record that stays valid after the query is gone, or an empty
        // record when nothing matches.
        auto row = [&](const QString& select, const QString& from, const QString& where) {
            QSqlQuery q = source.Select(select + " " + from + where);
            return q.next() ? q.record() : QSqlRecord();
        };
        TImportFilm copy;
        // The defaults come first and the source film is laid over them; fields that the copying
        // leaves alone keep their default.
        Import::SetFilmRecordDefaults(target, TMyAppConfig(), QDate(2025, 1, 1), copy);
        Import::FilmRecordFromCurrent(
            target, row(ListSql::FilmSelect(provider), ListSql::FilmFrom(), " where film.id=1"), copy,
            [&](const QString& table) { added << table; });
        // The callback names each list that gained a row. c_typ is not among them, because the
        // target already has DVD.
        QCOMPARE(added, QStringList({"c_distributor", "c_edice"}));
        // DVD is 2 in the source and 23 in the target.
        QCOMPARE(copy.typ_id, QString("23"));
        QCOMPARE(copy.edice_id, TestDb::Value(target, "select id from c_edice where nazev='Sběratelská'"));
        // The added row is placed behind "N/A" at position 2.
        QCOMPARE(TestDb::Value(target, "select pozice from c_edice where nazev='Sběratelská'"), QString("2"));
        // "N/A" in the source meets "N/A" in the target, which is row 1 in both.
        QCOMPARE(copy.status_id, QString("1"));
        QCOMPARE(copy.shlednuto_datum, QString("2020-05-04")); // never seen: the entry date
        // datum is the day of the copying from the defaults, not the source's 2020-05-04; the
        // number and the texts come from the source.
        QCOMPARE(QStringList({copy.kvl_id, copy.nazev, copy.distributor, copy.datum, copy.oscar}),
                 QStringList({"77", "Vesničko má středisková", "Bontonfilm", "2025-01-01", ""}));
        // Both ids still hold the placeholder, which would be written as 0, so they have to be set
        // before the insert.
        copy.id = "5";
        copy.medium_id = "5";
        QVERIFY2(Import::InsertFilmRecord(target, copy), qPrintable(target.LastError()));
        QCOMPARE(TestDb::Value(target, "select v_cislo2 from film where id=5"), QString("2.5"));

        TImportMedium mcopy;
        Import::SetMediumRecordDefaults(target, TMyAppConfig(), QDate(2025, 1, 1), mcopy);
        // This date is a day later than the one given to the defaults, so the expected 2025-01-02
        // shows which of the two ends up in the record.
        Import::MediumRecordFromCurrent(
            target, row(ListSql::MediumSelect(provider), ListSql::MediumFrom(), " where medium.id=1"),
            QDate(2025, 1, 2), mcopy);
        QCOMPARE(mcopy.lokace_id, TestDb::Value(target, "select id from c_lokace where nazev='Půda'"));
        // ks becomes 3, the number of pieces owned, instead of the source's 1, and pujceno falls
        // back to 0, as nothing is lent in the target yet. Status and type are the target's own
        // ids for Nové and DVD.
        QCOMPARE(QStringList({mcopy.stav_id, mcopy.typ_id, mcopy.ks, mcopy.dks, mcopy.pujceno, mcopy.datum,
                              mcopy.region2}),
                 QStringList({"20", "23", "3", "3", "0", "2025-01-02", "1"}));
        mcopy.id = "5";
        QVERIFY2(Import::InsertMediumRecord(target, mcopy), qPrintable(target.LastError()));
        QCOMPARE(TestDb::Value(target, "select nakupni_cena from medium where id=5"), QString("12.5"));
    }
};

TAVRINO_TEST(ImportRecordsTest)
#include "ImportRecordsTest.moc"
