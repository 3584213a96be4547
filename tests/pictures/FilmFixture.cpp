/*
 * Builds a small film catalogue through an open connection: the schema, then all rows in one
 * transaction, then one booklet picture and three JPEG files on disk. Every row passes through one
 * local insert helper, which stops at the first failure, so a single check before the commit
 * covers all of them. Rows refer to each other by fixed ids, so code lists, media and films are
 * numbered by hand and the link rows repeat those numbers. Tests compare rendered output with
 * these values, so changing one usually changes an expected result too.
 */
#include "FilmFixture.h"

#include "db/Schema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace FilmFixture {

namespace {

using Row = QList<QPair<QString, QVariant>>;

// Encodes a picture in memory: the given colour with a white top left quarter, for 600 x 800 a
// white area of 300 x 400. The encoding is lossy, so tests can rely on the size or on identical
// bytes, not on exact pixel colours.
QByteArray Jpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A short write counts as failure, as does a file that cannot be opened. An existing file is
// replaced.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The values are passed by position, so their order must follow that of ConnectionParams.
ConnectionParams ParamsOf(const TestEnv::TempDatabase& db) {
    const auto& p = db.Params();
    return ConnectionParams{p.provider, p.host, p.port, p.user, p.password, p.database};
}

// The caller passes an empty error string: a failed begin or commit fills it only when it is still
// empty. A false return can leave the schema, and after the commit also the rows, in the database.
bool Make(Connection& c, const QString& pictureBase, QString* error) {
    if (!Schema::CreateSchema(c, QStringLiteral("Vytvářím tabulku"), {}, error)) return false;
    // The rows go in one transaction: a few hundred commits of their own would take seconds.
    bool ok = c.Begin();
    // Builds one insert from column and value pairs. After a failure, or when the transaction did
    // not begin, every later call returns at once, so the error names the first table that failed.
    auto ins = [&](const QString& table, const Row& values) {
        if (!ok) return;
        QStringList names, texts;
        for (const auto& [name, value] : values) {
            names << name;
            // Numbers are quoted like texts and left to the database to convert. Inner quotes are
            // doubled: alert('x') is sent as alert(''x'').
            texts << (value.isNull()
                          ? QStringLiteral("NULL")
                          : QLatin1Char('\'') + value.toString().replace('\'', "''") + QLatin1Char('\''));
        }
        // The three texts go in with one arg call, so a %1 inside a value would not be taken for a
        // placeholder.
        if (!c.Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, names.join(','), texts.join(',')))) {
            ok = false;
            *error = table + QStringLiteral(": ") + c.LastError();
        }
    };
    // Each list gets its entry under id 1, which the film and medium rows below use as their
    // reference.
    const QList<std::pair<const char*, const char*>> codeLists = {
        {"c_typ", "Film"},       {"c_format", "16:9"},       {"c_norma", "PAL"},
        {"c_status", "Vlastní"}, {"c_edice", "Zlatá edice"}, {"c_distributor", "Bontonfilm"},
        {"c_menu", "Česky"},     {"c_lokace", "Obývák"},     {"c_medium", "DVD"}};
    for (const auto& [table, name] : codeLists)
        ins(table, {{"id", 1}, {"nazev", QString::fromUtf8(name)}});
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
    for (const QStringList& z : countries)
        ins("c_zeme", {{"id", z[0]},
                       {"nazev", z[1]},
                       {"vlastni_nazev", z[2]},
                       {"z_nazev", z[3]},
                       {"t_nazev", z[4]},
                       {"zkratka", z[5]}});
    const QStringList genres = {"Akce", "Drama", "Fantasy", "Horor", "Komedie", "Muzikal", "Thriller"};
    for (int i = 0; i < genres.size(); ++i)
        ins("c_zanr", {{"id", i + 1}, {"nazev", genres[i]}});

    ins("kolekce", {{"id", 1}, {"nazev", "Česká klasika"}, {"tema", "Filmy 90. let"}});
    // The length 185 is the sum of films 1 and 3 on this medium, 90 + 95.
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
    ins("medium", {{"id", 2}, {"nazev", "Prázdné"}, {"ksmedii", 1}, {"nakupni_cena", "100"}});

    // The info text mixes both kinds of line break with markup and an ampersand, so a page shows
    // how each is converted.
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
    // The quotes in the name also exercise the doubling in the insert helper.
    ins("film", {{"id", 2},
                 {"nazev", "<script>alert('x')</script>"},
                 {"original_nazev", "A & B"},
                 {"shlednuto", 2},
                 {"pristupnost", 14}});
    ins("film", {{"id", 3},
                 {"medium_id", 1},
                 {"nazev", "Kolja"},
                 {"original_nazev", ""},
                 {"typ_id", 1},
                 {"delka", 95},
                 {"pristupnost", 21}});

    // Film 1's links: genres in an order of their own, audio tracks cycling through languages and channels.
    const int genreOrder[] = {7, 2, 5, 1, 3, 6, 4};
    for (int i = 0; i < 7; ++i)
        ins("f_zanr", {{"id", i + 1}, {"film_id", 1}, {"zanr_id", genreOrder[i]}});
    // The language changes with every track and the channel after every five: i = 7 gives language
    // 3 and channel 2. Tracks 21 to 25 lie beyond the 20 the record holds.
    for (int i = 0; i < 25; ++i)
        ins("f_zvuk", {{"id", i + 1}, {"film_id", 1}, {"zvuk_id", 1 + i % 5}, {"kanal_id", 1 + (i / 5) % 2}});
    for (int z : {3, 4, 5})
        ins("f_tit", {{"id", z}, {"film_id", 1}, {"tit_id", z}});
    // Česko is linked before Anglie, yet the page is expected to show "Anglie / Česko".
    ins("f_zeme", {{"id", 1}, {"film_id", 1}, {"zeme_id", 1}});
    ins("f_zeme", {{"id", 2}, {"film_id", 1}, {"zeme_id", 3}});

    // 120 actors, of whom the first three play main roles; 100 fit the record.
    const QList<QStringList> named = {
        {"Jiří", "Kodet", "Kraus"}, {"Emília", "Vášáryová", ""}, {"Miroslav", "Donutil", "Šebek"}};
    for (int i = 1; i <= 120; ++i) {
        // The number is padded to three digits, Č004 to Č120, so sorting by text agrees with
        // sorting by number. Every tenth actor from 10 on has a role, including number 100, the
        // last one that fits.
        const QStringList n =
            i <= 3 ? named[i - 1]
                   : QStringList{"Herec", QStringLiteral("Č%1").arg(i, 3, 10, QLatin1Char('0')),
                                 i % 10 == 0 ? QStringLiteral("Role %1").arg(i) : QString()};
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
    // Numbers the links across all persons: seven people give eight links, as the first has two
    // professions.
    int link = 0;
    for (const auto& [id, first, last, professions] : crew) {
        // Ids from 201 stay clear of the actors' 1 to 120. The person's own row takes the first
        // profession, so no list may be empty.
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
    // The commit is tried only when every insert succeeded. The helper has then already set the
    // error; otherwise the text comes from the connection.
    if (!ok || !c.Commit()) {
        if (error->isEmpty()) *error = c.LastError();
        return false;
    }
    // The picture goes into the booklet row of film 1, so that row must be inserted first. Film
    // 2's row stays without one.
    if (!c.WritePicture("booklet", "booklet", "film_id=1", Jpeg(600, 800, Qt::darkRed))) {
        *error = "booklet: " + c.LastError();
        return false;
    }
    const QString covers = pictureBase + QStringLiteral("_obal/");
    // The folder must exist before the files are written. The covers differ in colour, so a byte
    // comparison tells which one was copied. The last file lies beside the cover folder, exactly
    // where film 3's "../tajne.jpg" leads: with a base of data/katalog that is data/tajne.jpg. It
    // has to exist, or a test could not tell a refused name from a missing file.
    if (!QDir().mkpath(covers) || !WriteFile(covers + "000001_1.jpg", Jpeg(40, 60, Qt::blue)) ||
        !WriteFile(covers + "000001_2.jpg", Jpeg(40, 60, Qt::green)) ||
        !WriteFile(QFileInfo(pictureBase).path() + QStringLiteral("/tajne.jpg"), "tajné")) {
        *error = "cover files";
        return false;
    }
    return true;
}

} // namespace FilmFixture
