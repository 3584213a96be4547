/*
 * Builds a small film catalogue for tests and reads its film numbers back as one text. Make must
 * succeed on a connection before Numbers has films to read.
 */
#include "SwapFixture.h"

#include "support/FilmFixture.h"

#include <QStringList>

namespace SwapFixture {

QString Numbers(Connection& conn) {
    QStringList numbers;
    // One query per id keeps the order by film id, so exchanging the numbers of films 1 and 2
    // turns "1,2,3,3" into "2,1,3,3".
    for (int id = 1; id <= 4; ++id)
        numbers << TestDb::Value(conn, QStringLiteral("select cislo from film where id=%1").arg(id));
    return numbers.join(QLatin1Char(','));
}

bool Make(Connection& conn, QString* error) {
    if (!FilmFixture::CreateWithCodeLists(conn, error)) return false;
    // The medium goes first because every film row names it as medium_id 1.
    QStringList rows = {
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) values "
                       "(1,%1,'Disk')")
            .arg(FilmFixture::MediumCodes(conn))};
    // This one text fills six columns through %3, typ_id to distributor_id, so its order must
    // match the column list.
    const QString codes = FilmFixture::FilmCodes(conn);
    const struct {
        int id, cislo;
        const char* nazev;
    } films[] = {{1, 1, "Kolja"}, {2, 2, "Amadeus"}, {3, 3, "Bota"}, {4, 3, "Cesta"}};
    for (const auto& f : films)
        rows << QStringLiteral(
                    "insert into film (id,cislo,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                    "distributor_id,nazev,original_nazev) values (%1,%2,1,%3,'%4','')")
                    .arg(f.id)
                    .arg(f.cislo)
                    .arg(codes, QString::fromLatin1(f.nazev))
             // the film list shows films with a booklet row
             << QStringLiteral("insert into booklet (film_id) values (%1)").arg(f.id);
    return TestDb::Exec(conn, rows, error);
}

} // namespace SwapFixture
