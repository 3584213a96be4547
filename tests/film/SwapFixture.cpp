#include "SwapFixture.h"

#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace SwapFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db) {
    const auto& p = db.Params();
    return ConnectionParams{p.provider, p.host, p.port, p.user, p.password, p.database};
}

QString Value(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("<error>");
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

QString Numbers(Connection& conn) {
    QStringList numbers;
    for (int id = 1; id <= 4; ++id)
        numbers << Value(conn, QStringLiteral("select cislo from film where id=%1").arg(id));
    return numbers.join(QLatin1Char(','));
}

bool Make(Connection& conn, QString* error) {
    if (Schema::CreateSchemaWithCodeLists(conn, QStringLiteral("Vytvářím tabulku"),
                                          QStringLiteral("Vyplňuji"), {},
                                          error) != Schema::CreationFailure::None)
        return false;
    auto first = [&](const char* table) {
        return Value(conn, QStringLiteral("select min(id) from ") + table);
    };
    QStringList rows = {
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) values "
                       "(1,%1,%2,%3,%4,%5,'Disk')")
            .arg(first("c_typ"), first("c_menu"), first("c_lokace"), first("c_medium"), first("c_stav"))};
    const struct {
        int id, cislo;
        const char* nazev;
    } films[] = {{1, 1, "Kolja"}, {2, 2, "Amadeus"}, {3, 3, "Bota"}, {4, 3, "Cesta"}};
    for (const auto& f : films)
        rows << QStringLiteral(
                    "insert into film (id,cislo,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                    "distributor_id,nazev,original_nazev) values (%1,%2,1,%3,%4,%5,%6,%7,%8,'%9','')")
                    .arg(f.id)
                    .arg(f.cislo)
                    .arg(first("c_typ"), first("c_edice"), first("c_norma"), first("c_format"),
                         first("c_status"), first("c_distributor"), QString::fromLatin1(f.nazev))
             // the film list shows films with a booklet row
             << QStringLiteral("insert into booklet (film_id) values (%1)").arg(f.id);
    for (const QString& sql : rows)
        if (!conn.Exec(sql)) {
            *error = sql + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    return true;
}

Window::Window() = default;
Window::~Window() = default;

bool Window::Open(const TestEnv::TempDatabase& tmp) {
    db = std::make_unique<TFdb>();
    return db->UniDatabase->Open(ParamsOf(tmp)) && db->OpenAllTables(false);
}

} // namespace SwapFixture
