/*
 * Checks the SQL text that the ListSql functions build for the lists, and the rows that some of
 * those statements return. Most tests compare strings and need no database: a select list is cut
 * into items by SelectItems and checked by position or name, while other texts are compared whole
 * or by their distinctive parts. everyRowListed instead fills a temporary database for each
 * provider row and runs the joined statements there. Because the comparisons are exact, blanks
 * inside a statement count as much as its column names.
 */
#include "db/ListStatements.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// The items of a select list, split at the commas that stand outside parentheses and quotes.
QStringList SelectItems(const QString& select) {
    // Drops the first seven characters without looking at them, so the text has to begin with
    // exactly "select " in that spelling and spacing.
    QString body = select.mid(QStringLiteral("select ").size());
    QStringList items;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (QChar ch : body) {
        // The quote state changes before the parentheses are counted, so a parenthesis or comma
        // inside a literal such as ' z ' has no effect. A doubled quote within a literal switches
        // the state twice and leaves it as it was.
        if (ch == '\'') quoted = !quoted;
        if (!quoted && ch == '(') ++depth;
        if (!quoted && ch == ')') --depth;
        // Only a comma at depth 0 ends an item: "a,concat(b,c) as d" gives "a" and "concat(b,c) as
        // d", because the second comma is met at depth 1.
        if (!quoted && depth == 0 && ch == ',') {
            items << cur.trimmed();
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // No comma follows the last item, so it is added here; an empty list therefore still yields
    // one empty item.
    items << cur.trimmed();
    return items;
}
} // namespace

// The grids, filters, reports and templates address list columns by these names; a lost or renamed item
// breaks them silently, so the shapes that matter are pinned here.
class ListStatementsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row feeds one run of mainListShapes, with values in the order the columns are added.
    // Availability has two columns because the MySQL film and medium texts differ by one blank
    // before medium.dks.
    void mainListShapes_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("availability");
        QTest::addColumn<QString>("mediumAvailability");
        QTest::addColumn<QString>("name");
        // SQLite and PostgreSQL join strings with ||. MySQL by default reads || as a logical or,
        // which is why its row expects concat.
        const QString other = "(medium.ks  || ' z '|| medium.dks ) as kdispozici";
        QTest::newRow("SQLite") << "SQLite" << other << other
                                << "(zakaznik.jmeno  || ' '|| zakaznik.prijmeni ) as jmenoprijmeni";
        QTest::newRow("MySQL") << "MySQL"
                               << "concat(medium.ks,' z ',medium.dks ) as kdispozici"
                               << "concat(medium.ks,' z ', medium.dks ) as kdispozici"
                               << "concat(zakaznik.jmeno,' ',zakaznik.prijmeni ) as jmenoprijmeni";
        QTest::newRow("PostgreSQL") << "PostgreSQL" << other << other
                                    << "(zakaznik.jmeno  || ' '|| zakaznik.prijmeni ) as jmenoprijmeni";
    }
    void mainListShapes() {
        QFETCH(QString, provider);
        QFETCH(QString, availability);
        QFETCH(QString, mediumAvailability);
        QFETCH(QString, name);

        const QStringList film = SelectItems(ListSql::FilmSelect(provider));
        // Positions count from 0, so 96 items end at index 95. Adding or removing a column changes
        // this count, and one placed before medium.cislo also shifts the positions 84 to 86 below.
        QCOMPARE(film.size(), 96);
        QCOMPARE(film.first(), QString("film.id as id"));
        QCOMPARE(film.indexOf("medium.cislo as cislomedia"), 84);
        QCOMPARE(film.at(85), availability);
        QCOMPARE(film.at(86), QString("medium.ks as ks"));
        QCOMPARE(film.last(), QString("medium.menu_id as menu_id"));
        // On a string list contains compares whole items, so "film.n" is not satisfied by a longer
        // name that merely begins with it.
        QVERIFY(film.contains("film.n") && film.contains("film.o_n") && film.contains("null as bookletobr"));

        const QStringList medium = SelectItems(ListSql::MediumSelect(provider));
        QCOMPARE(medium.size(), 49);
        QCOMPARE(medium.at(14), QString("medium.dks"));
        QCOMPARE(medium.at(15), mediumAvailability);
        QCOMPARE(medium.last(), QString("medium.velikost"));

        const QStringList contact = SelectItems(ListSql::ContactSelect(provider));
        QCOMPARE(contact.size(), 4);
        QCOMPARE(contact.at(0), QString("zakaznik.*"));
        QCOMPARE(contact.at(1), name);
        // The fourth item is a parenthesised subquery; SelectItems keeps it in one piece whatever
        // commas it holds, and only its end is checked.
        QVERIFY(contact.at(3).endsWith("z_item.reserve>0) as aktreserve"));

        // The empty where part leaves the statement ending in a blank; refresh statements end in the key.
        const QString stmt =
            ListSql::MainListStatement(ListSql::FilmSelect(provider), ListSql::FilmFrom(), QString());
        QVERIFY(stmt.endsWith("left join kolekce on medium.kolekce_id=kolekce.id "));
        QCOMPARE(ListSql::RefreshStatement(ListSql::FilmSelect(provider), ListSql::FilmFrom(),
                                           ListSql::FilmRefreshKey),
                 ListSql::FilmSelect(provider) + " " + ListSql::FilmFrom() + " where film.id=:id");
    }

    void fromParts() {
        // Join order matters: medium has to be joined before c_lokace, c_menu, c_medium and
        // kolekce, whose conditions read its columns.
        QCOMPARE(
            ListSql::FilmFrom(),
            QString("from film left join c_edice on film.edice_id=c_edice.id left join c_norma on "
                    "film.norma_id=c_norma.id left join c_format on film.format_id=c_format.id left join "
                    "c_typ on film.typ_id=c_typ.id left join booklet on film.id=booklet.film_id left join "
                    "c_status on film.status_id=c_status.id left join medium on film.medium_id=medium.id "
                    "left join c_lokace on medium.lokace_id=c_lokace.id left join c_menu on "
                    "medium.menu_id=c_menu.id left join c_medium on medium.medium_id=c_medium.id left join "
                    "kolekce on medium.kolekce_id=kolekce.id"));
        QCOMPARE(
            ListSql::MediumFrom(),
            QString("from medium left join kolekce on medium.kolekce_id=kolekce.id left join c_menu on "
                    "medium.menu_id=c_menu.id left join c_typ on medium.typ_id=c_typ.id left join c_lokace "
                    "on medium.lokace_id=c_lokace.id left join c_medium on medium.medium_id=c_medium.id "
                    "left join c_stav on medium.stav_id=c_stav.id"));
        // The count is a subquery for each kolekce row, so a collection without media is still
        // listed, with 0.
        QCOMPARE(
            ListSql::CollectionSelect() + " " + ListSql::CollectionFrom(),
            QString("select *,(select count(medium.id) from medium where medium.kolekce_id=kolekce.id) as "
                    "pocetmedii from kolekce"));
    }

    void detailAndOverviewTexts() {
        // The id is passed as text and lands in the statement without quotes: "0" becomes
        // medium_id=0.
        QCOMPARE(ListSql::MediumFilmsStatement("0"),
                 QString("select film.*,null as bookletobr from film left join booklet on "
                         "booklet.film_id=film.id where medium_id=0"));
        const QString media = ListSql::CollectionMediaStatement("SQLite", "-1");
        QVERIFY(media.startsWith("select medium.poradi as poradi, medium.kolekce_id,medium.id,"));
        QVERIFY(media.contains(
            "medium.dks,(medium.ks  || ' z '|| medium.dks ) as kdispozici,medium.copyprotected"));
        QVERIFY(media.endsWith("medium.stav_id=c_stav.id where kolekce_id=-1"));
        QVERIFY(ListSql::CollectionMediaStatement("MySQL", "3")
                    .contains("medium.dks,concat(medium.ks,' z ',medium.dks ) as kdispozici,"));
        QVERIFY(ListSql::CollectionMediaStatement("PostgreSQL", "3").contains("as kdispozici,"));
        QCOMPARE(ListSql::BarcodePartStatement(4), QString("select * from c_barcode where typ='4'"));
        QVERIFY(ListSql::AudioLanguageStatement().contains("as vlastni_nazev,\tc_zeme.z_nazev as z_nazev"));
        QVERIFY(
            ListSql::FilmLoansStatement().contains("zakaznik.prijmeni, z_item.reserve as rezervace from"));
        // The comparison includes the given day itself, and the date is written as a quoted
        // literal.
        QVERIFY(ListSql::OverdueLoansStatement("2026-12-06")
                    .endsWith(" and (z_item.reserve=0) and z_item.datum_pujcky <= '2026-12-06'"));
    }

    // A film without a booklet row and a medium whose code-list ids name no row (0, as an editor with an
    // empty combo once wrote) are in every list, with empty names.
    void everyRowListed_data() { TestEnv::AddProviderRows(); }
    void everyRowListed() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        // Declared after tmp, so it is destroyed first and the connection is gone before the
        // temporary database is.
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error), qPrintable(error));
        TestDb::Inserter ins(conn, &error);
        TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_typ", "c_status", "c_lokace",
                                    "c_menu", "c_medium", "c_stav"});
        const TestDb::Row codes = {
            {"typ_id", 1}, {"lokace_id", 1}, {"menu_id", 1}, {"medium_id", 1}, {"stav_id", 1}};
        const TestDb::Row noCodes = {
            {"typ_id", 0}, {"lokace_id", 0}, {"menu_id", 0}, {"medium_id", 0}, {"stav_id", 0}};
        // Both media belong to collection 7, for which this test inserts no kolekce row, so that
        // join has to tolerate a missing row as well.
        ins("medium", TestDb::Row{{"id", 1}, {"kolekce_id", 7}, {"ks", 1}, {"dks", 1}} + codes);
        ins("medium", TestDb::Row{{"id", 2}, {"kolekce_id", 7}, {"ks", 1}, {"dks", 1}} + noCodes);
        const TestDb::Row filmCodes = {
            {"edice_id", 1}, {"norma_id", 1}, {"format_id", 1}, {"typ_id", 1}, {"status_id", 1}};
        ins("film", TestDb::Row{{"id", 1}, {"medium_id", 1}, {"nazev", "S bookletem"}} + filmCodes);
        // Film 1 gets exactly one booklet row. A second one would match the join again and list
        // the film twice, as 1|1|2|3.
        ins("booklet", {{"film_id", 1}});
        ins("film", TestDb::Row{{"id", 2}, {"medium_id", 1}, {"nazev", "Bez bookletu"}} + filmCodes);
        ins("film", {{"id", 3}, {"medium_id", 2}, {"nazev", "Bez ciselniku"}, {"edice_id", 0}});
        // The single check for all the inserts above: the inserter carries the outcome in ok, and
        // the message is read from error.
        QVERIFY2(ins.ok, qPrintable(error));

        auto ids = [&](const QString& sql) { return TestDb::Rows(conn, sql); };
        // An inner join to booklet would leave only film 1, since films 2 and 3 have no booklet
        // row.
        QCOMPARE(ids(ListSql::MainListStatement(ListSql::FilmSelect(provider), ListSql::FilmFrom(),
                                                "order by film.id")),
                 QString("1|2|3"));
        QCOMPARE(ids(ListSql::MainListStatement(ListSql::MediumSelect(provider), ListSql::MediumFrom(),
                                                "order by medium.id")),
                 QString("1|2"));
        // This statement starts with medium.poradi, so an outer select picks id by name. MySQL
        // demands the alias after the parentheses and refuses a derived table with two columns of
        // one name, so the wrapping also requires distinct column names there.
        QCOMPARE(
            ids("select id from (" + ListSql::CollectionMediaStatement(provider, "7") + ") m order by id"),
            QString("1|2"));
        // Film 3 sits on medium 2 and must stay out, while film 2 must appear despite having no
        // booklet.
        QCOMPARE(ids("select id from (" + ListSql::MediumFilmsStatement("1") + ") f order by id"),
                 QString("1|2"));
        // Medium 2 has typ_id 0, so its typ is expected as empty text.
        QCOMPARE(ids("select typ from (" +
                     ListSql::RefreshStatement(ListSql::MediumSelect(provider), ListSql::MediumFrom(),
                                               " where medium.id=2") +
                     ") m"),
                 QString(""));
    }

    void codeLists() {
        using ListSql::CodeList;
        QCOMPARE(ListSql::CodeListStatement(CodeList::Typ), QString("select * from c_typ order by pozice"));
        QCOMPARE(ListSql::CodeListStatement(CodeList::Distributor), QString("select * from c_distributor"));
        // The two blanks before "order by" are part of the expected text.
        QCOMPARE(ListSql::CodeListStatement(CodeList::Soutez),
                 QString("select * from c_soutez  order by pozice"));
        QCOMPARE(ListSql::CodeListClientOrder(CodeList::Zanr), QString("pozice asc"));
        // The Distributor statement has no order of its own, yet its client order is still by
        // pozice; the two are separate settings.
        QCOMPARE(ListSql::CodeListClientOrder(CodeList::Distributor), QString("pozice asc"));
        QVERIFY(ListSql::CodeListClientOrder(CodeList::Kanal).isEmpty());
        // The number picks the direction, 0 for asc and 2 for desc, and the text ends in a
        // semicolon.
        QCOMPARE(ListSql::SortOrderText("nazev", 0), QString("nazev asc;"));
        QCOMPARE(ListSql::SortOrderText("rok", 2), QString("rok desc;"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included after the class, or
// its meta-object is missing at link time.
TAVRINO_TEST(ListStatementsTest)
#include "ListStatementsTest.moc"
