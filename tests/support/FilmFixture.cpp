/*
 * Builds film databases for tests in two forms. Make creates the schema with its default code
 * lists, looks up the ids it needs there and adds two films through plain SQL. MakeRecord creates
 * the bare schema and fills the code lists itself, so its ids are fixed, and it also writes cover
 * files to disk. Both store the booklet picture after the rows, because it is addressed by the
 * film_id of a booklet row that must exist. Both stop at a failure and return false.
 */
#include "support/FilmFixture.h"

#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/Schema.h"
#include "support/TestImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QVariant>

namespace FilmFixture {

using TestDb::Rows;

// Make uses this as zvuk_id for both sound tracks of film 1. It has to stay among the c_zeme ids
// that Make switches on.
const int Language = 10;
// Used as a role name: it holds both a quote, which SQL must have doubled, and letters outside
// ASCII.
const char* const Apostrophe = "Kolja's máma";

namespace {

// The white top-left quarter makes the picture asymmetric, so a turned or mirrored copy can be
// told from the original.
QByteArray Jpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is encoded.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::white);
    return ImageBytes(image, "JPEG", 90);
}

// Opening for writing empties a file that is already there. A write that takes fewer bytes than
// given counts as a failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Reduces the result to a bool: every outcome but None is false, and the kind of failure is
// dropped.
bool CreateWithCodeLists(Connection& conn, QString* error) {
    return Schema::CreateSchemaWithCodeLists(conn, QStringLiteral("Vytvářím tabulku"),
                                             QStringLiteral("Vyplňuji"), {},
                                             error) == Schema::CreationFailure::None;
}

// The result replaces a single placeholder in Make's medium row and fills five columns, e.g.
// "3,1,4,1,2" for typ_id, menu_id, lokace_id, medium_id and stav_id. The order of the tables must
// therefore match the order of those columns.
QString MediumCodes(Connection& conn) {
    QStringList ids;
    for (const char* table : {"c_typ", "c_menu", "c_lokace", "c_medium", "c_stav"})
        ids << TestDb::FirstId(conn, QLatin1String(table));
    return ids.join(QLatin1Char(','));
}

// Works as MediumCodes does, for the six code columns from typ_id to distributor_id. Both film
// rows in Make depend on this order.
QString FilmCodes(Connection& conn) {
    QStringList ids;
    for (const char* table : {"c_typ", "c_edice", "c_norma", "c_format", "c_status", "c_distributor"})
        ids << TestDb::FirstId(conn, QLatin1String(table));
    return ids.join(QLatin1Char(','));
}

// Make stores this picture for film 1, so a test can call the function again to get the picture it
// should expect.
QByteArray BookletJpeg() {
    return ImageBytes(8, 12, Qt::darkRed);
}

// Collects all rows as SQL text and runs them together. Code ids are looked up and not written in,
// since the default lists decide them.
bool Make(Connection& conn, QString* error) {
    if (!CreateWithCodeLists(conn, error)) return false;
    auto first = [&](const char* table) { return TestDb::FirstId(conn, QLatin1String(table)); };
    const QString channels = Rows(conn, "select id from c_kanal order by id");
    const QStringList channel = channels.split('|');
    // The two sound tracks below share a language and differ only in channel, so two channel ids
    // are needed. Rows joins its rows with a bar, hence the split above.
    if (channel.size() < 2) {
        *error = QStringLiteral("fewer than two sound channels");
        return false;
    }
    // Rows stand after the rows they refer to: medium, film, then the links. The second genre is
    // the first id plus one, so c_zanr must have those two ids next to each other. Film 2 leaves
    // out the original title, year and length and has no links, which makes it the sparse case
    // beside film 1.
    QStringList rows = {
        "update c_zeme set stav=1, stav_tit=1, stav_zvuk=1 where id in (10,20,30,40)",
        "update c_kanal set stav=1",
        QStringLiteral(
            "insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,vlicislo,"
            "ks,dks,nakupni_cena,region1,region2,region3,region4,region5,region6,regionb) values "
            "(1,%1,'Disk',1,1,1,1,249.99,1,1,1,1,1,1,1)")
            .arg(MediumCodes(conn)),
        QStringLiteral(
            "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
            "distributor_id,nazev,original_nazev,rok,delka,cislo,vlicislo,pristupnost,vhodnoceni,"
            "kvl_id,oscar,clev,info) values (1,1,%1,'Kolja','Kolya',1996,105,1,1,16,7,-1,1,1,'Obsah filmu')")
            .arg(FilmCodes(conn)),
        QStringLiteral("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                       "distributor_id,nazev,cislo,vlicislo,pristupnost,vhodnoceni) values "
                       "(2,1,%1,'Obecná škola',2,2,12,4)")
            .arg(FilmCodes(conn)),
        QStringLiteral("insert into f_zanr (film_id,zanr_id) values (1,%1)").arg(first("c_zanr")),
        QStringLiteral("insert into f_zanr (film_id,zanr_id) values (1,%1+1)").arg(first("c_zanr")),
        QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,%1,%2)")
            .arg(Language)
            .arg(channel[0]),
        QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,%1,%2)")
            .arg(Language)
            .arg(channel[1]),
        "insert into f_zeme (film_id,zeme_id) values (1,20)",
        "insert into f_zeme (film_id,zeme_id) values (1,40)",
        "insert into f_tit (film_id,tit_id) values (1,30)",
        QStringLiteral("insert into ceny (film_id,rok,soutez_id,kategorie_id) values (1,1997,%1,%2)")
            .arg(first("c_soutez"), first("c_kategorie")),
        QStringLiteral("insert into bonus (film_id,cislo,nazev,zanr_id) values (1,1,'Making of',%1)")
            .arg(first("c_bonus")),
        "insert into booklet (film_id) values (1)",
        "insert into booklet (film_id) values (2)",
    };
    // People 1-8: one per crew profession 0-5 and 7, and three actors.
    const char* people[][3] = {{"Zdeněk", "Svěrák", "0"},     {"Jan", "Svěrák", "1"},
                               {"Vladimír", "Smutný", "2"},   {"Ondřej", "Soukup", "3"},
                               {"Jiří", "Klenka", "4"},       {"Jan", "Sv", "5"},
                               {"Eric", "Abraham", "7"},      {"Andrej", "Chalimon", "6"},
                               {"Libuše", "Šafránková", "6"}, {"Ondřej", "Vetchý", "6"}};
    // No id is given, while the link rows below refer to people by their place in the array, from
    // 1 to 10. The table must therefore be empty and number its rows from 1 in this order.
    for (auto& p : people)
        rows << QStringLiteral("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('%1','%2',%3,-1)")
                    .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QLatin1String(p[2]));
    // Only the first seven people are crew. Positions run against the ids, person 1 getting 7 and
    // person 7 getting 1, so a list sorted by id differs from one sorted by position.
    for (int i = 0; i < 7; ++i)
        rows << QStringLiteral("insert into f_lide (film_id,lide_id,profese,pozice) values (1,%1,%2,%3)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(people[i][2]))
                    .arg(7 - i);
    // A second director and a crew row coded as an actor, which no crew field shows.
    rows << "insert into f_lide (film_id,lide_id,profese,pozice) values (1,2,5,8)";
    rows << "insert into f_lide (film_id,lide_id,profese,pozice) values (1,8,6,9)";
    // The three actors come out differently under each order: 8, 9, 10 by id, 9, 10, 8 by
    // position, and 10, 8, 9 with main roles first and then by position. A change to one of these
    // values can make two orders look alike.
    rows << "insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,8,'Kolja',1,3)";
    rows << "insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,9,'Klára',0,1)";
    // Doubling the quote gives 'Kolja''s máma' in the statement, which the database stores with a
    // single quote.
    rows << QStringLiteral("insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,10,'%1',1,2)")
                .arg(QString::fromUtf8(Apostrophe).replace("'", "''"));
    if (!TestDb::Exec(conn, rows, error)) return false;
    // Only film 1 gets a picture; the booklet row of film 2 stays without one.
    if (!conn.WritePicture("booklet", "booklet", "film_id=1", BookletJpeg())) {
        *error = conn.LastError();
        return false;
    }
    return true;
}

// pictureBase is a path prefix and not a folder: with "/tmp/t/db" the covers go to
// "/tmp/t/db_obal/" and one more file to "/tmp/t/tajne.jpg".
bool MakeRecord(Connection& c, const QString& pictureBase, QString* error) {
    if (!Schema::CreateSchema(c, QStringLiteral("Vytvářím tabulku"), {}, error)) return false;
    // The rows go in one transaction: a few hundred commits of their own would take seconds.
    TestDb::Inserter ins(c, error);
    // The inserts that follow are not checked one by one; ok is looked at once, just before the
    // commit.
    ins.ok = c.Begin();
    const QList<std::pair<const char*, const char*>> codeLists = {
        {"c_typ", "Film"},       {"c_format", "16:9"},       {"c_norma", "PAL"},
        {"c_status", "Vlastní"}, {"c_edice", "Zlatá edice"}, {"c_distributor", "Bontonfilm"},
        {"c_menu", "Česky"},     {"c_lokace", "Obývák"},     {"c_medium", "DVD"}};
    // Each of these lists gets its entry under id 1, which is why the film and medium rows below
    // can use 1 for nearly all their codes.
    for (const auto& [table, name] : codeLists)
        ins(table, {{"id", 1}, {"nazev", QString::fromUtf8(name)}});
    // Medium 1 uses this second type and film 1 the first, so a record that mixes up the two shows
    // the wrong name.
    ins("c_typ", {{"id", 2}, {"nazev", "Blu-ray"}});
    ins("c_kanal", {{"id", 1}, {"nazev", "2.0"}});
    ins("c_kanal", {{"id", 2}, {"nazev", "5.1"}});
    // id, name, own name, audio name, subtitle name, abbreviation
    const QList<QStringList> countries = {
        {"1", "Česko", "Česká republika", "česky", "české", "CZ"},
        {"2", "Slovensko", "Slovenská republika", "slovensky", "slovenské", "SK"},
        {"3", "Anglie", "England", "anglicky", "anglické", "EN"},
        {"4", "Německo", "Deutschland", "německy", "německé", "DE"},
        {"5", "Francie", "France", "francouzsky", "francouzské", "FR"}};
    // The forms of a country's name all differ, so text taken from the wrong column is noticed.
    for (const QStringList& z : countries)
        ins("c_zeme", {{"id", z[0]},
                       {"nazev", z[1]},
                       {"vlastni_nazev", z[2]},
                       {"z_nazev", z[3]},
                       {"t_nazev", z[4]},
                       {"zkratka", z[5]}});
    const QStringList genres = {"Akce", "Drama", "Fantasy", "Horor", "Komedie", "Muzikal", "Thriller"};
    // Ids follow the alphabetical order of the names, from 1 for Akce to 7 for Thriller.
    for (int i = 0; i < genres.size(); ++i)
        ins("c_zanr", {{"id", i + 1}, {"nazev", genres[i]}});

    ins("kolekce", {{"id", 1}, {"nazev", "Česká klasika"}, {"tema", "Filmy 90. let"}});
    // The length of 185 is the sum of the two films on this medium, 90 for film 1 and 95 for film
    // 3. Change the three together.
    ins("medium", {{"id", 1},
                   {"kolekce_id", 1},
                   {"cislo", 7},
                   {"lokace_id", 1},
                   {"medium_id", 1},
                   {"menu_id", 1},
                   {"typ_id", 2},
                   {"nazev", "Pelíšky a Kolja"},
                   {"carovy_kod", "8594000000017"},
                   {"datum", "2023-12-24"},
                   {"ksmedii", 2},
                   {"ks", 1},
                   {"dks", 2},
                   {"nakupni_cena", "199.5"},
                   {"velikost", 8500},
                   {"pujcovne", "30.25"},
                   {"copyprotected", 1},
                   {"vlicislo", 5},
                   {"region1", 0},
                   {"region2", 1},
                   {"region3", 0},
                   {"region4", 0},
                   {"region5", 0},
                   {"region6", 0},
                   {"regiona", 0},
                   {"regionb", 1},
                   {"regionc", 0},
                   {"delka", 185}});
    // A medium with no film on it and few values, for code that must cope with the gaps.
    ins("medium", {{"id", 2}, {"nazev", "Prázdné"}, {"ksmedii", 1}, {"nakupni_cena", "100"}});

    // Film 1 has nearly every column filled. Its info text mixes both kinds of line ending with a
    // tag and an ampersand, and the url holds an ampersand too, so missing escaping or line
    // handling shows in the output.
    ins("film", {{"id", 1},
                 {"medium_id", 1},
                 {"kvl_id", 2345},
                 {"distributor_id", 1},
                 {"cernobily", 0},
                 {"datum", "2024-03-01"},
                 {"shlednuto_datum", "2024-05-02"},
                 {"shlednuto_krat", 3},
                 {"cislo", 1},
                 {"nazev", "Pelíšky"},
                 {"original_nazev", "Cosy Dens"},
                 {"typ_id", 1},
                 {"rok", 1999},
                 {"info", "Vánoce 1967.\r\nDvě rodiny <b>v jednom</b> domě.\nKonec & dost"},
                 {"vlicislo", 11},
                 {"svinfo", "Krátká"},
                 {"vinfo", "Poznámka"},
                 {"hodnoceni", 88},
                 {"vhodnoceni", 5},
                 {"shlednuto", 1},
                 {"kvalita", 100},
                 {"edice_id", 1},
                 {"norma_id", 1},
                 {"format_id", 1},
                 {"status_id", 1},
                 {"oscar", 1},
                 {"clev", 0},
                 {"delka", 90},
                 {"url", "http://example.test/?a=1&b=2"},
                 {"fvidea", "MPEG-2"},
                 {"faudia", "AC-3"},
                 {"vkb", "5000"},
                 {"akb", "448"},
                 {"framerate", "25"},
                 {"rozliseni", "720x576"},
                 {"velikost", 4700},
                 {"stat", 2},
                 {"cstat", 14},
                 {"file", "pelisky.mkv"},
                 {"file_path", "/filmy"},
                 {"v_check1", 1},
                 {"v_check2", 0},
                 {"v_cislo1", 42},
                 {"v_cislo2", "3.5"},
                 {"v_text1", "Vlastní text"},
                 {"pristupnost", 12},
                 {"vlajecky", "10100001"}});
    // Both titles contain characters that HTML must escape. The film has no medium, no type and no
    // linked genres, countries or people.
    ins("film", {{"id", 2},
                 {"nazev", "<script>alert('x')</script>"},
                 {"original_nazev", "A & B"},
                 {"shlednuto", 2},
                 {"pristupnost", 14}});
    // Shares medium 1 with film 1, and its original title is empty text where film 2 has a real
    // one.
    ins("film", {{"id", 3},
                 {"medium_id", 1},
                 {"nazev", "Kolja"},
                 {"original_nazev", ""},
                 {"typ_id", 1},
                 {"delka", 95},
                 {"pristupnost", 21}});

    // Film 1's links: genres in an order of their own, audio tracks cycling through languages and channels.
    const int genreOrder[] = {7, 2, 5, 1, 3, 6, 4};
    // Link 1 points to genre 7, link 2 to genre 2 and link 3 to genre 5, so reading by link id
    // gives Thriller, Drama, Komedie and not the alphabetical order.
    for (int i = 0; i < 7; ++i)
        ins("f_zanr", {{"id", i + 1}, {"film_id", 1}, {"zanr_id", genreOrder[i]}});
    // The language changes with each track and the channel after every five: i = 7 gives language
    // 3 with channel 2. Ten pairs are possible, so from i = 10 on they repeat.
    for (int i = 0; i < 25; ++i)
        ins("f_zvuk", {{"id", i + 1}, {"film_id", 1}, {"zvuk_id", 1 + i % 5}, {"kanal_id", 1 + (i / 5) % 2}});
    for (int z : {3, 4, 5})
        ins("f_tit", {{"id", z}, {"film_id", 1}, {"tit_id", z}});
    ins("f_zeme", {{"id", 1}, {"film_id", 1}, {"zeme_id", 1}});
    ins("f_zeme", {{"id", 2}, {"film_id", 1}, {"zeme_id", 3}});

    // 120 actors, of whom the first three play main roles; 100 fit the record.
    const QList<QStringList> named = {
        {"Jiří", "Kodet", "Kraus"}, {"Emília", "Vášáryová", ""}, {"Miroslav", "Donutil", "Šebek"}};
    // From the fourth on, names are made up with a number padded to three digits, such as "Č004",
    // so that sorting as text keeps the numeric order. Only every tenth of these has a role: actor
    // 10 plays "Role 10" and actor 11 has an empty one.
    for (int i = 1; i <= 120; ++i) {
        const QStringList n =
            i <= 3 ? named[i - 1]
                   : QStringList{"Herec", QStringLiteral("Č%1").arg(i, 3, 10, QLatin1Char('0')),
                                 i % 10 == 0 ? QStringLiteral("Role %1").arg(i) : QString()};
        // Actors take the ids 1 to 120 and the crew starts at 201, so the two groups do not
        // overlap.
        ins("lide", {{"id", i}, {"kvl_id", 5000 + i}, {"jmeno", n[0]}, {"prijmeni", n[1]}, {"profese", 6}});
        ins("f_herci", {{"id", i},
                        {"film_id", 1},
                        {"lide_id", i},
                        {"role", n[2]},
                        {"hlavni", i <= 3 ? 1 : 0},
                        {"pozice", i}});
    }
    // Crew: one person of every profession; the director produces too.
    const QList<std::tuple<int, const char*, const char*, QList<int>>> crew = {
        {201, "Jan", "Hřebejk", {5, 7}}, {202, "Petr", "Jarchovský", {1}}, {203, "Jan", "Malíř", {2}},
        {204, "Ondřej", "Soukup", {3}},  {205, "Michal", "Holubec", {4}},  {206, "Ondřej", "Trojan", {7}},
        {207, "Petr", "Šabach", {0}}};
    // Runs on across people, because one person can have several links: 201 takes links 1 and 2,
    // and 202 takes link 3.
    int link = 0;
    for (const auto& [id, first, last, professions] : crew) {
        // A person's own row holds one profession, the first of the list; the links carry them
        // all. Person 201 is stored with 5 and linked with 5 and 7.
        ins("lide", {{"id", id},
                     {"kvl_id", 6000 + id},
                     {"jmeno", QString::fromUtf8(first)},
                     {"prijmeni", QString::fromUtf8(last)},
                     {"profese", professions.front()}});
        for (int p : professions)
            ins("f_lide", {{"id", ++link}, {"film_id", 1}, {"lide_id", id}, {"profese", p}});
    }

    // Pictures: film 1 a booklet and two covers (the second is the default), film 2 a booklet row without a
    // picture, film 3 a cover whose name leads out of the cover folder.
    ins("booklet", {{"id", 1}, {"film_id", 1}});
    ins("booklet", {{"id", 2}, {"film_id", 2}});
    ins("obaly", {{"id", 1}, {"film_id", 1}, {"default_film", 0}, {"file", "000001_1.jpg"}});
    ins("obaly", {{"id", 2}, {"film_id", 1}, {"default_film", 1}, {"file", "000001_2.jpg"}});
    ins("obaly", {{"id", 3}, {"film_id", 3}, {"default_film", 1}, {"file", "../tajne.jpg"}});
    // An error text that is already there is kept; the connection's last error fills in only when
    // there is none, as after a failed commit.
    if (!ins.ok || !c.Commit()) {
        if (error->isEmpty()) *error = c.LastError();
        return false;
    }
    // Comes after the commit, so a failure from here on returns false but leaves the rows in the
    // database.
    if (!c.WritePicture("booklet", "booklet", "film_id=1", Jpeg(600, 800, Qt::darkRed))) {
        *error = "booklet: " + c.LastError();
        return false;
    }
    const QString covers = pictureBase + QStringLiteral("_obal/");
    // The file outside the cover folder really exists, at the place film 3's cover name leads to.
    // A test can thus tell a name that was refused from a file that was merely not found.
    if (!QDir().mkpath(covers) || !WriteFile(covers + "000001_1.jpg", Jpeg(40, 60, Qt::blue)) ||
        !WriteFile(covers + "000001_2.jpg", Jpeg(40, 60, Qt::green)) ||
        !WriteFile(QFileInfo(pictureBase).path() + QStringLiteral("/tajne.jpg"), "tajné")) {
        *error = "cover files";
        return false;
    }
    // Rows added later without an id must not take one of the rows above.
    TestDb::MoveIdCounters(c);
    return true;
}

} // namespace FilmFixture
