#include "db/ListStatements.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// The items of a select list, split at the commas that stand outside parentheses and quotes.
QStringList SelectItems(const QString& select) {
    QString body = select.mid(QStringLiteral("select ").size());
    QStringList items;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (QChar ch : body) {
        if (ch == '\'') quoted = !quoted;
        if (!quoted && ch == '(') ++depth;
        if (!quoted && ch == ')') --depth;
        if (!quoted && depth == 0 && ch == ',') {
            items << cur.trimmed();
            cur.clear();
        } else {
            cur += ch;
        }
    }
    items << cur.trimmed();
    return items;
}
} // namespace

// The grids, filters, reports and templates address list columns by these names; a lost or renamed item
// breaks them silently, so the shapes that matter are pinned here.
class ListStatementsTest : public QObject {
    Q_OBJECT
private slots:
    void mainListShapes_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("availability");
        QTest::addColumn<QString>("mediumAvailability");
        QTest::addColumn<QString>("name");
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
        QCOMPARE(film.size(), 96);
        QCOMPARE(film.first(), QString("film.id as id"));
        QCOMPARE(film.indexOf("medium.cislo as cislomedia"), 84);
        QCOMPARE(film.at(85), availability);
        QCOMPARE(film.at(86), QString("medium.ks as ks"));
        QCOMPARE(film.last(), QString("medium.menu_id as menu_id"));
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
        QCOMPARE(
            ListSql::FilmFrom(),
            QString("from film join c_edice on film.edice_id=c_edice.id join c_norma on "
                    "film.norma_id=c_norma.id join c_format on film.format_id=c_format.id join c_typ on "
                    "film.typ_id=c_typ.id join booklet on film.id=booklet.film_id join c_status on "
                    "film.status_id=c_status.id join medium on film.medium_id=medium.id join c_lokace on "
                    "medium.lokace_id=c_lokace.id join c_menu on medium.menu_id=c_menu.id join c_medium on "
                    "medium.medium_id=c_medium.id left join kolekce on medium.kolekce_id=kolekce.id"));
        QCOMPARE(
            ListSql::MediumFrom(),
            QString("from medium left join kolekce on medium.kolekce_id=kolekce.id join c_menu on "
                    "medium.menu_id=c_menu.id join c_typ on medium.typ_id=c_typ.id join c_lokace on "
                    "medium.lokace_id=c_lokace.id join c_medium on medium.medium_id=c_medium.id join c_stav "
                    "on medium.stav_id=c_stav.id"));
        QCOMPARE(
            ListSql::CollectionSelect() + " " + ListSql::CollectionFrom(),
            QString("select *,(select count(medium.id) from medium where medium.kolekce_id=kolekce.id) as "
                    "pocetmedii from kolekce"));
    }

    void detailAndOverviewTexts() {
        QCOMPARE(ListSql::MediumFilmsStatement("0"),
                 QString("select film.*,null as bookletobr from film,booklet where "
                         "booklet.film_id=film.id and  medium_id=0"));
        const QString media = ListSql::CollectionMediaStatement("SQLite", "-1");
        QVERIFY(media.startsWith("select medium.poradi as poradi, medium.kolekce_id,medium.id,"));
        QVERIFY(media.contains(
            "medium.dks,(medium.ks  || ' z '|| medium.dks ) as kdispozici,medium.copyprotected"));
        QVERIFY(media.endsWith("medium.stav_id=c_stav.id  and kolekce_id=-1"));
        QVERIFY(ListSql::CollectionMediaStatement("MySQL", "3")
                    .contains("medium.dks,concat(medium.ks,' z ',medium.dks ) as kdispozici,"));
        QVERIFY(ListSql::CollectionMediaStatement("PostgreSQL", "3").contains("as kdispozici,"));
        QCOMPARE(ListSql::BarcodePartStatement(4), QString("select * from c_barcode where typ='4'"));
        QVERIFY(ListSql::AudioLanguageStatement().contains("as vlastni_nazev,\tc_zeme.z_nazev as z_nazev"));
        QVERIFY(
            ListSql::FilmLoansStatement().contains("zakaznik.prijmeni, z_item.reserve as rezervace from"));
        QVERIFY(ListSql::OverdueLoansStatement("2026-12-06")
                    .endsWith(" and (z_item.reserve=0) and z_item.datum_pujcky <= '2026-12-06'"));
    }

    void codeLists() {
        using ListSql::CodeList;
        QCOMPARE(ListSql::CodeListStatement(CodeList::Typ), QString("select * from c_typ order by pozice"));
        QCOMPARE(ListSql::CodeListStatement(CodeList::Distributor), QString("select * from c_distributor"));
        QCOMPARE(ListSql::CodeListStatement(CodeList::Soutez),
                 QString("select * from c_soutez  order by pozice"));
        QCOMPARE(ListSql::CodeListClientOrder(CodeList::Zanr), QString("pozice asc"));
        QCOMPARE(ListSql::CodeListClientOrder(CodeList::Distributor), QString("pozice asc"));
        QVERIFY(ListSql::CodeListClientOrder(CodeList::Kanal).isEmpty());
        QCOMPARE(ListSql::SortOrderText("nazev", 0), QString("nazev asc;"));
        QCOMPARE(ListSql::SortOrderText("rok", 2), QString("rok desc;"));
    }
};

TAVRINO_TEST(ListStatementsTest)
#include "ListStatementsTest.moc"
