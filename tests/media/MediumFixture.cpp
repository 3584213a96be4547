/*
 * Fills a temporary database with a small fixed catalogue and opens database windows on it. Make
 * works through a connection of its own, and a Window connects afterwards, so the catalogue must
 * be made first. AddFilm adds films through whichever connection the caller passes. The tests
 * compare against the ids, places, piece counts and file names written here, so a changed row
 * changes their expected values.
 */
#include "MediumFixture.h"

#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>

namespace MediumFixture {

// Returns false with the reason in error, which must point to a string. It can fail at the schema,
// at an insert or at the picture files. The ids are fixed, so it needs a database without these
// rows.
bool Make(const TestEnv::TempDatabase& db, const QString& pictureBase, QString* error) {
    Connection c;
    if (!TestDb::OpenWithSchema(c, db, error)) return false;
    // The inserts below are not checked one by one; ins.ok tells at the end whether they all went
    // through.
    TestDb::Inserter ins(c, error);
    // Position follows the id. The colour column is added only on request, because c_menu and
    // c_medium rows are written without it.
    auto code = [&](const char* table, int id, const QString& name, bool colour) {
        TestDb::Row v = {{"id", id}, {"nazev", name}, {"pozice", id}, {"stav", 1}};
        if (colour) v.append(qMakePair(QStringLiteral("barva"), QVariant(QStringLiteral("clWhite"))));
        ins(table, v);
    };
    TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_distributor", "c_zanr", "c_bonus",
                                "c_kategorie", "c_soutez", "c_kanal"});
    code("c_status", 1, "N/A", true);
    code("c_typ", 1, "DVD", true);
    code("c_typ", 2, "Blu-ray", true);
    code("c_menu", 1, "bez menu", false);
    code("c_menu", 2, "s menu", false);
    code("c_medium", 1, QStringLiteral("Originál"), false);
    code("c_lokace", 1, "Doma", true);
    code("c_stav", 1, QStringLiteral("Nové"), true);
    code("c_stav", 2, QStringLiteral("Poškozené"), true);

    ins("kolekce", {{"id", 1}, {"nazev", "Klasika"}, {"n", "K"}, {"carovy_kod", "1234"}});
    ins("kolekce", {{"id", 2}, {"nazev", QStringLiteral("Prázdná")}, {"n", "P"}});
    // id, collection, place, type, number within type, ks, dks
    const QList<std::tuple<int, int, int, int, int, int, int>> media = {
        {1, 1, 1, 1, 1, 1, 3}, {2, 1, 2, 1, 2, 0, 1}, {3, 1, 4, 2, 7, 1, 1}, {4, 0, 0, 2, 3, 1, 1}};
    // ks is the pieces at hand and dks all pieces, so medium 1 with 1 of 3 has two lent and medium
    // 2 with 0 of 1 has its only piece lent. Medium 3 stands at place 4 and leaves 3 free, which
    // shows whether a new medium goes into the gap or to the end. Medium 4 has collection 0 and
    // place 0, meaning none. The date is made by appending the id to "2020-01-0", so ids must stay
    // below 10.
    for (auto [id, kolekce, poradi, typ, vlicislo, ks, dks] : media)
        ins("medium", {{"id", id},
                       {"kolekce_id", kolekce},
                       {"poradi", poradi},
                       {"cislo", id},
                       {"nazev", QStringLiteral("Disk %1").arg(id)},
                       {"n", "d"},
                       {"datum", "2020-01-0" + QString::number(id)},
                       {"datum_editace", "2021-02-03"},
                       {"typ_id", typ},
                       {"vlicislo", vlicislo},
                       {"lokace_id", 1},
                       {"medium_id", 1},
                       {"menu_id", 2},
                       {"stav_id", 1},
                       {"ks", ks},
                       {"dks", dks},
                       {"ksmedii", 1},
                       {"velikost", 4700},
                       {"delka", 90},
                       {"nakupni_cena", id == 1 ? "249.99" : "0"},
                       {"pujcovne", id == 1 ? "15.5" : "0"},
                       {"region", "2"},
                       {"region1", 0},
                       {"region2", 1},
                       {"region3", 0},
                       {"region4", 0},
                       {"region5", 0},
                       {"region6", 0},
                       {"regiona", 0},
                       {"regionb", 0},
                       {"regionc", 0},
                       {"copyprotected", 0},
                       {"vyrazeno", 0},
                       {"pujceno", 0},
                       {"reserve", 0},
                       {"jeobal", 0},
                       {"jepotisk", 0}});
    // This film is what makes medium 1 refuse deletion. It has its booklet row beside it, as
    // AddFilm gives the others.
    ins("film", {{"id", 1},
                 {"medium_id", 1},
                 {"cislo", 1},
                 {"nazev", QStringLiteral("Kolja")},
                 {"typ_id", 1},
                 {"edice_id", 1},
                 {"norma_id", 1},
                 {"format_id", 1},
                 {"status_id", 1},
                 {"poradi", 1},
                 {"delka", 105}});
    ins("booklet", {{"film_id", 1}});
    ins("zakaznik", {{"id", 1}, {"jmeno", "Jan"}, {"prijmeni", QStringLiteral("Novák")}, {"n", "N"}});
    // The open loan. It makes medium 2 and contact 1 count as having loans, while the pujceno
    // column of the medium stays 0.
    ins("z_item", {{"zakaznik_id", 1},
                   {"medium_id", 2},
                   {"reserve", 0},
                   {"datum_pujcky", "2026-12-01"},
                   {"cas_pujcky", "10:00:00"},
                   {"pujcovne", "30"}});
    // Medium 4 exists, medium 6 does not. The row for 6 pushes the next free id to 7 although the
    // highest medium is 4.
    for (int medium : {4, 6})
        ins("z_historie", {{"medium_id", medium},
                           {"zakaznik_id", 1},
                           {"datum", "2019-05-01"},
                           {"cas", "10:00:00"},
                           {"v_datum", "2019-05-03"},
                           {"v_cas", "11:00:00"},
                           {"pujcovne", "20"}});
    // A picture row names its owner in one column and has 0 in the others. Rows 2 and 3 name the
    // same file, so deleting medium 3 must leave shared.jpg for film 1, while 000003_1.jpg has no
    // other owner.
    ins("obaly", {{"id", 1}, {"medium_id", 3}, {"film_id", 0}, {"kolekce_id", 0}, {"file", "000003_1.jpg"}});
    ins("obaly", {{"id", 2}, {"medium_id", 3}, {"film_id", 0}, {"kolekce_id", 0}, {"file", "shared.jpg"}});
    ins("obaly", {{"id", 3}, {"medium_id", 0}, {"film_id", 1}, {"kolekce_id", 0}, {"file", "shared.jpg"}});
    ins("potisky", {{"id", 1}, {"medium_id", 3}, {"kolekce_id", 0}, {"file", "000003_1.png"}});
    // Explicit ids do not advance a PostgreSQL sequence, so the counters are moved after the last
    // insert; otherwise a generated id could meet a row made here.
    if (ins.ok) TestDb::MoveIdCounters(c);
    bool ok = ins.ok;
    if (ok && !pictureBase.isEmpty()) {
        const QList<QPair<QString, QString>> files = {
            {"_obal", "000003_1.jpg"}, {"_obal", "shared.jpg"}, {"_potisk", "000003_1.png"}};
        for (const auto& [folder, name] : files) {
            // The folder name is glued to the base and is not a folder inside it: base "/x/pics"
            // gives "/x/pics_obal".
            QDir().mkpath(pictureBase + folder);
            QFile f(pictureBase + folder + "/" + name);
            // One byte is enough for tests of existence, but these files cannot be loaded as
            // pictures. After a failure the && skips the remaining files.
            ok = ok && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        }
        if (!ok) *error = QStringLiteral("picture files");
    }
    return ok;
}

// more is appended to the standard columns, not merged with them, so it should bring only columns
// not listed here, such as cislo or delka. The booklet row is tried only after the film went in.
bool AddFilm(Connection& conn, int id, int medium, const TestDb::Row& more) {
    const TestDb::Row film = {
        {"id", id},       {"medium_id", medium}, {"nazev", QStringLiteral("Film %1").arg(id)},
        {"typ_id", 1},    {"edice_id", 1},       {"norma_id", 1},
        {"format_id", 1}, {"status_id", 1}};
    return TestDb::Insert(conn, "film", film + more) && TestDb::Insert(conn, "booklet", {{"film_id", id}});
}

// Defined here because the header only forward-declares TFdb, and the unique_ptr needs the
// complete type to delete it.
Window::Window() = default;
Window::~Window() = default;

// The window gets a pointer to this object's own config, so the Window must stay where it is while
// w lives; config is declared before w and therefore outlasts it. After a failure w is still set,
// so its connection can be asked for the error.
bool Window::Open(const TestEnv::TempDatabase& db) {
    config.Load();
    w.reset(DbWindowAssembly::Make());
    w->Config = &config;
    return w->UniDatabase->Open(db.Connection()) && w->OpenAllTables(false);
}

bool Window::Open(const TestEnv::TempDatabase& db, const QString& pictureBase) {
    config.Load();
    w.reset(DbWindowAssembly::Make());
    w->Config = &config;
    // The settings are in place before the tables open, so code that runs during opening already
    // finds the picture base.
    w->DbConfig = std::make_unique<TDbConfig>();
    w->DbConfig->PictureBase = pictureBase;
    return w->UniDatabase->Open(db.Connection()) && w->OpenAllTables(false);
}

// Call it only after Open, since w is null until then. It reads through the window's own
// connection.
QString Window::Value(const QString& sql) {
    return TestDb::Value(*w->UniDatabase, sql);
}

} // namespace MediumFixture
