/*
 * Fills an empty test database with a small, fixed set of collections, media, films, contacts and
 * loan rows, chosen so that a filter condition or a flag change picks out a known subset. It opens
 * the connection with the schema, seeds the code lists, then inserts parent rows before the rows
 * that refer to them, through one inserter whose ok member decides the result. Ids are written
 * explicitly, because the tests name rows by id. Dates are counted back from the day passed in, so
 * the rows keep their age whenever the tests run.
 */
#include "OtherListsFixture.h"

#include "db/Schema.h"
#include "platform/db/Connection.h"

namespace OtherListsFixture {

// Returns false when the schema cannot be opened or when ins.ok is false at the end; error is
// handed to both steps for the message.
bool Make(const TestEnv::TempDatabase& db, const QDate& today, QString* error) {
    Connection c;
    if (!TestDb::OpenWithSchema(c, db, error)) return false;
    TestDb::Inserter ins(c, error);
    TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_menu", "c_medium", "c_distributor",
                                "c_zanr", "c_typ", "c_status", "c_lokace", "c_stav"});

    // The numbers 12, 7 and 3 tell a numeric comparison from a textual one: 7 < 12 holds for
    // numbers, while "7" sorts after "12" as text.
    ins("kolekce", {{"id", 1},
                    {"cislo", 12},
                    {"nazev", "Klasika"},
                    {"kompletni", 1},
                    {"n", "k"},
                    {"carovy_kod", "2000000000015"},
                    {"vlajecky", "00000000"}});
    ins("kolekce", {{"id", 2},
                    {"cislo", 7},
                    {"nazev", "Sci-fi"},
                    {"kompletni", 0},
                    {"n", "s"},
                    {"vlajecky", "00000001"}});
    ins("kolekce",
        {{"id", 3}, {"cislo", 3}, {"nazev", QStringLiteral("Prázdná")}, {"kompletni", 0}, {"n", "p"}});

    struct Medium {
        int id;
        int kolekce;
        const char* nazev;
        int pujceno, reserve;
        int daysAgo;
        const char* vlajecky;
        const char* ckod;
    };
    // Medium 1 points to collection 0, which has no row, so it belongs to none. The pujceno and
    // reserve counts are set by hand and do not follow from the z_item rows below: medium 3 has
    // pujceno 2 with only a reservation row.
    const Medium media[] = {
        {1, 0, "Prázdné", 0, 0, 2, "1000000", "1111"},
        {2, 1, "Jeden", 1, 0, 100, "10000000", "123456789012"},
        {3, 1, "Dva", 2, 1, 100, "1000000000", "2000000000022"},
        {4, 2, "O'Neil", 0, 1, 100, "00000000'x", ""},
    };
    // The code columns are 1 in each medium, so the rows differ only in the values taken from the
    // table above.
    for (const Medium& m : media)
        ins("medium", {{"id", m.id},
                       {"kolekce_id", m.kolekce},
                       {"cislo", m.id},
                       {"nazev", QString::fromUtf8(m.nazev)},
                       {"n", QString::fromUtf8(m.nazev).left(1).toLower()},
                       {"typ_id", 1},
                       {"lokace_id", 1},
                       {"medium_id", 1},
                       {"menu_id", 1},
                       {"stav_id", 1},
                       {"ks", 1},
                       {"dks", 1},
                       {"pujceno", m.pujceno},
                       {"reserve", m.reserve},
                       {"datum", today.addDays(-m.daysAgo).toString(Qt::ISODate)},
                       {"vlajecky", m.vlajecky},
                       {"carovy_kod", m.ckod}});
    // The second value is the medium: 2 and 4 get one film, 3 gets two, and 1 gets none.
    const std::tuple<int, int, const char*, const char*> films[] = {
        {1, 2, "Kolja", "https://example.org/film"},
        {2, 3, "Pelíšky", "/usr/bin/xterm"},
        {3, 3, "Samotáři", ""},
        {4, 4, "Ucho", "file:///etc/passwd"}};
    for (const auto& [id, medium, nazev, url] : films) {
        ins("film", {{"id", id},
                     {"medium_id", medium},
                     {"cislo", id},
                     {"nazev", QString::fromUtf8(nazev)},
                     {"typ_id", 1},
                     {"edice_id", 1},
                     {"norma_id", 1},
                     {"format_id", 1},
                     {"status_id", 1},
                     {"url", url},
                     {"vlajecky", "00000000"}});
        ins("booklet", {{"film_id", id}});
    }
    ins("zakaznik", {{"id", 1},
                     {"jmeno", "Jan"},
                     {"prijmeni", QStringLiteral("Novák")},
                     {"n", "n"},
                     {"carovy_kod", "9000000000017"},
                     {"vlajecky", "00000001"}});
    // Seven characters on purpose: one short of what the flag pattern can match.
    ins("zakaznik", {{"id", 2},
                     {"jmeno", "Eva"},
                     {"prijmeni", QStringLiteral("Svobodová")},
                     {"n", "s"},
                     {"vlajecky", "0000000"}});
    // No flag text is given here, so the column keeps what the schema puts there.
    ins("zakaznik", {{"id", 3}, {"jmeno", "Pat"}, {"prijmeni", "O'Brien"}, {"n", "o"}});
    // A reserve of 0 makes the row a loan, 1 a reservation; both are dated one day before today.
    auto item = [&](int id, int zakaznik, int medium, int reserve) {
        ins("z_item", {{"id", id},
                       {"zakaznik_id", zakaznik},
                       {"medium_id", medium},
                       {"reserve", reserve},
                       {"datum_pujcky", today.addDays(-1).toString(Qt::ISODate)},
                       {"cas_pujcky", "10:00:00"},
                       {"pujcovne", "30"}});
    };
    item(1, 1, 2, 0);
    item(2, 2, 3, 1);
    // Explicit ids do not advance a PostgreSQL sequence, so the counters are moved once the rows
    // are in; a failed fill skips this.
    if (ins.ok) TestDb::MoveIdCounters(c);
    return ins.ok;
}

} // namespace OtherListsFixture
