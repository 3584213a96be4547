/*
 * Fills a newly created schema with a small fixed catalogue in which ids, display positions and
 * flags differ from row to row, so a list sorted or filtered by the wrong column comes out visibly
 * different. Rows go in from the code lists up to the loans, and later rows name the ids of
 * earlier ones, so the ids here must change together. One inserter is used throughout and its
 * outcome is read once, at the end.
 */
#include "support/CatalogueFixture.h"

#include "db/Schema.h"

namespace CatalogueFixture {

// A failed open returns before anything is inserted. The open and the inserter are handed the same
// error pointer, so the caller has one place to look whichever of them fails.
bool Make(const TestEnv::TempDatabase& db, const QDate& today, QString* error) {
    Connection c;
    if (!TestDb::OpenWithSchema(c, db, error)) return false;
    TestDb::Inserter ins(c, error);
    // Code lists: an "N/A" row 1 and a named row 2 in reverse position order.
    for (const char* t : {"c_edice", "c_norma", "c_format", "c_menu", "c_medium", "c_distributor", "c_zanr",
                          "c_bonus", "c_kategorie", "c_soutez"}) {
        ins(t, {{"id", 1}, {"nazev", "N/A"}, {"pozice", 2}, {"stav", 1}});
        // In these lists the second row has stav 0, while in the coloured lists below both rows
        // have stav 1.
        ins(t, {{"id", 2}, {"nazev", QStringLiteral("Druhá")}, {"pozice", 1}, {"stav", 0}});
    }
    for (const char* t : {"c_typ", "c_status", "c_lokace", "c_stav"}) {
        ins(t, {{"id", 1}, {"nazev", "N/A"}, {"pozice", 2}, {"stav", 1}, {"barva", "clWhite"}});
        ins(t, {{"id", 2},
                {"nazev", QStringLiteral("Druhá")},
                {"pozice", 1},
                {"stav", 1},
                {"barva", "$00FF0000"}});
    }
    ins("c_kanal", {{"id", 1}, {"nazev", "2.0"}, {"pozice", 1}, {"stav", 1}});
    ins("c_kanal", {{"id", 2}, {"nazev", "5.1"}, {"pozice", 2}, {"stav", 1}});
    ins("c_kanal", {{"id", 3}, {"nazev", "7.1"}, {"pozice", 3}, {"stav", 0}});
    ins("c_zeme", {{"id", 1},
                   {"nazev", QStringLiteral("Česko")},
                   {"z_nazev", QStringLiteral("česky")},
                   {"pozice", 1},
                   {"stav", 1},
                   {"stav_zvuk", 1}});
    ins("c_zeme", {{"id", 2},
                   {"nazev", "Anglie"},
                   {"z_nazev", "anglicky"},
                   {"pozice", 2},
                   {"stav", 1},
                   {"stav_zvuk", 0}});
    // The id jumps from 2 to 271 while the position goes on to 3, so code that takes a country's
    // id for its position gives a wrong result here.
    ins("c_zeme",
        {{"id", 271}, {"nazev", QStringLiteral("nezjištěno")}, {"pozice", 3}, {"stav", 1}, {"stav_zvuk", 1}});
    // No ids are given, so the database numbers these rows. The number 1 occurs twice, under typ 0
    // and typ 2, so cislo alone does not identify a row.
    ins("c_barcode", {{"nazev", "Obývák"}, {"cislo", 1}, {"typ", 0}});
    ins("c_barcode", {{"nazev", "Ložnice"}, {"cislo", 2}, {"typ", 0}});
    ins("c_barcode", {{"nazev", "Horní"}, {"cislo", 1}, {"typ", 2}});

    ins("kolekce", {{"id", 1}, {"nazev", "Klasika"}, {"tema", QStringLiteral("Česká klasika")}, {"n", "K"}});
    // No medium below names collection 2, which makes it the empty one.
    ins("kolekce", {{"id", 2}, {"nazev", QStringLiteral("Prázdná")}, {"n", "P"}});
    // medium: id, collection, pieces available, pieces in all, order in the collection
    const QList<std::tuple<int, int, int, int, int>> media = {
        {1, 1, 2, 3, 2}, {2, 1, 1, 1, 1}, {3, 0, 0, 1, 0}};
    // The first tuple becomes Disk 1 in collection 1, with 2 of 3 pieces available and second in
    // order, behind Disk 2. Disk 3 names collection 0, an id that no collection row above has. The
    // columns pujceno and reserve stay 0 on all three; the loans below add z_item rows and leave
    // the media as they are.
    for (auto [id, kolekce, ks, dks, poradi] : media)
        ins("medium", {{"id", id},
                       {"kolekce_id", kolekce},
                       {"cislo", id},
                       {"nazev", QStringLiteral("Disk %1").arg(id)},
                       {"typ_id", 1},
                       {"lokace_id", 2},
                       {"medium_id", 1},
                       {"menu_id", 1},
                       {"stav_id", 1},
                       {"ks", ks},
                       {"dks", dks},
                       {"poradi", poradi},
                       {"pujceno", 0},
                       {"reserve", 0}});
    // film: id, medium, name, order on the medium
    const QList<std::tuple<int, int, QString, int>> films = {
        {1, 1, QStringLiteral("Obecná škola"), 2},
        {2, 1, QStringLiteral("Kolja"), 1},
        {3, 2, QStringLiteral("Pelíšky"), 1},
        {4, 3, QStringLiteral("Vesničko má středisková"), 1}};
    for (const auto& [id, medium, name, poradi] : films) {
        // The year follows from the id: film 1 gets 1991 and film 4 gets 1994. On medium 1 the
        // order runs against the ids, so film 2 comes before film 1.
        ins("film", {{"id", id},
                     {"medium_id", medium},
                     {"cislo", id},
                     {"nazev", name},
                     {"typ_id", 2},
                     {"edice_id", 1},
                     {"norma_id", 1},
                     {"format_id", 1},
                     {"status_id", 1},
                     {"poradi", poradi},
                     {"rok", 1990 + id}});
        ins("booklet", {{"film_id", id}});
    }
    // A film without its booklet row (the lists show it all the same).
    ins("film", {{"id", 5},
                 {"medium_id", 3},
                 {"nazev", "Bez bookletu"},
                 {"typ_id", 1},
                 {"edice_id", 1},
                 {"norma_id", 1},
                 {"format_id", 1},
                 {"status_id", 1}});

    // The customers get automatic ids, yet the loans below name them as 1 and 2. That relies on
    // numbering from 1 in this order, so a customer inserted earlier would shift the loans to
    // other people.
    ins("zakaznik", {{"jmeno", "Jan"}, {"prijmeni", QStringLiteral("Novák")}, {"n", "N"}});
    ins("zakaznik", {{"jmeno", "Eva"}, {"prijmeni", QStringLiteral("Svobodová")}, {"n", "S"}});
    ins("lide", {{"jmeno", "Jan"}, {"prijmeni", QStringLiteral("Svěrák")}, {"profese", 5}});
    ins("lide",
        {{"jmeno", QStringLiteral("Zdeněk")}, {"prijmeni", QStringLiteral("Svěrák")}, {"profese", 6}});

    // The loan date counts back from the caller's today: if that is the 31st, 30 days ago is the
    // 1st of the same month. The time of day is fixed, so loans differ in their date only.
    auto loan = [&](int zakaznik, int medium, int reserve, int daysAgo) {
        ins("z_item", {{"zakaznik_id", zakaznik},
                       {"medium_id", medium},
                       {"reserve", reserve},
                       {"datum_pujcky", today.addDays(-daysAgo).toString("yyyy-MM-dd")},
                       {"cas_pujcky", "10:00:00"},
                       {"pujcovne", "30"}});
    };
    loan(1, 3, 0, 30); // overdue
    loan(2, 2, 0, 2);
    loan(1, 1, 1, 40); // a reservation is never overdue
    // PostgreSQL does not advance a sequence for rows inserted with explicit ids, so without this
    // step a later insert could be given id 1 again. It runs only when the inserts went through.
    if (ins.ok) TestDb::MoveIdCounters(c);
    return ins.ok;
}

} // namespace CatalogueFixture
