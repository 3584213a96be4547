#include "LendingFixture.h"

#include "db/Schema.h"

#include <QSqlQuery>

namespace LendingFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db) {
    const auto& p = db.Params();
    return ConnectionParams{p.provider, p.host, p.port, p.user, p.password, p.database};
}

bool Make(Connection& c, int pieces, QString* error) {
    if (!Schema::CreateSchema(c, QStringLiteral("Vytvářím tabulku"), {}, error)) return false;
    QStringList sql;
    for (const char* t :
         {"c_edice", "c_norma", "c_format", "c_typ", "c_status", "c_lokace", "c_menu", "c_medium", "c_stav"})
        sql << QStringLiteral("insert into %1 (nazev) values ('N/A')").arg(QLatin1String(t));
    const char* media[] = {"Prázdné", "Jeden", "Tři"};
    for (int m = 0; m < 3; ++m)
        sql << QStringLiteral(
                   "insert into medium (nazev,cislo,ks,dks,pujceno,reserve,pujcovne,kolekce_id,menu_id,"
                   "typ_id,lokace_id,medium_id,stav_id) values ('%1',%2,%3,%3,0,0,12.5,0,1,1,1,1,1)")
                   .arg(QString::fromUtf8(media[m]))
                   .arg(m + 1)
                   .arg(pieces);
    const std::pair<int, const char*> films[] = {
        {2, "Pelíšky"}, {3, "Alien"}, {3, "Aliens"}, {3, "Vetřelec 3"}};
    int filmNo = 0;
    for (auto [medium, name] : films) {
        ++filmNo;
        sql << QStringLiteral(
                   "insert into film (medium_id,cislo,nazev,original_nazev,stat,cstat,edice_id,norma_id,"
                   "format_id,typ_id,status_id) values (%1,%2,'%3','%3 (orig.)',0,0,1,1,1,1,1)")
                   .arg(medium)
                   .arg(filmNo)
                   .arg(QString::fromUtf8(name));
        sql << QStringLiteral("insert into booklet (film_id) values (%1)").arg(filmNo);
    }
    sql << QString::fromUtf8(
               "insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok) values ('Jan','Novák','N',0,0,1)")
        << QString::fromUtf8(
               "insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok) values ('Eva','Dvořák','D',0,0,0)")
        << QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok) values "
                             "('Petr','Svoboda','S',0,0,NULL)");
    for (const QString& s : sql)
        if (!c.Exec(s)) {
            *error = s + QStringLiteral(": ") + c.LastError();
            return false;
        }
    return true;
}

QString Value(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("?");
    return q.next() ? q.value(0).toString() : QString();
}

int Count(Connection& conn, const QString& sql) {
    return Value(conn, sql).toInt();
}

} // namespace LendingFixture
