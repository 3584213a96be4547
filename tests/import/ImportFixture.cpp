/*
 * Fills an empty database with the small catalogue the import tests start from and, when asked,
 * opens a database window on it. The schema and code lists go in first, then the genre and country
 * rows with fixed ids; the window is opened only once the seeding connection is gone.
 */
#include "ImportFixture.h"
#include "db/Schema.h"
#include "support/TestDb.h"

namespace ImportFixture {

bool Make(Connection& conn, QString* error) {
    if (!Schema::CreateSchema(conn, QStringLiteral("Vytvářím tabulku"), {}, error)) return false;
    TestDb::Inserter ins(conn, error);
    TestDb::SeedCodeLists(ins, {"c_distributor", "c_typ", "c_edice", "c_norma", "c_format", "c_status",
                                "c_menu", "c_lokace", "c_medium", "c_stav", "c_zanr"});
    ins("c_zanr", {{"id", 2}, {"nazev", "Drama"}, {"pozice", 2}, {"stav", 1}});
    ins("c_zeme",
        {{"id", 1}, {"nazev", "Česko"}, {"z_nazev", "čeština"}, {"t_nazev", "čeština"}, {"zkratka", "CZ"}});
    ins("c_zeme", {{"id", 2},
                   {"nazev", "Slovensko"},
                   {"z_nazev", "slovenština"},
                   {"t_nazev", "slovenština"},
                   {"zkratka", "SK"}});
    TestDb::MoveIdCounters(conn);
    // Single inserts are not checked where they stand; the inserter's flag, read here, covers them
    // together.
    return ins.ok;
}

bool OpenWindow(TestEnv::TempDatabase& tmp, TestDb::Window& w, QString* error) {
    {
        // This scope ends the seeding connection before the window opens its own on the same
        // database.
        Connection conn;
        if (!conn.Open(tmp.Connection(), true)) {
            *error = conn.LastError();
            return false;
        }
        if (!Make(conn, error)) return false;
    }
    if (w.Open(tmp)) return true;
    *error = QStringLiteral("the database window did not open");
    return false;
}

} // namespace ImportFixture
