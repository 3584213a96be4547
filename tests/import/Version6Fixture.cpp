/*
 * Builds a small SQLite database of linked tables and offers the SQL runner that fills it. Make
 * only collects SQL text in one list, with each table created before its rows, and hands the list
 * to Exec once. The inserts name no columns, so values match by position, and a column added to a
 * table needs a value in each of its rows. Rows of different tables are tied by fixed ids written
 * out by hand, with no foreign keys declared, so changing an id means changing its references too.
 */
#include "Version6Fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Version6Fixture {

QString LongInfo() {
    // The closing "!" is the 256th character, so a cut to 255 removes just that mark and a test
    // can tell the two lengths apart.
    return QString(255, QLatin1Char('i')) + QLatin1Char('!');
}
// Undecoded, the reference fills characters 248 to 253 and the text has 264 characters; decoded,
// it has 259. A cut to 250 made before decoding would leave the fragment "&#2".
QString LongCast() {
    // "&#268;" (Č) starts at the 248th character: decoded first, the Č is the 248th and stays whole.
    return QString(247, QLatin1Char('h')) + QStringLiteral("&#268;apek, Novák");
}
QString LongVinfo() {
    return QString(300, QLatin1Char('v'));
}

// Stops at the first statement that fails and puts its SQL and the driver's message in *error, so
// error must not be null. The statements share one transaction, and each list entry must be a
// single SQL statement.
bool Exec(const QString& path, const QStringList& statements, QString* error) {
    // A fresh name for each call keeps this connection apart from any other the test has open, as
    // Qt replaces a connection when a name is reused.
    const QString name = QStringLiteral("fixture6-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        // The inner block makes db and q go out of scope before removeDatabase, which needs every
        // handle to the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        if (!ok) *error = db.lastError().text();
        QSqlQuery q(db);
        if (ok) q.exec(QStringLiteral("BEGIN"));
        for (const QString& sql : statements) {
            if (!ok) break;
            if (!q.exec(sql)) {
                *error = sql + QStringLiteral(": ") + q.lastError().text();
                ok = false;
            }
        }
        if (ok) q.exec(QStringLiteral("COMMIT"));
        // After a failure no COMMIT was sent, so closing the connection makes SQLite roll back and
        // the file keeps its earlier content.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool Make(const QString& path, const Options& o, QString* error) {
    const bool opt = o.optionalColumns;
    QStringList s;
    // Serves the tables that share the id, nazev, pozice layout. Each row is ready SQL text, so
    // the caller writes the quotes: "7,'Doma',1" becomes insert into lokace values (7,'Doma',1).
    auto codeList = [&](const char* table, const QStringList& rows) {
        s << QStringLiteral("create table %1 (id integer primary key, nazev text, pozice integer)")
                 .arg(QLatin1String(table));
        for (const QString& r : rows)
            s << QStringLiteral("insert into %1 values (%2)").arg(QLatin1String(table), r);
    };
    // With the option off the table is missing altogether, not merely empty.
    if (o.bonusGenres) codeList("bonzanr", {"1,'Trailer',1", "2,'Making of',2"});
    codeList("distributor", {"5,'Bontonfilm',1"});
    codeList("edice", {"3,'Zlatá edice',1"});
    codeList("format", {"4,'16:9',1"});
    codeList("norma", {"2,'PAL',1"});
    codeList("lokace", {"7,'Doma',1", "8,'Půjčovna',2"});
    codeList("medium", {"6,'Originál',1"});
    codeList("menu", {"9,'s menu',1", "10,'bez menu',2"});
    codeList("status", {"11,'Vlastním',1"});
    codeList("typ", {"12,'DVD',1", "13,'Blu-ray',2"});
    // The extra zkratka column keeps this table out of codeList. Positions run against the ids (21
    // is second, 22 first), so sorting by one or the other gives different results.
    s << "create table zanr (id integer primary key, nazev text, zkratka text, pozice integer)"
      << "insert into zanr values (21,'Drama','DR',2)"
      << "insert into zanr values (22,'Rock''n''roll','RR',1)";

    s << QStringLiteral(
             "create table info (reset text, jmeno text, prijmeni text, email text, icq text, www text%1)")
             .arg(opt ? ", ulice text, obec text, psc text" : "");
    // The three extra values must follow the same switch as the three extra columns above, or
    // SQLite refuses the insert for a wrong value count.
    s << QStringLiteral("insert into info values ('2010-05-01','Jan','O''Brien','jan@example.org','123',"
                        "'http://example.org'%1)")
             .arg(opt ? ",'Dlouhá 5','Praha','11000'" : "");
    s << "create table barcode (id integer primary key, nazev text, cislo integer, typ integer)"
      << "insert into barcode values (31,'sklep',7,0)"
      << "insert into barcode values (32,'regál A',12,2)";

    s << QStringLiteral(
             "create table zaznam (id integer primary key, cislo integer, lokace_id integer, "
             "medium_id integer, typ_id integer, filmu integer, nazev text, carovy_kod text, "
             "datum text, ksmedii integer, ks integer, dks integer, nakupni_cena real, pujcovne real, "
             "reserve integer, datum_editace text%1)")
             .arg(opt ? ", region integer, vlicislo text, copyprotected integer, vlcislo text, velikost "
                        "integer"
                      : "");
    // common holds the values of the sixteen fixed columns and optional those of the five after
    // them; without opt both the columns and their values are dropped, so the counts still agree.
    auto medium = [&](const QString& common, const QString& optional) {
        s << QStringLiteral("insert into zaznam values (%1%2)")
                 .arg(common, opt ? QLatin1Char(',') + optional : "");
    };
    // Medium 3 carries two films, 7 and 9, matching its filmu of 2. Its first date starts with a
    // space, and the doubled apostrophe is stored as one.
    medium("3,3,7,6,12,2,'Čtvrtek ''97','8594',' 2009-03-04',1,3,1,199.5,20,0,'2009-03-05'",
           "3,'12',1,'A-1',4700");
    medium("4,4,8,6,13,1,'\\kino','',  '2009-04-01',1,1,1,0,0,1,'2009-04-02'", "0,'0',0,'',0");
    // Type 99 has no row in typ, and no film below refers to this medium although its filmu is 1.
    medium("5,5,7,6,99,1,'bez typu','','2009-04-01',1,1,1,0,0,0,'2009-04-02'", "0,'0',0,'',0");
    // Both dates are empty texts, not NULL.
    medium("6,6,7,6,12,1,'šest','','',1,1,1,0,0,0,''", "7,'',0,'',0");

    s << QStringLiteral(
             "create table film (id integer primary key, zaznam_id integer, kvl_id integer, distributor_id "
             "integer, "
             "cislo integer, nazev text, d_nazev text, original_nazev text, n text, o_n text, typ_id "
             "integer, "
             "rok integer, info text, rezie text, zanr text, titulky text, zvuky text, zeme text, "
             "hlavni_role text, "
             "herci text, distributor text, producent text, namet text, scenar text, kamera text, hudba "
             "text, "
             "zvuk text, svinfo text, vinfo text, hodnoceni integer, vhodnoceni integer, shlednuto integer, "
             "kvalita integer, edice_id integer, norma_id integer, format_id integer, status_id integer, "
             "delka integer, url text, pujceno integer, fvidea text, faudia text, vkb text, akb text, "
             "framerate text, "
             "rozliseni text, velikost integer, stat integer, cstat integer, jebooklet integer, jeobal "
             "integer, "
             "jepotisk integer, v_check1 integer, v_check2 integer, v_check3 integer, v_cislo1 integer, "
             "v_cislo2 real, v_text1 text, v_text2 text, v_text3 text, v_text4 text, poradi integer, "
             "menu_id integer, kolekce_id integer, kolekce text, datum text, datum_editace text%1)")
             .arg(opt ? ", vlicislo text, vlcislo text, oscar integer, clev integer, barcode_excel text, "
                        "file text, "
                        "file_path text"
                      : "");
    // id, zaznam, name, original name, info, cast, vinfo, jeobal, jepotisk, menu, kolekce_id, kolekce,
    // edited, then the optional columns.
    auto film = [&](const QString& id, const QString& zaznam, const QString& name, const QString& original,
                    const QString& info, const QString& cast, const QString& vinfo, const QString& flags,
                    const QString& collection, const QString& edited, const QString& optional) {
        // The template quotes the names, info, cast, vinfo and edited, so callers only double
        // apostrophes inside them; flags, collection and optional are raw SQL lists with their own
        // quotes. The id is used three times: film 7 gets kvl_id 1007 and cislo 7. One arg call
        // fills all the places in a single pass, so a percent sign inside a value is not taken for
        // a place marker.
        s << QStringLiteral(
                 "insert into film values (%1,%2,100%1,5,%1,'%3','%3 d','%4','p','o',12,1999,'%5',"
                 "'Režisér','Drama','české','česky','Česko','Hlavní','%6','Bontonfilm','P','N','S','K',"
                 "'H','Z','sv','%7',80,70,2,100,3,2,4,11,95,'http://u','0','xvid','mp3','1000','128',"
                 "'25','720x576',700,1,2,1,%8,1,0,0,5,2.5,'a','b','c','d',1,%9,'2008-02-03','%10'%11)")
                 .arg(id, zaznam, name, original, info, cast, vinfo, flags, collection, edited,
                      opt ? QLatin1Char(',') + optional : QString());
    };
    // flags: jeobal, jepotisk (then v_check1); collection: menu_id, kolekce_id, kolekce
    film("7", "3", "Pel&#237;šky", "Cosy ''Dens''", LongInfo(), LongCast(), LongVinfo(), "1,1",
         "9,7,'Trilogie'", "5.6.2009", "'12','V-7',1,0,'EAN7','film.avi','/filmy/'");
    // Shares collection 7 with film 7. The C++ escape leaves one backslash, which SQLite stores as
    // it is; the original name has outer spaces, the edit date is empty and file_path is NULL.
    film("8", "4", "C:\\cesta", " x ", "krátké", "Herec", "v", "1,0", "10,7,'Trilogie'", "",
         "'0','',0,1,'','a.avi',NULL");
    // The sparse case: empty texts, collection id 0 with an empty name, and a vlicislo that is not
    // a number.
    film("9", "3", "Devítka", "", "", "", "", "0,0", "10,0,''", "31.12.2010", "'abc','',0,0,'','',''");
    film("42", "6", "Čtyřicet dva", "", "", "", "", "1,1", "9,9,'Jiná'", "1.1.2011", "'','',0,0,'','',''");

    // All six pictures belong to film 42. Only names are stored, no image files are made here; one
    // has no extension and one points to the parent folder.
    s << "create table galerie (id integer primary key, film_id integer, nazev text)"
      << "insert into galerie values (1,42,'a.jpg')"
      << "insert into galerie values (2,42,'b.jpg')"
      << "insert into galerie values (3,42,'c.png')"
      << "insert into galerie values (4,42,'d')"
      << "insert into galerie values (5,42,'chybí.jpg')"
      << "insert into galerie values (6,42,'../mimo.jpg')";
    // The bonus genre 2 is a bonzanr row, so it refers to nothing when Options::bonusGenres is
    // false.
    s << "create table bonus (id integer primary key, film_id integer, cislo integer, nazev text, cz_zvuk "
         "integer, "
         "cz_tit integer, info text, delka integer, shlednuto integer, vhodnoceni integer, zanr_id integer)"
      << QStringLiteral("insert into bonus values (1,7,1,'Bonus ''B''',1,0,'%1',10,1,50,2)")
             .arg(QString(300, 'b'));
    s << "create table ceny (id integer primary key, film_id integer, nazev text, soutez text, rok integer, "
         "info text)"
      << "insert into ceny values (1,7,'Nejlepší kulisy','Oscar',1999,'cena')"
      << "insert into ceny values (2,7,'Nejlepší kulisy','',2000,'')";

    // The whole name sits in one column, so the rows cover two words, a single word, and four
    // words with numeric references and an apostrophe.
    s << "create table lide (id integer primary key, kvl_id integer, jmeno text, profese integer)"
      << "insert into lide values (1,100,'Jan Hřebejk',1)"
      << "insert into lide values (2,0,'Madonna',6)"
      << "insert into lide values (3,0,'Jan &#268;ech Nov&#225;k Star''ší',6)";
    // The barcode has leading zeros and outer spaces, which survive only because the column is
    // text.
    s << "create table zakaznik (id integer primary key, jmeno text, prijmeni text, carovy_kod text, ulice "
         "text, "
         "obec text, psc text, op text, telefon text, email text, icq text, info text, stat integer, cstat "
         "integer, "
         "datum text, ok integer, datum_editace text)"
      << "insert into zakaznik values (4,'Petr','O''Neill',' 0042 ','Ulice\\1','Brno','60200','OP1','777',"
         "'p@example.org','','pozn.',1,2,'2008-01-01',1,'')";
    s << "create table f_herci (id integer primary key, film_id integer, lide_id integer, role text, hlavni "
         "integer)"
      << "insert into f_herci values (5,7,2,'Máma ''M''',1)";
    s << "create table f_lide (id integer primary key, film_id integer, lide_id integer, profese integer)"
      << "insert into f_lide values (6,7,1,1)";
    s << "create table f_zanr (id integer primary key, film_id integer, zanr_id integer)"
      << "insert into f_zanr values (7,7,21)";
    // The names include lower and mixed case and an empty one; the empty one is the only country
    // film 9 is linked to.
    s << "create table zeme (id integer primary key, nazev text, zkratka text)"
      << "insert into zeme values (1,'česko','CZ')"
      << "insert into zeme values (2,'SsSr','SU')"
      << "insert into zeme values (3,'Atlantida','AT')"
      << "insert into zeme values (4,'Bulhar','BG')"
      << "insert into zeme values (5,'','')";
    s << "create table f_zeme (id integer primary key, film_id integer, zeme_id integer)"
      << "insert into f_zeme values (11,7,1)"
      << "insert into f_zeme values (12,7,2)"
      << "insert into f_zeme values (13,8,3)"
      << "insert into f_zeme values (14,8,4)"
      << "insert into f_zeme values (15,9,5)";
    s << "create table tit (id integer primary key, nazev text, zkratka text)"
      << "insert into tit values (1,'České','xx')"
      << "insert into tit values (2,'klingonské','')";
    s << "create table f_tit (id integer primary key, film_id integer, tit_id integer)"
      << "insert into f_tit values (21,7,1)"
      << "insert into f_tit values (22,8,1)"
      << "insert into f_tit values (23,8,2)";
    // Channels and language share one text, and the second row has a language alone.
    s << "create table zvuk (id integer primary key, nazev text, zkratka text)"
      << "insert into zvuk values (1,'2ch anglicky','')"
      << "insert into zvuk values (2,'německy','')"
      << "insert into zvuk values (3,'DTS klingonsky','')";
    s << "create table f_zvuk (id integer primary key, film_id integer, zvuk_id integer)"
      << "insert into f_zvuk values (31,7,1)"
      << "insert into f_zvuk values (32,7,2)"
      << "insert into f_zvuk values (33,8,3)";
    // Row 42 is a reservation: reserve is 1, date and time are empty, and medium 4 has its own
    // reserve set to match.
    s << "create table z_item (id integer primary key, zakaznik_id integer, zaznam_id integer, datum_pujcky "
         "text, "
         "cas_pujcky text, reserve integer, pujcovne real)"
      << "insert into z_item values (41,4,3,'2010-01-02','14:05:09',0,20.5)"
      << "insert into z_item values (42,4,4,'','',1,0)";
    // The return time has a one-digit hour, so as plain text "9:30:00" sorts after "10:00:00".
    s << "create table z_historie (id integer primary key, zakaznik_id integer, zaznam_id integer, datum "
         "text, "
         "cas text, v_datum text, v_cas text, pujcovne real)"
      << "insert into z_historie values (51,4,4,'2009-01-01','10:00:00','2009-01-05','9:30:00',15.25)";
    // One call means one transaction: if path already holds one of these tables, its create fails
    // and none of the new tables remain.
    return Exec(path, s, error);
}

} // namespace Version6Fixture
