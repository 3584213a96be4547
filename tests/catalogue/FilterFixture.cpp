/*
 * Builds a small film database from scratch and opens seven data sets on it, so that filter tests
 * can name exactly which rows must remain. Make works in a fixed order: connection and schema,
 * code lists, collections, media and contacts, then films with their link rows, and last the data
 * sets, opened with the ListSql statements. The inserts share one Inserter whose ok flag is looked
 * at once, before anything is loaded. List then hands out the four main sets by number. The tests'
 * expected ids depend on these values, so changing a row here can change results in several tests.
 */
#include "FilterFixture.h"

#include "db/DataAccess.h"
#include "db/ListStatements.h"
#include "db/Schema.h"
#include "support/TestDb.h"

namespace FilterFixture {

// The quick search test casts the same number to ListKind, so both orders must agree. A number
// outside 0 to 2 gives the contacts instead of failing. The reference points into the catalogue
// and lives only as long as it does.
DataSet& Catalogue::List(int kind) {
    switch (kind) {
    case 0:
        return films;
    case 1:
        return media;
    case 2:
        return collections;
    default:
        return contacts;
    }
}

// Stops at the first stage that fails: opening, inserting or loading. The day passed in only dates
// the films, so a test of the news filter must give the filter the same day.
bool Catalogue::Make(const QDate& today, QString* error) {
    if (!TestDb::OpenWithSchema(conn, db, error)) return false;
    TestDb::Inserter ins(conn, error);
    // Films and media below use id 1 in all their code columns, so these lists never tell two rows
    // apart.
    TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_menu", "c_medium", "c_typ", "c_status",
                                "c_lokace", "c_stav"});
    // Genres: two names differing only in case (the first in the list's order wins), one inactive.
    ins("c_zanr", {{"id", 6}, {"nazev", "drama"}, {"pozice", 1}, {"stav", 1}});
    ins("c_zanr", {{"id", 11}, {"nazev", "komedie"}, {"pozice", 2}, {"stav", 1}});
    ins("c_zanr", {{"id", 12}, {"nazev", "Komedie"}, {"pozice", 3}, {"stav", 1}});
    // With stav 0 this genre stays out of the picker, which is expected to offer just drama,
    // komedie and Komedie.
    ins("c_zanr", {{"id", 13}, {"nazev", "western"}, {"pozice", 4}, {"stav", 0}});
    ins("c_kanal", {{"id", 1}, {"nazev", "2.0"}, {"pozice", 1}, {"stav", 1}});
    ins("c_kanal", {{"id", 2}, {"nazev", "5.1"}, {"pozice", 2}, {"stav", 1}});
    // stavZvuk and stavTit switch a language on for audio and for subtitles separately, while stav
    // is 1 for each row. French has 0 in both and is offered in neither picker; ids 271 and 273
    // are offered for audio only.
    struct Lang {
        int id;
        const char* nazev;
        const char* zNazev;
        const char* zZkratka;
        const char* tNazev;
        const char* tZkratka;
        int stavZvuk, stavTit, pozice;
    };
    // Two ordinary audio languages times two channels give four picker items, and the two special
    // rows, which take no channel, bring the list to six.
    const Lang langs[] = {
        {58, "Česko", "česky", "CZ", "české", "CZ", 1, 1, 1},
        {2, "Anglie", "anglicky", "EN", "anglické", "EN", 1, 1, 2},
        {3, "Francie", "francouzsky", "FR", "francouzské", "FR", 0, 0, 3},
        {271, "nezjištěno", "nezjištěno", "?", "nezjištěno", "?", 1, 0, 4},
        {273, "bez zvuku", "bez zvuku", "-", "bez", "-", 1, 0, 5},
    };
    for (const Lang& l : langs)
        ins("c_zeme", {{"id", l.id},
                       {"nazev", QString::fromUtf8(l.nazev)},
                       {"z_nazev", QString::fromUtf8(l.zNazev)},
                       {"z_zkratka", l.zZkratka},
                       {"t_nazev", QString::fromUtf8(l.tNazev)},
                       {"t_zkratka", l.tZkratka},
                       {"pozice", l.pozice},
                       {"stav", 1},
                       {"stav_zvuk", l.stavZvuk},
                       {"stav_tit", l.stavTit}});

    // The search "012" must find this collection by its number 12, and "O'BRIEN" must find it
    // through tema.
    ins("kolekce", {{"id", 1}, {"cislo", 12}, {"nazev", "Klasika"}, {"tema", "O'Brien"}, {"n", "k"}});
    ins("kolekce", {{"id", 2}, {"cislo", 7}, {"nazev", "Sci-fi"}, {"tema", "vesmír"}, {"n", "s"}});
    ins("medium", {{"id", 1},
                   {"kolekce_id", 1},
                   {"cislo", 12},
                   {"nazev", "O'Brien disk"},
                   {"n", "o"},
                   {"typ_id", 1},
                   {"lokace_id", 1},
                   {"medium_id", 1},
                   {"menu_id", 1},
                   {"stav_id", 1}});
    // No collection has id 0, so this medium belongs to none and must still be listed: a search
    // for blanks expects media 1, 2 and 3.
    ins("medium", {{"id", 2},
                   {"kolekce_id", 0},
                   {"cislo", 7},
                   {"nazev", "Disk sedm"},
                   {"n", "d"},
                   {"typ_id", 1},
                   {"lokace_id", 1},
                   {"medium_id", 1},
                   {"menu_id", 1},
                   {"stav_id", 1}});
    // Number 120 contains "12", yet the search "12" expects medium 1 alone, because the number is
    // compared whole.
    ins("medium", {{"id", 3},
                   {"kolekce_id", 2},
                   {"cislo", 120},
                   {"nazev", "Třetí"},
                   {"n", "t"},
                   {"typ_id", 1},
                   {"lokace_id", 1},
                   {"medium_id", 1},
                   {"menu_id", 1},
                   {"stav_id", 1}});
    ins("zakaznik", {{"id", 1}, {"jmeno", "Jan"}, {"prijmeni", "O'Brien"}, {"n", "o"}, {"telefon", "12"}});
    // Eva gets no telefon, and a search for blanks must still list her.
    ins("zakaznik", {{"id", 2}, {"jmeno", "Eva"}, {"prijmeni", "Svobodová"}, {"n", "s"}});

    // The QVariant columns let a row hold NULL: an invalid QVariant() is bound as NULL.
    struct FilmRow {
        int id;
        const char* nazev;
        QVariant vlajecky;
        QVariant cislo;
        QVariant rok;
        int daysAgo;
        int medium;
    };
    // The values sit on the edges of the filters. Flag 2 asks for eight characters with "1" in
    // second place, so "0100000" and "010000000" fail on length and only ALIENS passes. Against
    // 120, film number 1200 is greater, Alíen's 120 is neither greater nor less, and 5 is less
    // only when compared as a number, not as text. With a ten-day news limit, 9 days ago is in and
    // 11 is out.
    const FilmRow rows[] = {
        {Alien, "Alien", "10100000", 13, 1979, 3, 1},
        {Aliens, "ALIENS", "01000000", 1200, 1986, 30, 1},
        {AlienAccent, "Alíen", "0100000", 120, 1995, 9, 2},
        {Chobotnice, "Chobotnice", "010000000", 5, 1999, 11, 2},
        {Era, "Éra", QVariant(), 6, QVariant(), 100, 3},
        {TomS, "Tom's", "00000000", 7, 2001, 100, 3},
        {Rimsky, "Římský", "00000001", 8, 1990, 100, 3},
        {Cesta, "Cesta", "00000000", 9, 1960, 100, 3},
        {Year1984, "1984", "00000000", 10, 1984, 100, 3},
        {Bond, "007", "00000000", 11, 1962, 100, 3},
        {Abel, "Ábel", "00000000", 12, 2010, 100, 3},
    };
    for (const FilmRow& f : rows) {
        const QString name = QString::fromUtf8(f.nazev);
        // d_nazev and n come from DataAccess, so the folded-name search and the letter filters run
        // on what those functions really return, such as Chobotnice standing under CH and not
        // under C.
        ins("film", {{"id", f.id},
                     {"medium_id", f.medium},
                     {"cislo", f.cislo},
                     {"nazev", name},
                     {"d_nazev", DataAccess::FoldDiacritics(name)},
                     {"n", DataAccess::IndexLetter(name)},
                     {"original_nazev", f.id == Era ? QVariant() : QVariant(name + QStringLiteral(" orig"))},
                     {"vlajecky", f.vlajecky},
                     {"rok", f.rok},
                     {"datum", today.addDays(-f.daysAgo).toString(Qt::ISODate)},
                     {"typ_id", 1},
                     {"edice_id", 1},
                     {"norma_id", 1},
                     {"format_id", 1},
                     {"status_id", 1}});
        ins("booklet", {{"film_id", f.id}});
    }
    // Alien has both genres (listed once), ALIENS komedie, Alíen the other "Komedie".
    ins("f_zanr", {{"film_id", Alien}, {"zanr_id", 6}});
    ins("f_zanr", {{"film_id", Alien}, {"zanr_id", 11}});
    ins("f_zanr", {{"film_id", Aliens}, {"zanr_id", 11}});
    // Linked to id 12, Alíen stays out when the filter asks for id 11, although the two names
    // differ only in case.
    ins("f_zanr", {{"film_id", AlienAccent}, {"zanr_id", 12}});
    // Audio: only Alien has česky with 5.1 on one row; ALIENS has česky 2.0 and anglicky 5.1.
    ins("f_zvuk", {{"film_id", Alien}, {"zvuk_id", 58}, {"kanal_id", 2}});
    ins("f_zvuk", {{"film_id", Aliens}, {"zvuk_id", 58}, {"kanal_id", 1}});
    ins("f_zvuk", {{"film_id", Aliens}, {"zvuk_id", 2}, {"kanal_id", 2}});
    // Channel 0 has no row in c_kanal; the picker's "bez zvuku" item asks for exactly this pair,
    // 273 with 0.
    ins("f_zvuk", {{"film_id", Era}, {"zvuk_id", 273}, {"kanal_id", 0}});
    ins("f_tit", {{"film_id", Era}, {"tit_id", 58}});
    ins("f_tit", {{"film_id", TomS}, {"tit_id", 2}});
    if (!ins.ok) return false;

    const QString provider = db.Params().provider;
    struct Load {
        DataSet* set;
        QString sql;
    };
    const Load loads[] = {
        {&films, ListSql::MainListStatement(ListSql::FilmSelect(provider), ListSql::FilmFrom(), QString())},
        {&media,
         ListSql::MainListStatement(ListSql::MediumSelect(provider), ListSql::MediumFrom(), QString())},
        {&collections,
         ListSql::MainListStatement(ListSql::CollectionSelect(), ListSql::CollectionFrom(), QString())},
        {&contacts,
         ListSql::MainListStatement(ListSql::ContactSelect(provider), ListSql::ContactFrom(), QString())},
        {&genres, ListSql::CodeListStatement(ListSql::CodeList::Zanr)},
        {&audio, ListSql::AudioLanguageStatement()},
        {&countries, ListSql::CodeListStatement(ListSql::CodeList::Zeme)},
    };
    // Each set needs its connection and statement before Open. The sets are declared after conn in
    // Catalogue, so they are destroyed before the connection they were given.
    for (const Load& l : loads) {
        l.set->SetConnection(&conn);
        l.set->SetSql(l.sql);
        if (!l.set->Open()) {
            *error = l.set->LastError();
            return false;
        }
    }
    // The order decides which of two genres differing only in case comes first, and so whose id a
    // choice takes: 11 for both spellings of komedie.
    genres.SetIndexFieldNames(ListSql::CodeListClientOrder(ListSql::CodeList::Zanr));
    return true;
}

} // namespace FilterFixture
