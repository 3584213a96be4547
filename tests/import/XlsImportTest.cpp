// The import of .xls sheets: the mapping row, cells read by their field's kind, and sheets written by the
// Python spreadsheet writer imported as media with films, or as contacts, on every provider.
#include "import/XlsImport.h"
#include "ImportFixture.h"
#include "platform/xls/XlsSheetReader.h"
#include "settings/Appconfig.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"
#include "transfer/FilmCard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using XlsImport::Kind;

namespace {

const QDate Today(2026, 12, 1);

// Writes films.xls and contacts.xls into the folder; false when Debian's python3-xlwt is missing.
bool WriteSheets(const QString& folder) {
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (QProcess::execute(python, {"-c", "import xlwt"}) != 0) return false;
    return QProcess::execute(python, {TAVRINO_SOURCE_DIR "/tests/import/make_xls_sheets.py", folder}) == 0;
}

// A sheet loaded as the dialog loads it, with its heading row deleted as the user deletes it.
bool LoadData(XlsSheet& sheet, const QString& path, const QStringList& items, QString* error) {
    if (!sheet.Load(path, error)) return false;
    XlsImport::InsertMappingRow(sheet, items);
    sheet.RemoveRow(2);
    return true;
}

QString FilmValue(Connection& conn, const QString& column, const QString& where) {
    return TestDb::Value(conn, "select " + column + " from film where " + where);
}

} // namespace

class XlsImportTest : public QObject {
    Q_OBJECT

private slots:
    void mappingIndex_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("index");
        QTest::newRow("field") << "8; Název" << 8;
        QTest::newRow("only before the first ;") << "12; a; 3" << 12;
        QTest::newRow("beyond the film fields") << "63; Kolekce" << 63;
        QTest::newRow("without ;") << "8" << -1;
        QTest::newRow("not a number") << "x; Název" << -1;
        QTest::newRow("decimal") << "8,5; Název" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void mappingIndex() {
        QFETCH(QString, cell);
        QFETCH(int, index);
        QCOMPARE(XlsImport::MappingIndex(cell), index);
    }

    void normalise_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        auto row = [](const char* name, Kind kind, const char* text, const char* kept) {
            QTest::newRow(name) << int(kind) << QString::fromUtf8(text) << QString::fromUtf8(kept);
        };
        row("whole", Kind::Integer, " 42 ", "42");
        row("decimal as whole", Kind::Integer, "7,5", "0");
        row("number with unit", Kind::Integer, "95 min", "0");
        row("number comma", Kind::Number, "12,5", "12,5");
        row("number dot", Kind::Number, "12.5", "12,5");
        row("not a number", Kind::Number, "zdarma", "0");
        row("date", Kind::Date, "03.05.2010", "3.5.2010");
        row("date and time", Kind::Date, "3.5.2010 14:05:00", "3.5.2010");
        row("not a date", Kind::Date, "brzy", "1.12.2026");
        row("text trimmed", Kind::Text, "  Pelíšky ", "Pelíšky");
    }
    void normalise() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(XlsImport::Normalise(Kind(kind), text, Today), kept);
    }

    // The fields of a row: defaults, the right-most of two columns with one index winning even when empty,
    // columns with no field or beyond index 60 passed over.
    void rowFields() {
        XlsSheet sheet;
        const QStringList mapping = {"8; Název", "9; Původní název", "8; Název", "63; Kolekce",
                                     "x; y",     "28; Hodnocení",    "1; Datum"};
        for (int c = 0; c < mapping.size(); ++c)
            sheet.SetCell(1, c + 1, mapping[c]);
        const QStringList row2 = {"Levý", "", "Pravý", "Kolekce", "nic", "7,5", "3.5.2010"};
        const QStringList row3 = {"Levý", "Původní", "", "", "", "", ""};
        for (int c = 0; c < row2.size(); ++c) {
            sheet.SetCell(2, c + 1, row2[c]);
            sheet.SetCell(3, c + 1, row3[c]);
        }
        const auto f = XlsImport::FilmRowFields(sheet, 2, Today);
        QCOMPARE(f[8], QString("Pravý"));
        QCOMPARE(f[28], QString("0"));
        QCOMPARE(f[1], QString("3.5.2010"));
        QCOMPARE(f[7], QString("1.12.2026"));
        QCOMPARE(f[0], QString("1"));
        QCOMPARE(f[6], QString("1"));
        QCOMPARE(f[4], QString("0"));
        QCOMPARE(f[46], QString());
        const auto g = XlsImport::FilmRowFields(sheet, 3, Today);
        QCOMPARE(g[8], QString());
        QCOMPARE(g[9], QString("Původní"));
        QCOMPARE(g[0], QString("2"));
    }

    // The sheet of films: a heading row deleted, integer, decimal, date and text cells, an empty row, the
    // rating, seen and length rules, the type rule, links with main roles by whole names.
    void importFilms_data() { TestEnv::AddProviderRows(); }
    void importFilms() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        if (!WriteSheets(dir.path())) QSKIP("python3-xlwt is not installed");
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        QString error;
        QVERIFY2(
            LoadData(sheet, dir.filePath("films.xls"), XlsImport::FilmFieldItems(TMyAppConfig()), &error),
            qPrintable(error));
        QCOMPARE(sheet.Cell(1, 41), QString::fromUtf8("40; Formát videa"));

        // A deleted medium's kept loan history names id 3: no imported medium may take it over.
        QVERIFY(TestDb::Insert(conn, "z_historie", {{"medium_id", 3}, {"zakaznik_id", 1}}));
        // Nor may an imported film take id 2, which an open film editor holds with its booklet row.
        QVERIFY(TestDb::Insert(conn, "booklet", {{"film_id", 2}}));
        const XlsImport::Result result = XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today);
        QCOMPARE(result.written, 4);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(result.failed, 0);
        QCOMPARE(TestDb::Count(conn, "select count(*) from medium"), 4);
        QCOMPARE(TestDb::Count(conn, "select count(*) from medium where id<=3"), 0);
        QCOMPARE(TestDb::Count(conn, "select count(*) from film where id<=2"), 0);
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet where film_id=2"), 1);
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet where film_id<>2"), 4);
        // Every film sits on its own medium, and every medium has the medium kind "N/A".
        QCOMPARE(TestDb::Count(conn, "select count(*) from film join medium on medium.id=film.medium_id "
                                     "where medium.medium_id=1 and medium.nazev=film.nazev"),
                 4);

        // The number columns are mapped, so their empty cells give 0 rather than the row number.
        struct Expected {
            const char *where, *cislo, *medium, *datum, *delka, *hodnoceni, *shlednuto, *vhodnoceni, *typ,
                *mediumTyp;
        };
        const QList<Expected> films = {
            {"nazev='Pelíšky'", "7", "5", "2010-05-03", "0", "70", "1", "4", "N/A", "N/A"},
            {"nazev like 'Pat a Mat%'", "0", "0", "2026-12-01", "95", "100", "0", "0", "Film", "DVD"},
            {"original_nazev='Only Original'", "0", "0", "2026-12-01", "120", "11", "0", "0", "Seriál",
             "Seriál"},
            {"nazev='Poslední'", "0", "0", "2026-12-01", "0", "0", "0", "0", "N/A", "N/A"},
        };
        for (const Expected& e : films) {
            const QString where = QString::fromUtf8(e.where);
            QCOMPARE(FilmValue(conn, "cislo", where), QString(e.cislo));
            QCOMPARE(FilmValue(conn, "vlicislo", where), QString(e.cislo));
            QCOMPARE(FilmValue(conn, "(select cislo from medium where medium.id=film.medium_id)", where),
                     QString(e.medium));
            QCOMPARE(FilmValue(conn, "datum", where), QString(e.datum));
            QCOMPARE(FilmValue(conn, "(select datum from medium where medium.id=film.medium_id)", where),
                     QString(e.datum));
            QCOMPARE(FilmValue(conn, "delka", where), QString(e.delka));
            QCOMPARE(FilmValue(conn, "hodnoceni", where), QString(e.hodnoceni));
            QCOMPARE(FilmValue(conn, "shlednuto", where), QString(e.shlednuto));
            QCOMPARE(FilmValue(conn, "vhodnoceni", where), QString(e.vhodnoceni));
            QCOMPARE(FilmValue(conn, "(select nazev from c_typ where c_typ.id=film.typ_id)", where),
                     QString::fromUtf8(e.typ));
            QCOMPARE(FilmValue(conn,
                               "(select c_typ.nazev from medium join c_typ on c_typ.id=medium.typ_id "
                               "where medium.id=film.medium_id)",
                               where),
                     QString::fromUtf8(e.mediumTyp));
        }
        // One apostrophe and one backslash, as written in the cell.
        QCOMPARE(FilmValue(conn, "nazev", "nazev like 'Pat a Mat%'"),
                 QString::fromUtf8("Pat a Mat's \\ speciál"));

        const QString first = "nazev='Pelíšky'";
        QCOMPARE(FilmValue(conn, "rok", first), QString("1999"));
        QCOMPARE(FilmValue(conn, "zanr", first), QString("Komedie, Drama"));
        QCOMPARE(FilmValue(conn, "fvidea", first), QString("MPEG-2"));
        QCOMPARE(FilmValue(conn, "(select nakupni_cena from medium where medium.id=film.medium_id)", first),
                 QString("199.5"));
        QCOMPARE(FilmValue(conn, "(select nakupni_cena from medium where medium.id=film.medium_id)",
                           "nazev like 'Pat a Mat%'"),
                 QString("12.5"));
        QCOMPARE(FilmValue(conn, "(select carovy_kod from medium where medium.id=film.medium_id)", first),
                 QString("8594"));
        QCOMPARE(FilmValue(conn,
                           "(select nazev from c_lokace where c_lokace.id=(select lokace_id from medium "
                           "where medium.id=film.medium_id))",
                           first),
                 QString::fromUtf8("Regál A"));
        QCOMPARE(FilmValue(conn,
                           "(select nazev from c_distributor where c_distributor.id=film.distributor_id)",
                           first),
                 QString("Bontonfilm"));
        const QString id = FilmValue(conn, "id", first);
        QCOMPARE(TestDb::Rows(conn, "select c_zanr.nazev from f_zanr join c_zanr on c_zanr.id=f_zanr.zanr_id "
                                    "where film_id=" +
                                        id + " order by c_zanr.id"),
                 QString("Drama|Komedie"));
        QCOMPARE(TestDb::Rows(conn, "select zeme_id from f_zeme where film_id=" + id + " order by zeme_id"),
                 QString("1|2"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from f_zvuk where film_id=" + id), 2);
        QCOMPARE(TestDb::Rows(conn, "select tit_id from f_tit where film_id=" + id), QString("1"));
        QCOMPARE(TestDb::Rows(conn, "select profese from f_lide where film_id=" + id + " order by profese"),
                 QString("0|1|5"));
        // Main roles by whole names: "Jan Nováková" does not make "Jan Novák" a main role.
        QCOMPARE(TestDb::Rows(conn, "select hlavni from f_herci join lide on lide.id=f_herci.lide_id where "
                                    "film_id=" +
                                        id + " order by lide.prijmeni"),
                 QString::fromUtf8("1|0|1"));
    }

    // A row whose film cannot be written leaves nothing behind, is counted, and the rows after it go on.
    void failedRows_data() { TestEnv::AddProviderRows(); }
    void failedRows() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        const QStringList cells = {"8; Název", "10; Typ",  "Dobrý",      "",
                                   "Zlý",      "Nový typ", "Také dobrý", "Nový typ"};
        for (int i = 0; i < cells.size(); ++i)
            sheet.SetCell(i / 2 + 1, i % 2 + 1, cells[i]);
        // The second row's film collides with a film that is there already.
        QVERIFY(TestDb::Insert(conn, "film", {{"id", 100}, {"nazev", "Zlý"}, {"medium_id", 0}}));
        TestDb::MoveIdCounters(conn);
        QVERIFY2(conn.Exec("create unique index film_nazev_once on film (nazev)"),
                 qPrintable(conn.LastError()));
        const XlsImport::Result result = XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today);
        QCOMPARE(result.written, 2);
        QCOMPARE(result.failed, 1);
        QCOMPARE(TestDb::Rows(conn, "select nazev from medium order by id"),
                 QString::fromUtf8("Dobrý|Také dobrý"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet"), 2);
        // Unmapped numbers count the rows below the mapping row, with a gap where a row was not written.
        QCOMPARE(TestDb::Rows(conn, "select cislo from medium order by id"), QString("1|3"));
        QCOMPARE(TestDb::Rows(conn, "select vlicislo from film where id>100 order by id"), QString("1|3"));
        // The type the failed row added went with it; the next row adds it again and uses it.
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_typ where nazev='Nový typ'"), 1);
        QCOMPARE(
            FilmValue(conn, "(select nazev from c_typ where c_typ.id=film.typ_id)", "nazev='Také dobrý'"),
            QString::fromUtf8("Nový typ"));
        QVERIFY(XlsImport::ResultText(result).contains(": 1."));
    }

    // The new records' defaults cannot be had (the type list has no row to give and refuses the colour of a
    // new one): no row is written, each is counted with the database's reason, and nothing escapes the
    // import.
    void refusedDefaults_data() { TestEnv::AddProviderRows(); }
    void refusedDefaults() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        const QStringList cells = {"8; Název", "První", "", "Druhý"};
        for (int i = 0; i < cells.size(); ++i)
            sheet.SetCell(i + 1, 1, cells[i]);
        QVERIFY(conn.Exec("delete from c_typ"));
        QString error;
        QVERIFY2(TestDb::RefuseUpdates(conn, "c_typ", &error), qPrintable(error));
        XlsImport::Result result;
        try {
            result = XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today);
        } catch (...) {
            QFAIL("the import let an error out");
        }
        QCOMPARE(result.written, 0);
        QCOMPARE(result.failed, 2);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(TestDb::Count(conn, "select count(*) from film"), 0);
        const QString text = XlsImport::ResultText(result);
        QVERIFY2(text.contains(QString::fromUtf8("Řádek 2 nebyl zapsán")), qPrintable(text));
        QVERIFY2(text.contains("c_typ refuses the row"), qPrintable(text));
    }

    // A table that refuses its third row: the rows whose links or people cannot be written are undone
    // whole and counted as failed with the database's reason, and no link names a person that is not there.
    void refusedLinks_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
            for (const char* table : {"f_zeme", "f_herci", "lide", "f_lide", "f_zanr", "f_zvuk", "f_tit"})
                // Each film links one row of each table, and two new people.
                QTest::newRow(qPrintable(QString("%1 %2").arg(provider, table)))
                    << provider << table << (QString(table) == "lide" ? 4 : 2);
    }
    void refusedLinks() {
        QFETCH(QString, provider);
        QFETCH(QString, table);
        QFETCH(int, rows);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        const QStringList mapping = {"8; Název", "20; Země",  "19; Herci",  "17; Režie",
                                     "11; Žánr", "12; Zvuky", "13; Titulky"};
        for (int c = 0; c < mapping.size(); ++c)
            sheet.SetCell(1, c + 1, mapping[c]);
        for (int film = 1; film <= 5; ++film) {
            const QStringList row = {QString("Film %1").arg(film),
                                     QString::fromUtf8("Česko"),
                                     QString("Herec Číslo%1").arg(film),
                                     QString("Režisér Číslo%1").arg(film),
                                     "Drama",
                                     QString::fromUtf8("5.1 čeština"),
                                     QString::fromUtf8("čeština")};
            for (int c = 0; c < row.size(); ++c)
                sheet.SetCell(film + 1, c + 1, row[c]);
        }
        QString error;
        QVERIFY2(TestDb::RefuseInsertsAfter(conn, table, rows, &error), qPrintable(error));

        const XlsImport::Result result = XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today);
        QCOMPARE(result.written, 2);
        QCOMPARE(result.failed, 3);
        QCOMPARE(TestDb::Rows(conn, "select nazev from film order by nazev"), QString("Film 1|Film 2"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from medium"), 2);
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet"), 2);
        // Each written film has every one of its links.
        for (const char* link : {"f_zeme", "f_herci", "f_zanr", "f_zvuk", "f_tit"})
            QCOMPARE(TestDb::Count(conn, QString("select count(*) from %1").arg(link)), 2);
        QCOMPARE(TestDb::Count(conn, "select count(*) from f_lide"), 2);
        QCOMPARE(TestDb::Count(conn, "select count(*) from lide"), 4);
        QCOMPARE(
            TestDb::Count(conn, "select count(*) from f_herci where lide_id not in (select id from lide)"),
            0);
        QCOMPARE(
            TestDb::Count(conn, "select count(*) from f_lide where lide_id not in (select id from lide)"), 0);
        // The user reads how many rows failed, the first of them and why.
        const QString text = XlsImport::ResultText(result);
        QVERIFY2(text.contains(QString::fromUtf8("Zapsáno řádků: 2.")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("Řádků, které se nepodařilo zapsat: 3.")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("Řádek 4 nebyl zapsán")), qPrintable(text));
        QVERIFY2(text.contains(table + " refuses the row"), qPrintable(text));
    }

    // A country the catalogue does not know: the sheet and the film card both link the known one only,
    // never a row that is not there, and add no country; the name stays in the film's own text.
    void unknownCountry_data() { TestEnv::AddProviderRows(); }
    void unknownCountry() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        const QStringList cells = {"8; Název", "20; Země", "Ze sešitu", "Atlantida, Česko"};
        for (int i = 0; i < cells.size(); ++i)
            sheet.SetCell(i / 2 + 1, i % 2 + 1, cells[i]);
        QCOMPARE(XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today).written, 1);

        QTemporaryDir dir;
        const QString card = dir.filePath("karta.kf7");
        {
            ConnectionParams p;
            p.provider = "SQLite";
            p.database = card;
            Connection c;
            QVERIFY(c.Open(p, true));
            QString error;
            QStringList statements = FilmCard::SchemaStatements();
            statements << "insert into info (datum,dbmajorver,dbminorver) values ('2010-12-24','7','00')"
                       << "insert into medium (cislo,nazev) values (1,'Z karty')"
                       << "insert into film (nazev) values ('Z karty')"
                       << "insert into c_zeme (nazev) values ('Atlantida')"
                       << "insert into c_zeme (nazev) values ('Česko')";
            QVERIFY2(TestDb::Exec(c, statements, &error), qPrintable(error));
        }
        const FilmCard::AddOutcome out = FilmCard::AddFromCard(conn, TMyAppConfig(), card, Today);
        QVERIFY2(out.result == FilmCard::AddOutcome::Added, qPrintable(out.error));

        for (const char* name : {"Ze sešitu", "Z karty"}) {
            const QString id = FilmValue(conn, "id", QString("nazev='%1'").arg(QString::fromUtf8(name)));
            QVERIFY2(!id.isEmpty(), name);
            QCOMPARE(TestDb::Rows(conn, "select zeme_id from f_zeme where film_id=" + id), QString("1"));
        }
        QCOMPARE(
            TestDb::Count(conn, "select count(*) from f_zeme where zeme_id not in (select id from c_zeme)"),
            0);
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_zeme"), 2);
        QCOMPARE(FilmValue(conn, "zeme", "nazev='Ze sešitu'"), QString("Atlantida, Česko"));
    }

    // Names that several rows carry: the language "česky" of Česko (58) and of ČSSR (251), a person twice.
    // The sheet and the film card link the row of the lowest id on every provider, also after the first
    // row was updated (which moves it behind the other in a PostgreSQL table's own order).
    void namesOfSeveralRows_data() { TestEnv::AddProviderRows(); }
    void namesOfSeveralRows() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        QString error;
        QVERIFY2(TestDb::Exec(conn,
                              {"insert into c_zeme (id,nazev,z_nazev,t_nazev,zkratka) values "
                               "(58,'Česko','česky','české','CZ')",
                               "insert into c_zeme (id,nazev,z_nazev,t_nazev,zkratka) values "
                               "(251,'ČSSR (†)','česky','české','ČSSR (†)')",
                               "insert into c_kanal (id,nazev) values (1,'5.1')",
                               "insert into lide (id,jmeno,prijmeni) values (1,'Jan','Novák')",
                               "insert into lide (id,jmeno,prijmeni) values (2,'Jan','Novák')"},
                              &error),
                 qPrintable(error));
        TestDb::MoveIdCounters(conn);
        QVERIFY(conn.Exec("update c_zeme set stav='1' where id=58"));
        QVERIFY(conn.Exec("update lide set profese='6' where id=1"));

        XlsSheet sheet;
        const QStringList cells = {"8; Název",  "12; Zvuky", "13; Titulky", "19; Herci",
                                   "Ze sešitu", "5.1 česky", "české",       "Jan Novák"};
        for (int i = 0; i < cells.size(); ++i)
            sheet.SetCell(i / 4 + 1, i % 4 + 1, cells[i]);
        QCOMPARE(XlsImport::ImportFilms(conn, TMyAppConfig(), sheet, Today).written, 1);

        QTemporaryDir dir;
        const QString card = dir.filePath("karta.kf7");
        {
            ConnectionParams p;
            p.provider = "SQLite";
            p.database = card;
            Connection c;
            QVERIFY(c.Open(p, true));
            QStringList statements = FilmCard::SchemaStatements();
            statements << "insert into info (datum,dbmajorver,dbminorver) values ('2010-12-24','7','00')"
                       << "insert into medium (cislo,nazev) values (1,'Z karty')"
                       << "insert into film (nazev) values ('Z karty')"
                       << "insert into c_zvuk (nazev,zkratka) values ('česky 5.1','CZ 5.1')"
                       << "insert into c_tit (nazev,zkratka) values ('české','CZ')"
                       << "insert into herci (jmeno,prijmeni,role,hlavni) values ('Jan','Novák','','0')";
            QVERIFY2(TestDb::Exec(c, statements, &error), qPrintable(error));
        }
        const FilmCard::AddOutcome out = FilmCard::AddFromCard(conn, TMyAppConfig(), card, Today);
        QVERIFY2(out.result == FilmCard::AddOutcome::Added, qPrintable(out.error));

        for (const char* name : {"Ze sešitu", "Z karty"}) {
            const QString id = FilmValue(conn, "id", QString("nazev='%1'").arg(QString::fromUtf8(name)));
            QVERIFY2(!id.isEmpty(), name);
            QCOMPARE(TestDb::Rows(conn, "select zvuk_id from f_zvuk where film_id=" + id), QString("58"));
            QCOMPARE(TestDb::Rows(conn, "select tit_id from f_tit where film_id=" + id), QString("58"));
            QCOMPARE(TestDb::Rows(conn, "select lide_id from f_herci where film_id=" + id), QString("1"));
        }
        QCOMPARE(TestDb::Count(conn, "select count(*) from lide"), 2);
    }

    // The contact sheet: names trimmed, an apostrophe and a backslash stored once, a number cell as text,
    // an empty row as an empty contact, dates that are none as today, a column beyond field 11 ignored.
    void importContacts_data() { TestEnv::AddProviderRows(); }
    void importContacts() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        if (!WriteSheets(dir.path())) QSKIP("python3-xlwt is not installed");
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        XlsSheet sheet;
        QString error;
        QVERIFY2(LoadData(sheet, dir.filePath("contacts.xls"), XlsImport::ContactFieldItems(), &error),
                 qPrintable(error));
        QCOMPARE(sheet.Cell(1, 12), QString("11; WWW"));
        QCOMPARE(sheet.Cell(1, 13), QString());
        sheet.SetCell(1, 13, "12; Navíc");

        const XlsImport::Result result = XlsImport::ImportContacts(conn, sheet, Today);
        QCOMPARE(result.written, 3);
        QCOMPARE(result.failed, 0);
        QCOMPARE(TestDb::Rows(conn, "select jmeno from zakaznik order by id"), QString("Jan||Eva"));
        const QString jan = " from zakaznik where jmeno='Jan'";
        QCOMPARE(TestDb::Value(conn, "select prijmeni" + jan), QString("O'Brien"));
        QCOMPARE(TestDb::Value(conn, "select carovy_kod" + jan), QString("K001"));
        QCOMPARE(TestDb::Value(conn, "select psc" + jan), QString("11000"));
        QCOMPARE(TestDb::Value(conn, "select info" + jan), QString::fromUtf8("C:\\poznámky\\"));
        QCOMPARE(TestDb::Value(conn, "select web" + jan), QString("www.example.org"));
        QCOMPARE(TestDb::Value(conn, "select telefon" + jan), QString("+420 123"));
        QCOMPARE(TestDb::Value(conn, "select datum" + jan), QString("2011-02-01"));
        QCOMPARE(TestDb::Value(conn, "select datum_editace" + jan), QString("2026-12-01"));
        QCOMPARE(TestDb::Rows(conn, "select datum from zakaznik order by id"),
                 QString("2011-02-01|2026-12-01|2026-12-01"));
        QCOMPARE(TestDb::Rows(conn, "select ok from zakaznik order by id"), QString("1|1|1"));
        QCOMPARE(TestDb::Rows(conn, "select stat from zakaznik order by id"), QString("0|0|0"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from zakaznik where info like '%nic%' or "
                                     "ulice like '%nic%'"),
                 0);
    }
};

TAVRINO_TEST(XlsImportTest)
#include "XlsImportTest.moc"
