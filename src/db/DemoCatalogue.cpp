/*
 * Writes a small example catalogue with films, media, a collection, contacts and loans into a new
 * SQLite file. The tables and default code lists are made first in a temporary file beside the
 * target, then the arrays below are written as rows, and the file gets its real name once
 * everything is committed and closed. A writer runs the statements and keeps the first error,
 * after which it skips the rest, so the rows need no check one by one. Dates are counted back from
 * the current day, which keeps the loans equally old whenever the catalogue is made.
 */
#include "db/DemoCatalogue.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/DefaultCodeLists.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace DemoCatalogue {

namespace {

// A film has no id here: it gets its place in kFilms, counted from 1. Names within rezie and herci
// are separated by ", ".
struct Film {
    // The id of a row of kMedia. Films on one medium must follow each other, because their order
    // on it is counted by comparing with the film before.
    int medium;
    const char* nazev;
    int rok;
    const char* rezie;
    const char* herci;
    const char* zanr; // names of c_zanr rows, ", " between them
    int delka;
    int hodnoceni;
};

// The barcode goes between apostrophes as it stands, so it must not contain one.
struct Medium {
    // Written as the medium's number too, and referred to by the films and the loans.
    int id;
    int kolekce; // 0: in no collection
    const char* nazev;
    const char* carovy_kod;
};

// The ids run from 1 without gaps, and the three media of the collection stand third to fifth; the
// place within the collection is calculated from that.
const Medium kMedia[] = {
    {1, 0, "Pelíšky", "8594049732114"},
    {2, 0, "Kolja", "8594049731018"},
    {3, 1, "Ostře sledované vlaky", "8594049730219"},
    {4, 1, "Vesničko má středisková", "8594049730516"},
    {5, 1, "Slavnosti sněženek", "8594049730813"},
    {6, 0, "Komedie na jednom disku", "8594049733319"},
};

// A genre must be spelled exactly as in the default code list. A misspelled one raises no error:
// the lookup falls back to the first genre, "akční".
const Film kFilms[] = {
    {1, "Pelíšky", 1999, "Jan Hřebejk", "Miroslav Donutil, Jiří Kodet, Emília Vášáryová", "komedie, drama",
     116, 90},
    {2, "Kolja", 1996, "Jan Svěrák", "Zdeněk Svěrák, Andrej Chalimon, Libuše Šafránková", "drama", 105, 88},
    {3, "Ostře sledované vlaky", 1966, "Jiří Menzel", "Václav Neckář, Josef Somr, Vlastimil Brodský",
     "komedie, válečný", 93, 86},
    {4, "Vesničko má středisková", 1985, "Jiří Menzel", "Marián Labuda, János Bán, Rudolf Hrušínský",
     "komedie", 98, 87},
    {5, "Slavnosti sněženek", 1983, "Jiří Menzel", "Rudolf Hrušínský, Jaromír Hanzlík, Josef Somr", "komedie",
     84, 80},
    {6, "Limonádový Joe aneb Koňská opera", 1964, "Oldřich Lipský",
     "Karel Fiala, Miloš Kopecký, Květa Fialová", "komedie", 95, 84},
    {6, "Marečku, podejte mi pero!", 1976, "Oldřich Lipský", "Luděk Sobota, Jiří Sovák, Vladimír Menšík",
     "komedie", 85, 82},
};

// Contacts too are numbered by their place in the array, and the loans use those numbers. psc and
// telefon are put between apostrophes unescaped, so they must not contain one.
struct Contact {
    const char* jmeno;
    const char* prijmeni;
    const char* ulice;
    const char* obec;
    const char* psc;
    const char* telefon;
    const char* email;
};

const Contact kContacts[] = {
    {"Jana", "Nováková", "Husova 12", "Brno", "60200", "603111222", "jana.novakova@example.cz"},
    {"Petr", "Svoboda", "Nádražní 5", "Olomouc", "77900", "604333444", "petr.svoboda@example.cz"},
    {"Marie", "Dvořáková", "Školní 8", "Tábor", "39001", "605555666", "marie.dvorakova@example.cz"},
};

// Holds the connection by reference, so the connection must outlive it. Once an error is noted it
// stays, and Create reads it at the end to decide between commit and rollback.
class Writer {
public:
    explicit Writer(Connection& conn) : conn_(conn) {}
    Connection& Conn() { return conn_; }
    bool Ok() const { return ok_; }
    const QString& Error() const { return error_; }

    // After a failure the call does nothing, so the error kept is the first one and not a later
    // one that merely follows from it. It holds the statement and, on the next line, the
    // database's answer.
    void Exec(const QString& sql) {
        if (!ok_ || conn_.Exec(sql)) return;
        ok_ = false;
        error_ = sql + QLatin1Char('\n') + conn_.LastError();
    }
    // The outcome of a writer of several statements, named by what it wrote.
    void Check(bool written, const QString& what) {
        // The writing has already happened when this is called, as its result is the argument; the
        // caller therefore has to ask Ok() before it starts.
        if (!ok_ || written) return;
        ok_ = false;
        error_ = what + QLatin1Char('\n') + conn_.LastError();
    }
    QString Text(const QString& s) const {
        return QLatin1Char('\'') + DataAccess::EscapeSqlText(conn_, s) + QLatin1Char('\'');
    }
    QString Date(const QDate& d) const {
        return QLatin1Char('\'') + DataAccess::DateToSql(d) + QLatin1Char('\'');
    }
    // The id of a default code-list row by its name; the first row when the name is missing.
    QString Id(const char* table, const QString& nazev) {
        // Tells a query that failed from one that found nothing; either way the search goes on
        // with the lowest id, and the writer's error is not set.
        bool ran = false;
        QSqlQuery q = conn_.Select(QStringLiteral("select id from %1 where nazev=%2 order by id")
                                       .arg(QLatin1String(table), Text(nazev)),
                                   &ran);
        // With two rows of the same name the lower id wins, through the order by.
        if (ran && q.next()) return q.value(0).toString();
        q = conn_.Select(QStringLiteral("select min(id) from %1").arg(QLatin1String(table)), &ran);
        // min(id) over an empty table still gives one row, holding null, hence the extra test
        // before "1" is used as the last resort.
        return ran && q.next() && !q.value(0).isNull() ? q.value(0).toString() : QStringLiteral("1");
    }

private:
    Connection& conn_;
    bool ok_ = true;
    QString error_;
};

// Rows go in so that what they refer to exists already: the collection, the media, the films with
// their links, the contacts and then the loans, which also change the media.
void WriteRows(Writer& w, const QDate& today) {
    // The ids are looked up by name, since most of these lists get theirs from the database. The
    // names must be those of the default code lists.
    const QString dvd = w.Id("c_typ", QStringLiteral("DVD"));
    const QString original = w.Id("c_medium", QString::fromUtf8("Originál"));
    const QString home = w.Id("c_lokace", QStringLiteral("Doma"));
    const QString menu = w.Id("c_menu", QStringLiteral("s menu"));
    const QString newState = w.Id("c_stav", QString::fromUtf8("nové"));
    const QString owned = w.Id("c_status", QString::fromUtf8("vlastním"));
    const QString pal = w.Id("c_norma", QStringLiteral("Pal"));
    const QString wide = w.Id("c_format", QStringLiteral("16:9 (1.85:1)"));
    const QString noEdition = w.Id("c_edice", QStringLiteral("N/A"));
    const QString noDistributor = w.Id("c_distributor", QStringLiteral("N/A"));
    // One date for the purchase and the last edit of the whole catalogue, well before the oldest
    // loan of 45 days. It has no apostrophes yet; the statements put them around it.
    const QString bought = DataAccess::DateToSql(today.addDays(-400));

    w.Exec(
        QStringLiteral("insert into info (dbmajorver, dbminorver, appmajorver, appminorver, jmeno, prijmeni, "
                       "poznamka) values ('11', '10', '7', '0', %1, %2, %3)")
            .arg(w.Text(QStringLiteral("Ukázka")), w.Text(QStringLiteral("Tavrino")),
                 w.Text(QString::fromUtf8("Ukázková databáze: můžete ji volně měnit."))));

    const QString menzel = QString::fromUtf8("Filmy Jiřího Menzela");
    // The id 1 is what the media name as their kolekce. The length 275 is the sum of the three
    // films in it, 93 + 98 + 84, so it must change when one of them does.
    w.Exec(QStringLiteral(
               "insert into kolekce (id, cislo, carovy_kod, kompletni, nazev, n, tema, info, info_text, "
               "delka, nakupni_cena, datum, datum_editace, jeobal, vlajecky) values (1, 1, '', 1, %1, "
               "%2, %3, '', '', 275, 499.00, '%4', '%4', 0, '00000000')")
               .arg(w.Text(menzel), w.Text(DataAccess::IndexLetter(menzel)),
                    w.Text(QString::fromUtf8("Hrabal a Menzel")), bought));

    int cislo = 0;
    for (const Medium& m : kMedia) {
        const QString nazev = QString::fromUtf8(m.nazev);
        ++cislo;
        // Each arg call fills the lowest numbers still open, wherever they occur, so the calls
        // must follow the numbering. %1 is the id and comes back as cislo and vlicislo; %10 is the
        // date of both purchase and edit. The last one is the place in the collection: media 3, 4
        // and 5 give 1, 2 and 3, the others 0.
        w.Exec(
            QStringLiteral(
                "insert into medium (id, kolekce_id, magic, cislo, lokace_id, medium_id, menu_id, typ_id, "
                "filmu, "
                "nazev, n, carovy_kod, datum, ksmedii, ks, dks, nakupni_cena, velikost, pujcovne, pujceno, "
                "reserve, copyprotected, vlcislo, vlicislo, stav_id, region, region1, region2, region3, "
                "region4, region5, region6, regiona, regionb, regionc, datum_editace, potisk_file, jepotisk, "
                "vyrazeno, poradi, delka, jeobal, vlajecky) values (%1, %2, 0, %1, %3, %4, %5, %6, 1, %7, "
                "%8, "
                "'%9', '%10', 1, 1, 1, 199.00, 0, 30.00, 0, 0, 0, '', %1, %11, '2', 0, 1, 0, 0, 0, 0, 0, 0, "
                "0, "
                "'%10', '', 0, 0, %12, 0, 0, '00000000')")
                .arg(m.id)
                .arg(m.kolekce)
                .arg(home, original, menu, dvd, w.Text(nazev), w.Text(DataAccess::IndexLetter(nazev)),
                     QLatin1String(m.carovy_kod))
                .arg(bought, newState)
                .arg(m.kolekce ? cislo - 2 : 0));
    }

    const QString czechRepublic = w.Id("c_zeme", QString::fromUtf8("Česká republika"));
    int filmId = 0;
    int poradi = 0;
    // No medium has the id 0, so the first film starts a new count.
    int lastMedium = 0;
    for (const Film& f : kFilms) {
        ++filmId;
        // The two films on medium 6 get 1 and 2; a film alone on its medium gets 1.
        poradi = f.medium == lastMedium ? poradi + 1 : 1;
        lastMedium = f.medium;
        const QString nazev = QString::fromUtf8(f.nazev);
        // The title fills both nazev and original_nazev through %6, and its index letter both n
        // and o_n through %8. cernobily depends on the year alone: 1964 and 1966 give 1, 1976
        // gives 0. As the texts go in before the last numbers are filled, a percent sign followed
        // by a digit in them would be taken for a placeholder.
        w.Exec(
            QStringLiteral(
                "insert into film (id, magic, medium_id, kvl_id, distributor_id, cernobily, datum, "
                "shlednuto_datum, shlednuto_krat, cislo, nazev, d_nazev, original_nazev, n, o_n, typ_id, "
                "rok, "
                "info, info_text, rezie, zanr, titulky, zvuky, zeme, hlavni_role, herci, vlcislo, vlicislo, "
                "distributor, hodnoceni, vhodnoceni, shlednuto, kvalita, edice_id, norma_id, format_id, "
                "status_id, oscar, clev, delka, pujceno, jebooklet, jeobal, datum_editace, poradi, "
                "pristupnost, "
                "vlajecky) values (%1, 0, %2, 0, %3, %4, '%5', '%5', 0, %1, %6, %7, %6, %8, %8, %9, %10, '', "
                "'', "
                "%11, %12, 'české', 'česky 2.0', 'Česká republika', '', %13, '', %1, 'N/A', %14, 0, 0, 3, "
                "%15, "
                "%16, "
                "%17, %18, 0, 0, %19, 0, 0, 0, '%5', %20, 0, '00000000')")
                .arg(filmId)
                .arg(f.medium)
                .arg(noDistributor)
                .arg(f.rok < 1970 ? 1 : 0)
                .arg(bought, w.Text(nazev), w.Text(DataAccess::FoldDiacritics(nazev)),
                     w.Text(DataAccess::IndexLetter(nazev)), dvd)
                .arg(f.rok)
                .arg(w.Text(QString::fromUtf8(f.rezie)), w.Text(QString::fromUtf8(f.zanr)),
                     w.Text(QString::fromUtf8(f.herci)))
                .arg(f.hodnoceni)
                .arg(noEdition, pal, wide, owned)
                .arg(f.delka)
                .arg(poradi));
        // Every film has its booklet row; the film list joins on it.
        w.Exec(QStringLiteral("insert into booklet (film_id) values (%1)").arg(filmId));
        // The separator must be a comma and one space, as in the array: "komedie, drama" gives two
        // link rows. The genres thus stand both as text in the film and as links.
        for (const QString& genre : QString::fromUtf8(f.zanr).split(QStringLiteral(", ")))
            w.Exec(QStringLiteral("insert into f_zanr (zanr_id, film_id) values (%1, %2)")
                       .arg(w.Id("c_zanr", genre))
                       .arg(filmId));
        // The director, cast, sound, subtitles and country stand behind the film's texts as link rows too, as
        // the film editor writes them, so an edit of a demo film keeps them and the people pickers have
        // names.
        const QString id = QString::number(filmId);
        // These functions write on the connection directly and not through Exec, so they would run
        // even after an error without this test. The && stops at the first one that fails, which
        // leaves its message as the connection's last error for Check.
        if (w.Ok()) {
            const QString links = QStringLiteral("f_lide, f_herci, f_zvuk, f_tit");
            w.Check(CodeListRows::LinkFilmCrew(w.Conn(), QString::fromUtf8(f.rezie), id, 5) && // 5: director
                        CodeListRows::LinkFilmActors(w.Conn(), QString::fromUtf8(f.herci), id, QString()) &&
                        CodeListRows::LinkFilmAudio(w.Conn(), QString::fromUtf8("2.0 česky"), id) &&
                        CodeListRows::LinkFilmSubtitles(w.Conn(), QString::fromUtf8("české"), id),
                    links);
        }
        // The link has to name the same country as the text "Česká republika" in the film row
        // above.
        w.Exec(QStringLiteral("insert into f_zeme (zeme_id, film_id) values (%1, %2)")
                   .arg(czechRepublic)
                   .arg(filmId));
    }

    int contactId = 0;
    for (const Contact& c : kContacts) {
        ++contactId;
        const QString prijmeni = QString::fromUtf8(c.prijmeni);
        w.Exec(QStringLiteral(
                   "insert into zakaznik (id, jmeno, prijmeni, n, carovy_kod, ulice, obec, psc, op, "
                   "telefon, email, icq, info, info_txt, datum, ok, datum_editace, sleva, web, vlajecky) "
                   "values (%1, %2, %3, %4, '', %5, %6, '%7', '', '%8', %9, '', '', '', '%10', 1, '%10', "
                   "0, '', '00000000')")
                   .arg(contactId)
                   .arg(w.Text(QString::fromUtf8(c.jmeno)), w.Text(prijmeni),
                        w.Text(DataAccess::IndexLetter(prijmeni)), w.Text(QString::fromUtf8(c.ulice)),
                        w.Text(QString::fromUtf8(c.obec)), QLatin1String(c.psc), QLatin1String(c.telefon),
                        w.Text(QLatin1String(c.email)))
                   .arg(bought));
    }

    // Two media are out: one lent last week, one long overdue; a third is reserved.
    struct Loan {
        // Contact and medium are the ids given above, the contact's being its place in kContacts.
        int contact;
        int medium;
        // Counted back from today to the day of the loan, or of the reservation.
        int daysAgo;
        int reserve;
    };
    // Contact 1 has had medium 2 for seven days, contact 2 medium 3 for 45, and contact 3 reserved
    // medium 1 yesterday. The three media differ, so no medium is both lent and reserved.
    for (const Loan& l : {Loan{1, 2, 7, 0}, Loan{2, 3, 45, 0}, Loan{3, 1, 1, 1}}) {
        w.Exec(
            QStringLiteral("insert into z_item (zakaznik_id, medium_id, datum_pujcky, cas_pujcky, reserve, "
                           "pujcovne) values (%1, %2, '%3', '18:00:00', %4, 30.00)")
                .arg(l.contact)
                .arg(l.medium)
                .arg(DataAccess::DateToSql(today.addDays(-l.daysAgo)))
                .arg(l.reserve));
        // The state is kept twice, in z_item and in the medium's own row, and the two must agree.
        // A loan takes the copy away, ks from 1 to 0, and sets pujceno; a reservation leaves the
        // copy in place and sets just reserve.
        if (l.reserve)
            w.Exec(QStringLiteral("update medium set reserve=1 where id=%1").arg(l.medium));
        else
            w.Exec(QStringLiteral("update medium set ks=0, pujceno=1 where id=%1").arg(l.medium));
    }
}

} // namespace

// Returns true only when the finished file stands at the path. The temporary name keeps a
// half-written catalogue from being mistaken for a whole one.
bool Create(const QString& path, QString* error) {
    // The error pointer may be null; the result is false in either case, so a failure can be
    // returned in one line.
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // An existing file is refused before anything is written, so a user's catalogue cannot be
    // replaced by the demo.
    if (QFileInfo::exists(path)) return fail(path + QStringLiteral(": the file exists already"));
    const QString part = path + QStringLiteral(".part");
    // Clears what an interrupted run may have left; the tables could not be created again in a
    // file that has them. A missing file does no harm here.
    QFile::remove(part);
    {
        // The block ends the connection's life before the rename, as an open database file cannot
        // be renamed on Windows.
        Connection conn;
        ConnectionParams params;
        params.provider = QStringLiteral("SQLite");
        params.database = part;
        if (!conn.Open(params, true)) return fail(conn.LastError());
        QString why;
        // Begun before the tables are made, so that tables, code lists and demo rows form one
        // transaction, committed once at the end.
        if (!conn.Begin()) return fail(conn.LastError());
        // The empty texts and the empty callback mean that no progress is shown.
        if (Schema::CreateSchemaWithCodeLists(conn, QString(), QString(), {}, &why) !=
            Schema::CreationFailure::None) {
            // Roll back, close, then delete: the file has to be released before it can be removed
            // on Windows.
            conn.Rollback();
            conn.Close();
            QFile::remove(part);
            return fail(why);
        }
        Writer w(conn);
        WriteRows(w, Clock::Today());
        // The commit is tried only if each row was accepted; after an error the || skips it.
        if (!w.Ok() || !conn.Commit()) {
            // Read before the rollback, which may replace the connection's last error. If the rows
            // went through, it was the commit that failed and the connection knows why.
            const QString reason = w.Ok() ? conn.LastError() : w.Error();
            conn.Rollback();
            conn.Close();
            QFile::remove(part);
            return fail(reason);
        }
        conn.Close();
    }
    // QFile::rename does not overwrite, so a file that appeared at the path in the meantime stays
    // as it is; the temporary one is then removed and the call fails.
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(path + QStringLiteral(": cannot be written"));
    }
    return true;
}

} // namespace DemoCatalogue
