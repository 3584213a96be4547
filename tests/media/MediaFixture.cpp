#include "MediaFixture.h"

#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"

#include <QSqlQuery>
#include <QVariant>

namespace MediaFixture {

const char* const JanNovak = "1";
const char* const EvaNovakova = "2";
const char* const PetrNovak = "3";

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

QString FirstId(Connection& conn, const QString& table) {
    return Value(conn, QStringLiteral("select min(id) from ") + table);
}

bool Make(Connection& conn, QString* error) {
    if (Schema::CreateSchemaWithCodeLists(conn, QStringLiteral("Vytvářím tabulku"),
                                          QStringLiteral("Vyplňuji"), {},
                                          error) != Schema::CreationFailure::None)
        return false;
    auto first = [&](const char* table) { return FirstId(conn, QString::fromLatin1(table)); };
    const QStringList rows = {
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) values "
                       "(1,%1,%2,%3,%4,%5,'Disk')")
            .arg(first("c_typ"), first("c_menu"), first("c_lokace"), first("c_medium"), first("c_stav")),
        QStringLiteral("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                       "distributor_id,nazev) values (1,1,%1,%2,%3,%4,%5,%6,'Kolja')")
            .arg(first("c_typ"), first("c_edice"), first("c_norma"), first("c_format"), first("c_status"),
                 first("c_distributor")),
        QStringLiteral("insert into f_zanr (film_id,zanr_id) values (1,%1)").arg(first("c_zanr")),
        QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,10,%1)")
            .arg(first("c_kanal")),
        QStringLiteral("insert into f_zeme (film_id,zeme_id) values (1,20)"),
        QStringLiteral("insert into f_tit (film_id,tit_id) values (1,30)"),
        QStringLiteral("insert into ceny (film_id,rok,soutez_id,kategorie_id) values (1,1997,%1,%2)")
            .arg(first("c_soutez"), first("c_kategorie")),
        QStringLiteral("insert into bonus (film_id,cislo,nazev,zanr_id) values (1,1,'Making of',%1)")
            .arg(first("c_bonus")),
        QStringLiteral("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('Jan','Novák',5,-1)"),
        QStringLiteral("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('Eva','Nováková',6,-1)"),
        QStringLiteral("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('Petr','NOVÁK',6,-1)"),
        QStringLiteral("insert into f_lide (film_id,lide_id,profese) values (1,1,5)"),
        QStringLiteral("insert into f_herci (film_id,lide_id,role,hlavni) values (1,1,'Louka',1)"),
        QStringLiteral("insert into f_herci (film_id,lide_id,role,hlavni) values (1,2,'Klára',0)"),
    };
    for (const QString& sql : rows)
        if (!conn.Exec(sql)) {
            *error = sql + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    if (Value(conn, "select id from lide where jmeno='Petr'") != QLatin1String(PetrNovak)) {
        *error = QStringLiteral("people got unexpected ids");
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

} // namespace MediaFixture
