/*
 * Builds the small catalogue the lending tests run on and opens it in a database window. The free
 * Make creates the schema, seeds the code lists, then gathers the media, films, booklets and
 * contacts as SQL texts and runs them in one call. Window::Make opens the window's connection
 * first, runs the free Make on it and then the test's own statements. OpenLists and SortById come
 * after that, as they need the rows. Each step that can fail stops the chain and leaves its text
 * in the error.
 */
#include "LendingFixture.h"

#include "db/Schema.h"

#include "platform/db/DataSet.h"

namespace LendingFixture {

bool Make(Connection& c, int pieces, QString* error) {
    if (!Schema::CreateSchema(c, QStringLiteral("Vytvářím tabulku"), {}, error)) return false;
    TestDb::Inserter ins(c, error);
    TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_typ", "c_status", "c_lokace", "c_menu",
                                "c_medium", "c_stav"});
    if (!ins.ok) return false;
    TestDb::MoveIdCounters(c);
    QStringList sql;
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
    // Booklets name their film by this counter and films name their medium as 2 or 3, so both rely
    // on the database numbering the rows from 1 in insert order. Reordering the lists changes the
    // ids the tests use.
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
    return TestDb::Exec(c, sql, error);
}

bool Window::Make(int pieces, const QStringList& statements) {
    if (!w.UniDatabase->Open(db.Connection(), true)) {
        error = w.UniDatabase->LastError();
        return false;
    }
    // The qualified name is needed because Window::Make hides the free function. The extra
    // statements run only once the rows exist.
    return LendingFixture::Make(*w.UniDatabase, pieces, &error) &&
           TestDb::Exec(*w.UniDatabase, statements, &error);
}

bool Window::OpenLists() {
    if (!w.OpenContactQuery() || !w.OpenMediumQuery() || !w.OpenFilmQuery()) {
        error = w.UQzakaznik->LastError() + w.UQmedium->LastError() + w.UQfilm->LastError();
        return false;
    }
    return true;
}

void Window::SortById(std::initializer_list<DataSet*> lists) {
    for (DataSet* list : lists) {
        // Sorting comes before First, so the current row is the one with the lowest id.
        list->SetIndexFieldNames(QStringLiteral("id asc;"));
        list->First();
    }
}

} // namespace LendingFixture
