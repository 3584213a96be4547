/*
 * Fills an empty temporary database with a small film catalogue and opens the application's data
 * layer on it. Make creates the schema and code lists, runs one ordered list of SQL statements and
 * finally stores a booklet picture. Window::Open then connects separately to the same database, so
 * it has to follow Make, as the FILM_WINDOW macro arranges. Ids of code list entries are mostly
 * looked up, while films, medium, countries and people have fixed ids that the tests refer to.
 */
#include "FilmFixture.h"

#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QVariant>

namespace FilmFixture {

// The header's extern declaration, included above, gives these two constants external linkage; a
// const at namespace scope would otherwise be private to this file. The value 10 is also one of
// the c_zeme ids that Make updates.
const int Language = 10;
// Holds the plain, unescaped text as UTF-8, so users decode it with fromUtf8 and double the quote
// before putting it into SQL.
const char* const Apostrophe = "Kolja's máma";

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db) {
    const auto& p = db.Params();
    return ConnectionParams{p.provider, p.host, p.port, p.user, p.password, p.database};
}

// No rows and a single null or empty value both come back as an empty string.
QString Rows(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("<error>");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows.join(QLatin1Char('|'));
}

// Text that is not one whole number, such as "<error>" or "3|4", converts to 0.
int Count(Connection& conn, const QString& sql) {
    return Rows(conn, sql).toInt();
}

QByteArray BookletJpeg() {
    QImage image(8, 12, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file suffix to derive the format from, so the format is named here.
    image.save(&buffer, "JPEG");
    return bytes;
}

// Needs an open connection and a non-null error. It opens no transaction itself and stops at the
// first failure with the reason in *error.
bool Make(Connection& conn, QString* error) {
    if (Schema::CreateSchemaWithCodeLists(conn, QStringLiteral("Vytvářím tabulku"),
                                          QStringLiteral("Vyplňuji"), {},
                                          error) != Schema::CreationFailure::None)
        return false;
    // Gives the smallest id as text for pasting into a statement. An empty code list gives empty
    // text, and the insert built from it then fails in the loop below.
    auto first = [&](const char* table) {
        return Rows(conn, QStringLiteral("select min(id) from ") + QLatin1String(table));
    };
    // Splitting an empty result still gives one empty element, so the size test covers an empty
    // list too. Both channel[0] and channel[1] are used further down.
    const QString channels = Rows(conn, "select id from c_kanal order by id");
    const QStringList channel = channels.split('|');
    if (channel.size() < 2) {
        *error = QStringLiteral("fewer than two sound channels");
        return false;
    }
    // The first() lookups run while this list is being built, before any of its statements
    // executes. Parents precede the rows that point to them: medium, then films, then the link
    // tables.
    QStringList rows = {
        "update c_zeme set stav=1, stav_tit=1, stav_zvuk=1 where id in (10,20,30,40)",
        "update c_kanal set stav=1",
        QStringLiteral(
            "insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,vlicislo,"
            "ks,dks,nakupni_cena,region1,region2,region3,region4,region5,region6,regionb) values "
            "(1,%1,%2,%3,%4,%5,'Disk',1,1,1,1,249.99,1,1,1,1,1,1,1)")
            .arg(first("c_typ"), first("c_menu"), first("c_lokace"), first("c_medium"), first("c_stav")),
        QStringLiteral(
            "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
            "distributor_id,nazev,original_nazev,rok,delka,cislo,vlicislo,pristupnost,vhodnoceni,"
            "kvl_id,oscar,clev,info) values (1,1,%1,%2,%3,%4,%5,%6,'Kolja','Kolya',1996,105,1,1,16,"
            "7,-1,1,1,'Obsah filmu')")
            .arg(first("c_typ"), first("c_edice"), first("c_norma"), first("c_format"), first("c_status"),
                 first("c_distributor")),
        QStringLiteral("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                       "distributor_id,nazev,cislo,vlicislo,pristupnost,vhodnoceni) values "
                       "(2,1,%1,%2,%3,%4,%5,%6,'Obecná škola',2,2,12,4)")
            .arg(first("c_typ"), first("c_edice"), first("c_norma"), first("c_format"), first("c_status"),
                 first("c_distributor")),
        QStringLiteral("insert into f_zanr (film_id,zanr_id) values (1,%1)").arg(first("c_zanr")),
        QStringLiteral("insert into f_zanr (film_id,zanr_id) values (1,%1+1)").arg(first("c_zanr")),
        QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,%1,%2)")
            .arg(Language)
            .arg(channel[0]),
        QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,%1,%2)")
            .arg(Language)
            .arg(channel[1]),
        "insert into f_zeme (film_id,zeme_id) values (1,20)",
        "insert into f_zeme (film_id,zeme_id) values (1,40)",
        "insert into f_tit (film_id,tit_id) values (1,30)",
        QStringLiteral("insert into ceny (film_id,rok,soutez_id,kategorie_id) values (1,1997,%1,%2)")
            .arg(first("c_soutez"), first("c_kategorie")),
        QStringLiteral("insert into bonus (film_id,cislo,nazev,zanr_id) values (1,1,'Making of',%1)")
            .arg(first("c_bonus")),
        "insert into booklet (film_id) values (1)",
        "insert into booklet (film_id) values (2)",
    };
    // People 1-8: one per crew profession 0-5 and 7, and three actors.
    const char* people[][3] = {{"Zdeněk", "Svěrák", "0"},     {"Jan", "Svěrák", "1"},
                               {"Vladimír", "Smutný", "2"},   {"Ondřej", "Soukup", "3"},
                               {"Jiří", "Klenka", "4"},       {"Jan", "Sv", "5"},
                               {"Eric", "Abraham", "7"},      {"Andrej", "Chalimon", "6"},
                               {"Libuše", "Šafránková", "6"}, {"Ondřej", "Vetchý", "6"}};
    // No id is inserted, yet the link rows below count on ids following array order from 1: the
    // entry at index 6 has to become person 7.
    for (auto& p : people)
        rows << QStringLiteral("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('%1','%2',%3,-1)")
                    .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QLatin1String(p[2]));
    // Links the first seven people, with pozice running against insertion order: person 1 gets 7
    // and person 7 gets 1.
    for (int i = 0; i < 7; ++i)
        rows << QStringLiteral("insert into f_lide (film_id,lide_id,profese,pozice) values (1,%1,%2,%3)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(people[i][2]))
                    .arg(7 - i);
    // A second director and a crew row coded as an actor, which no crew field shows.
    rows << "insert into f_lide (film_id,lide_id,profese,pozice) values (1,2,5,8)";
    rows << "insert into f_lide (film_id,lide_id,profese,pozice) values (1,8,6,9)";
    // Ordered by pozice the cast reads 9, 10, 8, which differs from both id and insertion order.
    rows << "insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,8,'Kolja',1,3)";
    rows << "insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,9,'Klára',0,1)";
    rows << QStringLiteral("insert into f_herci (film_id,lide_id,role,hlavni,pozice) values (1,10,'%1',1,2)")
                .arg(QString::fromUtf8(Apostrophe).replace("'", "''"));
    for (const QString& sql : rows)
        if (!conn.Exec(sql)) {
            *error = sql + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    // Has to come after the inserts because it addresses the booklet row of film 1; the row of
    // film 2 keeps no picture.
    if (!conn.WritePicture("booklet", "booklet", "film_id=1", BookletJpeg())) {
        *error = conn.LastError();
        return false;
    }
    return true;
}

// The connection must be open before the tables are. On failure db stays set but has no DbConfig.
bool Window::Open(const TestEnv::TempDatabase& tmp) {
    db = std::make_unique<TFdb>();
    if (!db->UniDatabase->Open(ParamsOf(tmp)) || !db->OpenAllTables(false)) return false;
    db->DbConfig = std::make_unique<TDbConfig>();
    db->DbConfig->PictureBase = PictureBase();
    // The base is a name prefix, not a folder, so this creates pics_obal, pics_potisk and
    // pics_galerie. They must exist before pictures are saved, as QImage::save creates no folders.
    for (const char* suffix : {"_obal", "_potisk", "_galerie"})
        QDir().mkpath(PictureBase() + QLatin1String(suffix));
    return true;
}

QString Window::PictureBase() const {
    return pictures.path() + QStringLiteral("/pics");
}

} // namespace FilmFixture
