#include "ReportFixture.h"

#include "db/Dbhlavni.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace ReportFixture {

bool Make(Connection& c, int fillerFilms, QString* error) {
    if (!FilmFixture::CreateWithCodeLists(c, error)) return false;
    const QString typ = TestDb::FirstId(c, QStringLiteral("c_typ"));
    const QString otherTyp = TestDb::Value(c, QStringLiteral("select min(id) from c_typ where id>") + typ);
    TestDb::Inserter ins(c, error);
    ins.ok = c.Begin();
    ins("kolekce", {{"id", 1}, {"nazev", "Klasika"}, {"tema", QStringLiteral("Česká klasika")}, {"n", "K"}});
    // medium: id, collection, type, price
    const QList<std::tuple<int, int, QString, QString>> media = {
        {1, 1, typ, "100.50"}, {2, 1, typ, "200"}, {3, 0, otherTyp, "1000"}};
    for (const auto& [id, kolekce, type, price] : media)
        ins("medium", {{"id", id},
                       {"kolekce_id", kolekce},
                       {"cislo", id},
                       {"nazev", QStringLiteral("Disk %1").arg(id)},
                       {"typ_id", type},
                       {"lokace_id", TestDb::FirstId(c, QStringLiteral("c_lokace"))},
                       {"medium_id", TestDb::FirstId(c, QStringLiteral("c_medium"))},
                       {"menu_id", TestDb::FirstId(c, QStringLiteral("c_menu"))},
                       {"stav_id", TestDb::FirstId(c, QStringLiteral("c_stav"))},
                       {"ks", 1},
                       {"dks", 1},
                       {"ksmedii", 1},
                       {"nakupni_cena", price},
                       {"pujceno", 0},
                       {"reserve", 0}});
    const QStringList codes = FilmFixture::FilmCodes(c).split(QLatin1Char(','));
    auto film = [&](int id, int medium, const QString& name, int year, int length) {
        ins("film", {{"id", id},
                     {"medium_id", medium},
                     {"cislo", id},
                     {"nazev", name},
                     {"typ_id", codes.value(0)},
                     {"edice_id", codes.value(1)},
                     {"norma_id", codes.value(2)},
                     {"format_id", codes.value(3)},
                     {"status_id", codes.value(4)},
                     {"distributor_id", codes.value(5)},
                     {"rok", year},
                     {"delka", length}});
        ins("booklet", {{"film_id", id}});
    };
    film(1, 1, QStringLiteral("Obecná škola"), 1991, 100);
    film(2, 1, QStringLiteral("Kolja"), 1996, 105);
    film(3, 2, QStringLiteral("Pelíšky"), 1999, 115);
    film(4, 3, QStringLiteral("<b>Tučně</b> & spol."), 2001, 90);
    for (int i = 0; i < fillerFilms; ++i)
        film(100 + i, 3, QStringLiteral("Film %1").arg(i + 1, 4, 10, QLatin1Char('0')), 2000, 60);
    ins("zakaznik", {{"id", 1},
                     {"jmeno", "Jan"},
                     {"prijmeni", QStringLiteral("Novák")},
                     {"n", "N"},
                     {"email", "jan@example.org"}});
    ins("zakaznik", {{"id", 2}, {"jmeno", "Eva"}, {"prijmeni", QStringLiteral("Svobodová")}, {"n", "S"}});
    ins("z_item", {{"zakaznik_id", 1},
                   {"medium_id", 2},
                   {"reserve", 0},
                   {"datum_pujcky", "2026-12-01"},
                   {"cas_pujcky", "10:00:00"},
                   {"pujcovne", "30"}});
    ins("z_item", {{"zakaznik_id", 2},
                   {"medium_id", 1},
                   {"reserve", 1},
                   {"datum_pujcky", "2026-12-05"},
                   {"cas_pujcky", "11:00:00"},
                   {"pujcovne", "0"}});
    if (ins.ok) ins.ok = c.Commit();
    if (ins.ok) TestDb::MoveIdCounters(c);
    return ins.ok;
}

bool Window::Open(const TestEnv::TempDatabase& tmp, int fillerFilms, QString* error) {
    QString why;
    {
        Connection c;
        if (!c.Open(tmp.Connection(), true) || !Make(c, fillerFilms, &why)) {
            if (error) *error = why + c.LastError();
            return false;
        }
    }
    // The shipped templates beside the program, as the build lays them out.
    const QString source = QStringLiteral(TAVRINO_SOURCE_DIR "/resources/report");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target =
            folders.ProgramFolder() + QStringLiteral("report/") + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    config.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
    db = TestDb::OpenWindow(tmp, error);
    if (!db) return false;
    db->Config = &config;
    db->DbConfig = std::make_unique<TDbConfig>();
    db->DbConfig->Database = tmp.Params().database;
    db->DbConfig->PictureBase = folders.Root() + QStringLiteral("/pics");
    return true;
}

} // namespace ReportFixture
