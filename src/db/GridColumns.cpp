#include "db/GridColumns.h"

#include "platform/db/DataSet.h"

#include <QHash>

namespace GridColumns {

namespace {
struct Designed {
    const char* field;
    const char* caption;
    int type; // 0 text, 1 number, 2 yes/no, 3 date
};

const Designed FilmSet[] = {
    {"id", "ID", 1},
    {"cislo", "Číslo", 1},
    {"datum", "Datum vložení", 3},
    {"typ", "Typ", 0},
    {"nazev", "Název", 0},
    {"original_nazev", "Původní název", 0},
    {"hodnoceni", "Hodnocení", 1},
    {"vhodnoceni", "Vlastní hodnocení", 1},
    {"rezie", "Režie", 0},
    {"zeme", "Země", 0},
    {"herci", "Herci", 0},
    {"rok", "Rok", 1},
    {"delka", "Délka", 1},
    {"zanr", "Žánr", 0},
    {"zvuky", "Zvuky", 0},
    {"titulky", "Titulky", 0},
    {"info_text", "Obsah", 0},
    {"carovy_kod", "Čárový kód", 0},
    {"edice", "Edice", 0},
    {"hlavni_role", "Hlavní role", 0},
    {"distributor", "Distributor", 0},
    {"producent", "Producent", 0},
    {"namet", "Námět", 0},
    {"scenar", "Scénář", 0},
    {"kamera", "Kamera", 0},
    {"hudba", "Hudba", 0},
    {"zvuk", "Zvuk", 0},
    {"status", "Status", 0},
    {"umisteni", "Umístění", 0},
    {"m_medium", "Médium", 0},
    {"cislomedia", "Číslo média", 1},
    {"kdispozici", "K dispozici", 0},
    {"ks", "Ks k dispozici", 1},
    {"dks", "Celkem ks", 1},
    {"kvalita", "Kvalita", 1},
    {"shlednuto", "Shlédnuto", 2},
    {"shlednuto_datum", "Datum shlédnutí", 3},
    {"shlednuto_krat", "Kolikrát shlédnuto", 1},
    {"vinfo_text", "Poznámka", 0},
    {"norma_obrazu", "Norma obrazu", 0},
    {"format_obrazu", "Formát obrazu", 0},
    {"dvdmenu", "Menu", 0},
    {"svinfo", "Krátká poznámka", 0},
    {"jeobal", "Obal", 2},
    {"jebooklet", "Booklet?", 2},
    {"bookletobr", "Booklet", 0},
    {"datum_editace", "Datum editace", 3},
    {"v_check1", "Vlastní ano/ne 1", 2},
    {"v_check2", "Vlastní ano/ne 2", 2},
    {"v_check3", "Vlastní ano/ne 3", 2},
    {"v_cislo1", "Vlastní celé číslo", 1},
    {"v_cislo2", "Vlastní reálné číslo", 1},
    {"v_text1", "Vlastní text 1", 0},
    {"v_text2", "Vlastní text 2", 0},
    {"v_text3", "Vlastní text 3", 0},
    {"v_text4", "Vlastní text 4", 0},
    {"kolekce_nazev", "Kolekce", 0},
    {"kolekce_tema", "Téma", 0},
    {"vlicislo", "Číslo typu", 0},
    {"url", "Url", 0},
    {"fvidea", "Formát videa", 0},
    {"vkb", "Video v kbps", 1},
    {"faudia", "Formát audia", 0},
    {"akb", "Audio v kbps", 1},
    {"rozliseni", "Rozlišení", 0},
    {"framerate", "Framerate", 0},
    {"velikost", "Velikost", 1},
    {"file", "Soubor", 0},
    {"file_path", "Cesta", 0},
    {"cernobily", "Černobílý", 2},
    {"vlajecky", "Vlaječky", 0},
    {"pujceno", "Půjčeno", 2},
    {"reserve", "Rezervováno", 2},
    {"region", "Region", 0},
    {"velikostmedia", "Velikost média", 1},
    {"oscar", "Oscar", 0},
    {"typ_barva", "Typ-barva", 0},
    {"status_barva", "Status-barva", 0},
    {"umisteni_barva", "Umístění-barva", 0},
};
static_assert(std::size(FilmSet) == 79);

const Designed MediumSet[] = {
    {"id", "ID", 1},
    {"datum", "Datum vložení", 3},
    {"cislo", "Číslo", 1},
    {"nazev", "Název", 0},
    {"carovy_kod", "Čárový kód", 0},
    {"typ", "Typ", 0},
    {"lokace", "Umístění", 0},
    {"medium", "Médium", 0},
    {"stav", "Stav", 0},
    {"kdispozici", "K dispozici", 0},
    {"ks", "Ks", 1},
    {"dks", "Celkem ks", 1},
    {"pocetfilmu", "Počet filmů", 1},
    {"ksmedii", "Ks medií", 1},
    {"nakupni_cena", "Nákupní cena", 4},
    {"pujcovne", "Půjčovné", 4},
    {"pujceno", "Půjčeno", 2},
    {"reserve", "Rezervováno", 2},
    {"region", "Region", 0},
    {"delka", "Délka", 1},
    {"velikost", "Velikost", 1},
    {"copyprotected", "Copyprotected", 2},
    {"vyrazeno", "Vyřazeno", 2},
    {"jepotisk", "Potisk?", 2},
    {"dvdmenu", "Menu", 0},
    {"kolekce_nazev", "Kolekce", 0},
    {"datum_editace", "Datum editace", 3},
    {"vlajecky", "Vlaječky", 0},
    {"typ_barva", "Typ-barva", 0},
    {"lokace_barva", "Umístění-barva", 0},
    {"stav_barva", "Stav-barva", 0},
};
static_assert(std::size(MediumSet) == 31);

// Captions of the other lists' fields.
const Designed OtherCaptions[] = {
    {"tema", "Téma", 0},
    {"kompletni", "Kompletní", 2},
    {"pocetmedii", "Médií v kolekci", 1},
    {"jmeno", "Jméno", 0},
    {"prijmeni", "Příjmení", 0},
    {"jmenoprijmeni", "Jméno a příjmení", 0},
    {"ulice", "Ulice", 0},
    {"obec", "Obec", 0},
    {"psc", "PSČ", 0},
    {"telefon", "Telefon", 0},
    {"email", "Email", 0},
    {"icq", "ICQ", 0},
    {"info", "Info", 0},
    {"ok", "Spolehlivý", 2},
    {"novinky", "Zasílat novinky", 2},
    {"sleva", "Sleva", 1},
    {"web", "WWW", 0},
    {"aktpujc", "Půjčeno médií", 1},
    {"aktreserve", "Rezervováno médií", 1},
    {"poradi", "Pořadí", 1},
    {"rezervace", "Rezervace", 2},
    {"datum_pujcky", "Datum půjčky", 3},
    {"datum_vraceni", "Datum vrácení", 3},
};

const QHash<QString, const Designed*>& Known() {
    static const QHash<QString, const Designed*> known = [] {
        QHash<QString, const Designed*> h;
        for (const Designed& d : OtherCaptions)
            h.insert(QString::fromLatin1(d.field), &d);
        for (const Designed& d : MediumSet)
            h.insert(QString::fromLatin1(d.field), &d);
        for (const Designed& d : FilmSet)
            h.insert(QString::fromLatin1(d.field), &d);
        return h;
    }();
    return known;
}

template <size_t N> std::vector<GridColumn> FromSet(const Designed (&set)[N]) {
    std::vector<GridColumn> columns;
    for (const Designed& d : set)
        columns.push_back(GridColumn{QString::fromLatin1(d.field), QString::fromUtf8(d.caption), d.type});
    return columns;
}
} // namespace

QString CaptionOf(const QString& field) {
    const Designed* d = Known().value(field.toLower());
    return d ? QString::fromUtf8(d->caption) : field;
}

std::vector<GridColumn> For(const QString& gridName, const DataSet& list) {
    if (gridName == QLatin1String("DBGfilm")) return FromSet(FilmSet);
    if (gridName == QLatin1String("DBGmedium")) return FromSet(MediumSet);
    // The loan lists show the loan's moment, what is out and to whom; the ids they also carry are handed
    // to the loan operations, not shown (the item's id is).
    auto col = [](const char* field, const char* caption, int type = 0) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
    };
    if (gridName == QLatin1String("DBGzakpujc"))
        return {col("datum_pujcky", "Datum", 3),        col("cas_pujcky", "Čas"),
                col("cislo", "Číslo filmu", 1),         col("nazev", "Název"),
                col("original_nazev", "Původní název"), col("rezervace", "Rezervace", 2),
                col("pujcovne", "Půjčovné", 4),         col("zid", "Id", 1)};
    if (gridName == QLatin1String("DBGppf"))
        return {col("datum_pujcky", "Datum", 3),
                col("cas_pujcky", "Čas"),
                col("cislo", "Číslo filmu", 1),
                col("nazev", "Název"),
                col("original_nazev", "Původní název"),
                col("jmeno", "Jméno"),
                col("prijmeni", "Příjmení"),
                col("rezervace", "Rezervace", 2),
                col("pujcovne", "Půjčovné", 4),
                col("zid", "Id", 1)};
    if (gridName == QLatin1String("DBGppz"))
        return {col("datum_pujcky", "Datum", 3), col("cas_pujcky", "Čas"),
                col("carovy_kod", "Čárový kód"), col("cislo", "Číslo média", 1),
                col("nazev", "Název"),           col("jmeno", "Jméno"),
                col("prijmeni", "Příjmení"),     col("rezervace", "Rezervace", 2),
                col("pujcovne", "Půjčovné", 4),  col("zid", "Médium Id", 1)};
    // The films of a medium show what tells them apart on the medium; the contacts what the contact
    // picker shows of the same list, and the row's flags. The other fields of these lists are the
    // program's own (keys, search forms, the login) and mean nothing to a user.
    if (gridName == QLatin1String("DBGmediumfilm"))
        return {col("id", "Id", 1),
                col("poradi", "Pořadí", 1),
                col("datum", "Datum vložení", 3),
                col("cislo", "Číslo filmu", 1),
                col("nazev", "Název"),
                col("original_nazev", "Původní název"),
                col("hodnoceni", "Hodnocení", 1),
                col("vhodnoceni", "Vlastní hodnocení", 1)};
    if (gridName == QLatin1String("DBGzakaznik"))
        return {col("id", "Id", 1),
                col("aktpujc", "Půjčeno médií", 1),
                col("aktreserve", "Rezervováno médií", 1),
                col("datum", "Datum", 3),
                col("carovy_kod", "Čárový kód"),
                col("jmeno", "Jméno"),
                col("prijmeni", "Příjmení"),
                col("ulice", "Ulice"),
                col("obec", "Obec"),
                col("psc", "PSČ"),
                col("email", "Email"),
                col("icq", "ICQ"),
                col("telefon", "Telefon"),
                col("stat", "Půjčeno v období", 1),
                col("cstat", "Celkově půjčeno", 1),
                col("datum_editace", "Datum editace", 3),
                col("ok", "Spolehlivý", 2),
                col("sleva", "Sleva", 1),
                col("novinky", "Novinky", 2),
                col("vlajecky", "Vlaječky")};
    // The other lists show the fields a user knows by a caption; the rest (keys, search forms, the region
    // flags behind the region text) are the program's own.
    std::vector<GridColumn> columns;
    for (int f = 0; f < list.FieldCount(); ++f) {
        const QString field = list.FieldName(f);
        if (const Designed* d = Known().value(field.toLower()))
            columns.push_back(GridColumn{field, QString::fromUtf8(d->caption), d->type});
    }
    return columns;
}

} // namespace GridColumns
