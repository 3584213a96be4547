/*
 * Builds the test catalogue in three steps: schema and code lists, then the sample rows, then a
 * check that the people got the ids the constants promise. A failing step ends Make with false.
 */
#include "MediaFixture.h"

#include "support/FilmFixture.h"

namespace MediaFixture {

// The inserts into lide give no id, so these values hold only while the table starts empty and the
// people go in as Jan, Eva, Petr.
const char* const JanNovak = "1";
const char* const EvaNovakova = "2";
const char* const PetrNovak = "3";

bool Make(Connection& conn, QString* error) {
    if (!FilmFixture::CreateWithCodeLists(conn, error)) return false;
    auto first = [&](const char* table) { return TestDb::FirstId(conn, QString::fromLatin1(table)); };
    // Order matters: the medium and the film come before the rows that name them, and the people
    // before f_lide and f_herci, which use ids 1 and 2 literally. In the medium row %1 stands for
    // five code columns, in the film row for six.
    const QStringList rows = {
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) values "
                       "(1,%1,'Disk')")
            .arg(FilmFixture::MediumCodes(conn)),
        QStringLiteral("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                       "distributor_id,nazev) values (1,1,%1,'Kolja')")
            .arg(FilmFixture::FilmCodes(conn)),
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
    if (!TestDb::Exec(conn, rows, error)) return false;
    // Petr is inserted last, so his id shows a shifted numbering: with ids 1, 3, 5 he would have
    // 5, not 3.
    if (TestDb::Value(conn, "select id from lide where jmeno='Petr'") != QLatin1String(PetrNovak)) {
        *error = QStringLiteral("people got unexpected ids");
        return false;
    }
    return true;
}

} // namespace MediaFixture
