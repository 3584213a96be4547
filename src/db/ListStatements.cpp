/*
 * Composes the select statements of the film, medium, collection, contact, loan and code-list
 * views as plain text; running them is left to the caller. A main list comes in two halves, a
 * select part and a from part, which MainListStatement joins with a condition and RefreshStatement
 * with a key, so a refreshed row has the same columns as the list. The provider matters just where
 * texts are concatenated, which the item functions handle. Ids and conditions handed in are pasted
 * unchanged, so they must already be valid SQL. The only state is the constant column lists, built
 * on first use.
 */
#include "db/ListStatements.h"

#include <QStringList>

namespace ListSql {

namespace {
// The name is compared exactly, letter case included; any other provider gets the "||" form, which
// SQLite and PostgreSQL both understand.
bool IsMySQL(const QString& provider) {
    return provider == QLatin1String("MySQL");
}
} // namespace

// With ks 2 and dks 3 the column reads "2 z 3". If either is NULL, as for a film whose medium is
// not found, the whole text is NULL in both forms. The item ends with its own comma, so another
// column must follow it in the select.
QString FilmAvailabilityItem(const QString& provider) {
    // MySQL reads "||" as "or", so it gets concat().
    return IsMySQL(provider) ? QStringLiteral("concat(medium.ks,' z ',medium.dks ) as kdispozici,")
                             : QStringLiteral("(medium.ks  || ' z '|| medium.dks ) as kdispozici,");
}

// Gives the same column name and the same text as FilmAvailabilityItem, so both lists can be read
// alike; a change of the wording belongs in both, and in CollectionMediaStatement, which carries
// its own copy.
QString MediumAvailabilityItem(const QString& provider) {
    return IsMySQL(provider) ? QStringLiteral("concat(medium.ks,' z ', medium.dks ) as kdispozici,")
                             : QStringLiteral("(medium.ks  || ' z '|| medium.dks ) as kdispozici,");
}

// Joins first name and surname with one blank; a NULL in either makes the whole name NULL. Like
// the availability items it brings its trailing comma, which ContactSelect relies on.
QString ContactNameItem(const QString& provider) {
    return IsMySQL(provider)
               ? QStringLiteral("concat(zakaznik.jmeno,' ',zakaznik.prijmeni ) as jmenoprijmeni,")
               : QStringLiteral("(zakaznik.jmeno  || ' '|| zakaznik.prijmeni ) as jmenoprijmeni,");
}

namespace {
// The lists keep the booklet's column (stored grid layouts count columns by place) but never fetch the
// picture: a catalogue with every booklet scanned would otherwise hold all its pictures in memory. The
// views read a picture by film id when they show it. Not even "has a booklet" is read: on SQLite every
// booklet row holds the start of its picture, so testing it would walk a page per film, while the join
// itself is answered from the index on film_id.
const char* const BookletFlagItem = "null as bookletobr";
} // namespace

// Puts together the column half of the film list; each table named here has to be joined in
// FilmFrom. Loan, reservation, location, menu and region values belong to the medium, so all films
// on one medium show the same ones. Columns whose names would clash get their own alias:
// film.cislo stays cislo, while the medium's number becomes cislomedia.
QString FilmSelect(const QString& provider) {
    // The place of an entry is part of the contract, because stored grid layouts count columns by
    // place: a column inserted in the middle would shift the ones after it. The availability item
    // counts as one column between the two lists.
    static const QStringList before = {"film.id as id",
                                       "film.medium_id as medium_id",
                                       "kolekce.nazev as kolekce_nazev",
                                       "kolekce.tema as kolekce_tema",
                                       "film.poradi as poradi",
                                       "film.pristupnost as pristupnost",
                                       "film.typ_id as typ_id",
                                       "film.kvl_id as kvl_id",
                                       "film.cislo as cislo",
                                       "film.datum as datum",
                                       "film.nazev as nazev",
                                       "film.d_nazev as d_nazev",
                                       "film.original_nazev as original_nazev",
                                       "film.n",
                                       "film.o_n",
                                       "film.rezie as rezie",
                                       "film.zeme as zeme",
                                       "film.hlavni_role as hlavni_role",
                                       "film.herci as herci",
                                       "film.zanr as zanr",
                                       "film.zvuky as zvuky",
                                       "film.titulky as titulky",
                                       "film.vlicislo as vlicislo",
                                       "film.shlednuto_datum as shlednuto_datum",
                                       "film.shlednuto_krat as shlednuto_krat",
                                       "film.rok as rok",
                                       "film.oscar as oscar",
                                       "film.clev as clev",
                                       "film.delka as delka",
                                       "film.kvalita as kvalita",
                                       "film.distributor_id as distributor_id",
                                       "film.edice_id as edice_id",
                                       "film.norma_id as norma_id",
                                       "film.format_id as format_id",
                                       "film.status_id as status_id",
                                       "film.shlednuto as shlednuto",
                                       "film.info as info",
                                       "film.info_text as info_text",
                                       "film.svinfo as svinfo",
                                       "film.vinfo as vinfo",
                                       "film.vinfo_text as vinfo_text",
                                       "film.hodnoceni as hodnoceni",
                                       "film.vhodnoceni as vhodnoceni",
                                       "film.url as url",
                                       "film.distributor as distributor",
                                       "film.producent as producent",
                                       "film.namet as namet",
                                       "film.scenar as scenar",
                                       "film.kamera as kamera",
                                       "film.hudba as hudba",
                                       "film.zvuk as zvuk",
                                       "film.fvidea as fvidea",
                                       "film.vkb as vkb",
                                       "film.faudia as faudia",
                                       "film.akb as akb",
                                       "film.velikost as velikost",
                                       "film.rozliseni as rozliseni",
                                       "film.framerate as framerate",
                                       "film.jeobal as jeobal",
                                       "film.jebooklet as jebooklet",
                                       "film.datum_editace as datum_editace",
                                       "film.v_check1 as v_check1",
                                       "film.v_check2 as v_check2",
                                       "film.v_check3 as v_check3",
                                       "film.v_cislo1 as v_cislo1",
                                       "film.v_cislo2 as v_cislo2",
                                       "film.v_text1 as v_text1",
                                       "film.v_text2 as v_text2",
                                       "film.v_text3 as v_text3",
                                       "film.v_text4 as v_text4",
                                       "film.file as file",
                                       "film.file_path as file_path",
                                       "film.cernobily as cernobily",
                                       "film.vlajecky as vlajecky",
                                       "c_edice.nazev as edice",
                                       "c_norma.nazev as norma_obrazu",
                                       "c_format.nazev as format_obrazu",
                                       "c_menu.nazev as dvdmenu",
                                       "c_typ.nazev as typ",
                                       "c_typ.barva as typ_barva",
                                       BookletFlagItem,
                                       "c_status.nazev as status",
                                       "c_status.barva as status_barva",
                                       "c_medium.nazev as m_medium",
                                       "medium.cislo as cislomedia"};
    // These follow the availability column, so a column added at the end of this list leaves the
    // places of the others unchanged.
    static const QStringList after = {"medium.ks as ks",
                                      "medium.dks as dks",
                                      "medium.carovy_kod as carovy_kod",
                                      "medium.pujceno as pujceno",
                                      "medium.reserve as reserve",
                                      "c_lokace.nazev as umisteni",
                                      "c_lokace.barva as umisteni_barva",
                                      "medium.velikost as velikostmedia",
                                      "medium.region as region",
                                      "medium.menu_id as menu_id"};
    // The comma after the first list is added here and the one before the second comes from the
    // availability item, giving "..., medium.cislo as cislomedia,(...) as kdispozici,medium.ks as
    // ks,...". The text ends without a blank, which MainListStatement and RefreshStatement supply.
    return QStringLiteral("select ") + before.join(',') + QLatin1Char(',') + FilmAvailabilityItem(provider) +
           after.join(',');
}

// The join of medium must come before those of c_lokace, c_menu, c_medium and kolekce, whose
// conditions use its columns. A film gives one row as long as booklet has at most one row for it;
// a second one would list the film twice.
QString FilmFrom() {
    // Outer joins throughout: a film without a booklet row, or with a code-list id that names no row, is
    // still listed, with empty names.
    return QStringLiteral("from film left join c_edice on film.edice_id=c_edice.id"
                          " left join c_norma on film.norma_id=c_norma.id"
                          " left join c_format on film.format_id=c_format.id"
                          " left join c_typ on film.typ_id=c_typ.id"
                          " left join booklet on film.id=booklet.film_id"
                          " left join c_status on film.status_id=c_status.id"
                          " left join medium on film.medium_id=medium.id"
                          " left join c_lokace on medium.lokace_id=c_lokace.id"
                          " left join c_menu on medium.menu_id=c_menu.id"
                          " left join c_medium on medium.medium_id=c_medium.id"
                          " left join kolekce on medium.kolekce_id=kolekce.id");
}

// Column half of the medium list, built like FilmSelect and paired with MediumFrom. Columns
// without an alias are found in the result by their bare names, so a joined column with the same
// name needs an alias, as c_typ.nazev has with typ.
QString MediumSelect(const QString& provider) {
    static const QStringList before = {"medium.id",
                                       "medium.kolekce_id",
                                       "kolekce.nazev as kolekce_nazev",
                                       "kolekce.tema as kolekce_tema",
                                       "medium.typ_id",
                                       "medium.lokace_id",
                                       "medium.medium_id",
                                       "medium.stav_id",
                                       "medium.datum",
                                       "medium.cislo",
                                       "medium.nazev",
                                       "medium.n",
                                       "medium.carovy_kod",
                                       "medium.ks",
                                       "medium.dks"};
    // The films are counted in a subselect instead of a join, since joining film would repeat a
    // medium once for each of its films. A medium with no film gets 0, not NULL.
    static const QStringList after = {
        "medium.copyprotected as copyprotected",
        "medium.vlicislo as vlicislo",
        "medium.vyrazeno as vyrazeno",
        "(select count(film.id) from film where film.medium_id=medium.id) as pocetfilmu",
        "medium.region",
        "medium.region1",
        "medium.region2",
        "medium.region3",
        "medium.region4",
        "medium.region5",
        "medium.region6",
        "medium.regiona",
        "medium.regionb",
        "medium.regionc",
        "medium.delka",
        "medium.jepotisk",
        "medium.menu_id",
        "medium.vlajecky as vlajecky",
        "c_menu.nazev as dvdmenu",
        "c_typ.nazev as typ",
        "c_typ.barva as typ_barva",
        "c_lokace.nazev as lokace",
        "c_lokace.barva as lokace_barva",
        "c_medium.nazev as medium",
        "c_stav.nazev as stav",
        "c_stav.barva as stav_barva",
        "medium.ksmedii",
        "medium.nakupni_cena",
        "medium.pujcovne",
        "medium.pujceno",
        "medium.reserve",
        "medium.datum_editace",
        "medium.velikost"};
    return QStringLiteral("select ") + before.join(',') + QLatin1Char(',') +
           MediumAvailabilityItem(provider) + after.join(',');
}

// All joins start from a column of medium, so their order is free. They are outer joins, so a
// medium whose code-list id names no row is still listed with NULL names, and matching on id keeps
// one row per medium.
QString MediumFrom() {
    return QStringLiteral("from medium left join kolekce on medium.kolekce_id=kolekce.id"
                          " left join c_menu on medium.menu_id=c_menu.id"
                          " left join c_typ on medium.typ_id=c_typ.id"
                          " left join c_lokace on medium.lokace_id=c_lokace.id"
                          " left join c_medium on medium.medium_id=c_medium.id"
                          " left join c_stav on medium.stav_id=c_stav.id");
}

// The bare star works because CollectionFrom names a single table; with a join added it would also
// take in the columns of the joined table. A collection without media counts 0.
QString CollectionSelect() {
    return QStringLiteral(
        "select *,(select count(medium.id) from medium where medium.kolekce_id=kolekce.id) as pocetmedii");
}

QString CollectionFrom() {
    return QStringLiteral("from kolekce");
}

// Splits a contact's z_item rows by reserve: 0 counts as a loan in aktpujc, above 0 as a
// reservation in aktreserve. With rows holding 0, 0 and 1 the contact shows 2 and 1. A row with
// NULL in reserve is in neither count.
QString ContactSelect(const QString& provider) {
    return QStringLiteral("select zakaznik.*,") + ContactNameItem(provider) +
           QStringLiteral("(select count(id) from z_item where z_item.zakaznik_id=zakaznik.id and "
                          "z_item.reserve=0) as aktpujc,(select count(id) from z_item where "
                          "z_item.zakaznik_id=zakaznik.id and z_item.reserve>0) as aktreserve");
}

QString ContactFrom() {
    return QStringLiteral("from zakaznik");
}

// The condition is pasted as it comes, so it has to bring its own "where" or "order by"; an empty
// one leaves just a trailing blank and selects all rows.
QString MainListStatement(const QString& select, const QString& from, const QString& where) {
    return select + QLatin1Char(' ') + from + QLatin1Char(' ') + where;
}

// Unlike MainListStatement, no blank is put before the last part, so keyText must start with one.
// " where film.id=5" works, while "where film.id=5" would run into the last word of the from part,
// as in "kolekce.idwhere".
QString RefreshStatement(const QString& select, const QString& from, const QString& keyText) {
    return select + QLatin1Char(' ') + from + keyText;
}

// Lists the media of one collection with columns of its own, starting with poradi, and doesn't
// reuse MediumSelect: a column added there won't appear here. No order is set, so the rows come as
// the database gives them unless the caller adds an "order by" after the id.
QString CollectionMediaStatement(const QString& provider, const QString& collectionId) {
    // The availability column is also given on PostgreSQL, where the grid of a collection's media shows it
    // too.
    QString availability = IsMySQL(provider)
                               ? QStringLiteral("concat(medium.ks,' z ',medium.dks ) as kdispozici,")
                               : QStringLiteral("(medium.ks  || ' z '|| medium.dks ) as kdispozici,");
    // The id goes in without apostrophes at the very end, so it must be the text of a whole
    // number; an empty one leaves an incomplete condition that the database rejects. The name
    // kolekce_id stands without a table, so no joined table may have a column of that name.
    return QStringLiteral("select medium.poradi as poradi, medium.kolekce_id,medium.id,medium.typ_id,"
                          "medium.lokace_id,medium.medium_id,medium.stav_id,medium.datum,medium.cislo,"
                          "medium.nazev,medium.n,medium.carovy_kod,medium.ks,medium.dks,") +
           availability +
           QStringLiteral("medium.copyprotected as copyprotected,medium.vlicislo as vlicislo,"
                          "(select count(film.id) from film where film.medium_id=medium.id) as pocetfilmu,"
                          "medium.region1,medium.region2,medium.region3,medium.region4,medium.region5,"
                          "medium.region6,medium.regiona,medium.regionb,medium.regionc,medium.delka,"
                          "c_typ.nazev as typ,c_lokace.nazev as lokace,c_medium.nazev as medium,"
                          "c_stav.nazev as stav,medium.ksmedii, medium.nakupni_cena, medium.pujcovne, "
                          "medium.pujceno, medium.reserve,medium.datum_editace,medium.velikost "
                          "from medium left join c_typ on medium.typ_id=c_typ.id "
                          "left join c_lokace on medium.lokace_id=c_lokace.id "
                          "left join c_medium on medium.medium_id=c_medium.id "
                          "left join c_stav on medium.stav_id=c_stav.id where kolekce_id=") +
           collectionId;
}

// Takes all columns of film, including ones added to the table later, then the booklet column,
// which is NULL here as in the film list. The outer join keeps films that have no booklet row. The
// medium's id is pasted without apostrophes and must be a whole number.
QString MediumFilmsStatement(const QString& mediumId) {
    return QStringLiteral("select film.*,") + QLatin1String(BookletFlagItem) +
           QStringLiteral(" from film left join booklet on booklet.film_id=film.id where medium_id=") +
           mediumId;
}

// The tables are joined by conditions in the where clause, so a z_item row whose medium or contact
// no longer exists is left out. Loans and reservations come together, told apart by rezervace. The
// id column is the medium's, and the z_item row's own id is zid. The text ends inside the where
// clause, so a caller narrows it by adding " and ...".
QString MediumLoansStatement() {
    return QStringLiteral(
        "select medium.id as id,z_item.id as zid,z_item.pujcovne as pujcovne,z_item.datum_pujcky,"
        "z_item.cas_pujcky,medium.carovy_kod,medium.cislo as cislo,medium.nazev as nazev,zakaznik.id as "
        "zakid,"
        "zakaznik.jmeno,zakaznik.prijmeni,z_item.reserve as rezervace from z_item,medium,zakaznik where "
        "z_item.medium_id=medium.id and z_item.zakaznik_id=zakaznik.id");
}

// Each loan is repeated for every film on the medium: a lent medium with three films gives three
// rows with the same zid, and one without films gives none. Code that counts loans or acts on them
// must therefore go by zid and not by rows. As in MediumLoansStatement, id is the medium's and
// further conditions are added with "and".
QString FilmLoansStatement() {
    return QStringLiteral(
        "select medium.id as id,z_item.id as zid,z_item.pujcovne as pujcovne,z_item.datum_pujcky,"
        "z_item.cas_pujcky,film.cislo as cislo,film.nazev,film.original_nazev,zakaznik.id as zakid,"
        "zakaznik.jmeno,zakaznik.prijmeni, z_item.reserve as rezervace from z_item,film,medium,zakaznik "
        "where "
        "z_item.medium_id=medium.id and film.medium_id=medium.id and z_item.zakaznik_id=zakaznik.id");
}

QString PeopleStatement() {
    return QStringLiteral("SELECT * FROM lide");
}

// Pairs each language that has stav_zvuk 1 with each channel that has stav 1, except the ids 271
// to 273, which the second half adds once each with an empty channel name. With languages 5, 8 and
// 272 and two channels this gives 2 x 2 + 1 = 5 rows. The two id conditions exclude each other, so
// no language comes from both halves; an id added to one must be taken out of the other. The
// closing "order by" sorts the whole union, by channel position and then by language position.
QString AudioLanguageStatement() {
    return QStringLiteral(
               "SELECT c_zeme.id as id,  c_zeme.zkratka as zkratka,c_zeme.z_zkratka as "
               "z_zkratka,c_zeme.t_zkratka as t_zkratka,c_zeme.nazev as nazev,c_zeme.vlastni_nazev "
               "as vlastni_nazev,") +
           QLatin1Char('\t') +
           QStringLiteral(
               "c_zeme.z_nazev as z_nazev,c_zeme.t_nazev as t_nazev,c_kanal.nazev as kanal_nazev,"
               "c_kanal.pozice as kanal_pozice,c_kanal.id as kanal_id,c_zeme.dvd_nazev as "
               "dvd_nazev,c_zeme.id "
               "as zeme_id,c_zeme.pozice as pozice FROM c_zeme CROSS JOIN c_kanal WHERE c_zeme.stav_zvuk = 1 "
               "and c_kanal.stav=1 and (c_zeme.id<271 OR c_zeme.id>273) UNION SELECT c_zeme.id as id, "
               "c_zeme.zkratka as zkratka,c_zeme.z_zkratka as z_zkratka,c_zeme.t_zkratka as t_zkratka, "
               "c_zeme.nazev as nazev,c_zeme.vlastni_nazev as vlastni_nazev,c_zeme.z_nazev as z_nazev,"
               "c_zeme.t_nazev as t_nazev,'' as kanal_nazev,'0' as kanal_id,'0' as kanal_pozice,"
               "c_zeme.dvd_nazev as dvd_nazev,c_zeme.id as zeme_id,c_zeme.pozice as pozice FROM c_zeme WHERE "
               "  "
               "c_zeme.stav_zvuk=1 AND (c_zeme.id=271 OR c_zeme.id=272 OR c_zeme.id=273) ORDER BY "
               "kanal_pozice,pozice");
}

// The kind is compared as a text, so 3 becomes typ='3'. As it comes from an int it can't hold an
// apostrophe and needs no escaping.
QString BarcodePartStatement(int kind) {
    return QStringLiteral("select * from c_barcode where typ='") + QString::number(kind) + QLatin1Char('\'');
}

// Reservations are left out, and a loan made on the threshold day itself is included because of
// "<=". The threshold is put between apostrophes without escaping, so it must be a plain date in
// the form the column is compared in. As in FilmLoansStatement, a medium with several films gives
// a row for each of them.
QString OverdueLoansStatement(const QString& thresholdText) {
    return QStringLiteral(
               "select medium.id as id,z_item.id as zid, z_item.pujcovne as pujcovne "
               ",z_item.datum_pujcky,z_item.cas_pujcky,film.nazev,film.original_nazev,zakaznik.id as "
               "zakid,zakaznik.jmeno,zakaznik.prijmeni from z_item,film,medium,zakaznik where "
               "z_item.medium_id=medium.id and film.medium_id=medium.id and "
               "z_item.zakaznik_id=zakaznik.id \n and (z_item.reserve=0) and z_item.datum_pujcky <= '") +
           thresholdText + QLatin1Char('\'');
}

QString CodeListTable(CodeList list) {
    // The enumerator's value is the index here, so names and enumerators must keep the same order,
    // and a new list needs its name at the matching place. Too many names fail to compile, but a
    // missing one leaves a null pointer at the end and gives an empty table name.
    static const char* const tables[CodeListCount] = {
        "c_typ",    "c_status", "c_edice", "c_zeme",  "c_distributor", "c_menu", "c_norma",     "c_format",
        "c_medium", "c_lokace", "c_zanr",  "c_kanal", "c_bonus",       "c_stav", "c_kategorie", "c_soutez"};
    return QString::fromLatin1(tables[static_cast<int>(list)]);
}

// The distributors are read without an order, so their rows arrive as the database returns them;
// the other lists are sorted by pozice in the statement. A new enumerator falls into the default
// branch, so its table must have a pozice column.
QString CodeListStatement(CodeList list) {
    const QString table = CodeListTable(list);
    switch (list) {
    case CodeList::Distributor:
        return QStringLiteral("select * from c_distributor");
    case CodeList::Kanal:
    case CodeList::Bonus:
    case CodeList::Stav:
    case CodeList::Kategorie:
    case CodeList::Soutez:
        return QStringLiteral("select * from ") + table + QStringLiteral("  order by pozice");
    default:
        return QStringLiteral("select * from ") + table + QStringLiteral(" order by pozice");
    }
}

// Lists up to and including Zanr get an order to apply to the rows already fetched; the later ones
// get an empty text and keep the order of their statement. The test compares enumerator values, so
// moving an enumerator across Zanr changes which group it belongs to.
QString CodeListClientOrder(CodeList list) {
    return static_cast<int>(list) <= static_cast<int>(CodeList::Zanr) ? QStringLiteral("pozice asc")
                                                                      : QString();
}

// Any direction other than 0, negative ones included, means descending: "nazev" with 1 gives
// "nazev desc;". The semicolon is part of the result, so this text has to be the last piece of a
// statement.
QString SortOrderText(const QString& field, int direction) {
    return field + (direction != 0 ? QStringLiteral(" desc;") : QStringLiteral(" asc;"));
}

} // namespace ListSql
