// Benchmark of the version-6 conversion: generates an old catalogue of 50 000 films (each on its own
// medium, two cast links per film, a person per film), converts it into a new SQLite catalogue, and has the
// sqlite3 shell copy the same rows from the old file into another new catalogue (ATTACH + INSERT ... SELECT).
// Reports both times (wall and processor), their ratios and the conversion's peak memory. The conversion
// decodes numeric references in names as the program's own command does.
// Usage: bench_convert6 [films]   (the sqlite3 shell must be on the path; BENCH_STEPS=1 also prints the time
// at which each step of the conversion began; BENCH_KEEP=1 keeps the old file and both new catalogues and
// prints their folder)
#include "db/DefaultCodeLists.h"
#include "import/Version6Conversion.h"
#include "import/Version6File.h"
#include "online/KvlData.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

namespace {
QTextStream out(stdout);

// Runs one statement and turns a failure into a printed line, the SQL followed by the database's
// message, and false. The caller chains that result, so the output names the statement that
// stopped the run.
bool Run(QSqlQuery& q, const QString& sql) {
    if (q.exec(sql)) return true;
    out << sql << ": " << q.lastError().text() << Qt::endl;
    return false;
}

// The old catalogue: the tables the conversion reads, filled by recursive selects.
bool MakeOld(const QString& path, int films) {
    // The inner block ends the lives of db and q before removeDatabase below. Qt expects no
    // QSqlDatabase or QSqlQuery to use a connection when it is removed, and warns about it
    // otherwise; ok stands outside the block to carry the result past it.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // The opening clause of the generating inserts: a table n with one column i that counts
        // from 1 to films. With films = 3 it holds 1, 2 and 3. The first row does not depend on
        // the limit, so even a limit of 0 would give one row.
        const QString seq =
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ")
                .arg(films);
        // One transaction holds the whole list, so the rows are not committed statement by
        // statement. The inserts name no columns and fill them by position: a column added to a
        // table needs its value at the same place in the insert. In f_herci film i takes the keys
        // 2i-1 and 2i; the second link goes to person (i % films) + 1, so with 50000 films film 1
        // links to person 2 and film 50000 to person 1.
        const QStringList s{
            "begin",
            "create table typ (id integer primary key, nazev text, pozice integer)",
            "insert into typ values (1,'DVD',1)",
            "create table lokace (id integer primary key, nazev text, pozice integer)",
            "insert into lokace values (1,'Doma',1)",
            "create table medium (id integer primary key, nazev text, pozice integer)",
            "insert into medium values (1,'Originál',1)",
            "create table zanr (id integer primary key, nazev text, zkratka text, pozice integer)",
            "insert into zanr values (1,'Drama','DR',1)",
            "create table info (reset text, jmeno text, prijmeni text, email text, icq text, www text)",
            "insert into info values ('2010-01-01','Jan','Novák','','','')",
            "create table zaznam (id integer primary key, cislo integer, lokace_id integer, medium_id "
            "integer, "
            "typ_id integer, filmu integer, nazev text, carovy_kod text, datum text, ksmedii integer, ks "
            "integer, "
            "dks integer, nakupni_cena real, pujcovne real, reserve integer, datum_editace text, region "
            "integer, "
            "vlicislo text)",
            seq + "insert into zaznam select i,i,1,1,1,1,'Médium '||i,'','2010-01-02',1,1,1,199.5,20,0,"
                  "'2010-01-03',2,'0' from n",
            "create table film (id integer primary key, zaznam_id integer, kvl_id integer, distributor_id "
            "integer, "
            "cislo integer, nazev text, d_nazev text, original_nazev text, n text, o_n text, typ_id integer, "
            "rok integer, info text, rezie text, zanr text, titulky text, zvuky text, zeme text, hlavni_role "
            "text, "
            "herci text, distributor text, producent text, namet text, scenar text, kamera text, hudba text, "
            "zvuk text, svinfo text, vinfo text, hodnoceni integer, vhodnoceni integer, shlednuto integer, "
            "kvalita integer, edice_id integer, norma_id integer, format_id integer, status_id integer, "
            "delka integer, url text, pujceno integer, fvidea text, faudia text, vkb text, akb text, "
            "framerate text, rozliseni text, velikost integer, stat integer, cstat integer, jebooklet "
            "integer, "
            "jeobal integer, jepotisk integer, v_check1 integer, v_check2 integer, v_check3 integer, "
            "v_cislo1 integer, v_cislo2 real, v_text1 text, v_text2 text, v_text3 text, v_text4 text, "
            "poradi integer, menu_id integer, kolekce_id integer, kolekce text, datum text, datum_editace "
            "text)",
            seq +
                "insert into film select i,i,0,1,i,'Žluťoučký kůň '||i,'Zlutoucky kun '||i,'Yellow horse',"
                "'z','y',1,2001,'Příběh o lásce, přátelství a jednom létě na Šumavě. Příběh o lásce.',"
                "'Jan Novák','Drama','české','česky','Česko','Jan Novák','Jan Novák, Petr Dvořák','Bonton',"
                "'','','','','','','','',80,0,1,100,1,1,1,1,95,'',0,'','','','','','',0,0,0,0,0,0,0,0,0,0,0,"
                "'','','','',1,1,0,'','2010-01-02','3.1.2010' from n",
            "create table galerie (id integer primary key, film_id integer, nazev text)",
            "create table bonus (id integer primary key, film_id integer, cislo integer, nazev text, "
            "cz_zvuk integer, cz_tit integer, info text, delka integer, shlednuto integer, vhodnoceni "
            "integer, "
            "zanr_id integer)",
            "create table ceny (id integer primary key, film_id integer, nazev text, soutez text, rok "
            "integer, "
            "info text)",
            "create table lide (id integer primary key, kvl_id integer, jmeno text, profese integer)",
            seq + "insert into lide select i,0,'Jan Novák '||i,6 from n",
            "create table zakaznik (id integer primary key, jmeno text, prijmeni text, carovy_kod text, "
            "ulice text, obec text, psc text, op text, telefon text, email text, icq text, info text, "
            "stat integer, cstat integer, datum text, ok integer, datum_editace text)",
            "create table f_herci (id integer primary key, film_id integer, lide_id integer, role text, "
            "hlavni integer)",
            seq + "insert into f_herci select 2*i-1,i,i,'role',1 from n",
            seq + "insert into f_herci select 2*i,i,(i % " + QString::number(films) + ")+1,'',0 from n",
            "create table f_lide (id integer primary key, film_id integer, lide_id integer, profese integer)",
            "create table f_zanr (id integer primary key, film_id integer, zanr_id integer)",
            seq + "insert into f_zanr select i,i,1 from n",
            "create table zeme (id integer primary key, nazev text, zkratka text)",
            "create table f_zeme (id integer primary key, film_id integer, zeme_id integer)",
            "create table tit (id integer primary key, nazev text, zkratka text)",
            "create table f_tit (id integer primary key, film_id integer, tit_id integer)",
            "create table zvuk (id integer primary key, nazev text, zkratka text)",
            "create table f_zvuk (id integer primary key, film_id integer, zvuk_id integer)",
            "create table z_item (id integer primary key, zakaznik_id integer, zaznam_id integer, "
            "datum_pujcky text, cas_pujcky text, reserve integer, pujcovne real)",
            "create table z_historie (id integer primary key, zakaznik_id integer, zaznam_id integer, "
            "datum text, cas text, v_datum text, v_cas text, pujcovne real)",
            "commit"};
        // The && skips everything after the first failure, the closing commit included, so a list
        // that breaks off leaves its transaction uncommitted. A database that did not open runs no
        // statement at all.
        for (const QString& sql : s)
            ok = ok && Run(q, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    return ok;
}

// Makes an empty catalogue with the program's own schema and code lists, plus one row in info.
// Both contenders start from it, so neither time includes creating tables. The connection stays
// open for the caller.
bool NewCatalogue(const QString& file, Connection& conn) {
    QFile::remove(file);
    QString error;
    // The three steps depend on each other and the || stops at the first that fails: the schema
    // needs the open connection, and the info row needs the schema's table.
    if (!conn.Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file}, true) ||
        Schema::CreateSchemaWithCodeLists(conn, {}, {}, {}, &error) != Schema::CreationFailure::None ||
        !conn.Exec(QStringLiteral("insert into info (reset) values ('2010-01-01')"))) {
        // Schema creation reports through error, the other steps through the connection, so both
        // texts are printed.
        out << "catalogue: " << conn.LastError() << error << Qt::endl;
        return false;
    }
    return true;
}

// The kernel keeps this as a high-water mark, in kilobytes on Linux. It never falls during the
// life of the process, so the difference of two readings shows only growth beyond the earlier
// peak, not what a step used in all.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time (user and system) of this process or of its finished children, in milliseconds: the
// machine may be shared, and wall time then counts the waits for other programs too.
double ProcessorMs(int who) {
    // Seconds are scaled up to milliseconds and microseconds down, and the two parts added. User
    // time of 1 s 250000 µs with system time of 0 s 500000 µs gives 1000 + 750 = 1750 ms.
    rusage usage{};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max raises that and negative counts to 1, so
    // the generated catalogue has at least one film.
    const int films = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    QTemporaryDir dir;
    // Only the presence of the variable counts, not its value: BENCH_KEEP=0 keeps the files too.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        out << "files kept in " << dir.path() << Qt::endl;
    }
    const QString old = dir.filePath(QStringLiteral("old.kvl6"));
    if (!MakeOld(old, films)) return 1;
    // Read after the old catalogue is made, so the memory its generation needed is already in this
    // figure and is not put down to the conversion.
    const long before = PeakKilobytes();

    // These outlive the block because the report at the end needs them, while the connection and
    // the old file go out of scope before the shell opens its own databases.
    double convertMs = 0, convertCpuMs = 0;
    {
        Connection conn;
        if (!NewCatalogue(dir.filePath(QStringLiteral("converted.kvl7")), conn)) return 1;
        Version6::OldFile file;
        QString error;
        if (!file.Open(old, &error)) {
            out << "old file: " << error << Qt::endl;
            return 1;
        }
        Version6::Environment env;
        env.pictureBase = dir.filePath(QStringLiteral("converted"));
        env.oldPictureBase = Version6::OldPictureBase(old);
        TKvlData texts;
        // The lambda holds texts by reference, so texts has to live until Run has returned; both
        // stand in the same block for that.
        env.decode = [&texts](const QString& text) { return texts.DecodeNumericEntities(text); };
        // The clocks start only here, so making the new catalogue and opening the old file stay
        // out of the conversion's figures.
        const double cpu = ProcessorMs(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        // The callback holds the timer by reference and skips calls with an empty text. Its
        // printing falls inside the measured time, so a run with the steps shown is not quite
        // comparable to one without.
        if (qEnvironmentVariableIsSet("BENCH_STEPS"))
            env.progress = [&t](const QString& text, int) {
                if (!text.isEmpty()) out << t.elapsed() << " ms " << text << Qt::endl;
            };
        const Version6::Outcome outcome = Version6::Conversion(conn, file, env).Run();
        // Both clocks are read before the outcome is looked at, so checking and printing add
        // nothing to them.
        convertMs = double(t.nsecsElapsed()) / 1e6;
        convertCpuMs = ProcessorMs(RUSAGE_SELF) - cpu;
        // A refused row counts as a failure even when the run itself succeeded: with rows left
        // out, the conversion would have done less work than the shell and the ratio would mean
        // little.
        if (!outcome.ok || !outcome.refusedRows.isEmpty()) {
            out << "conversion: " << outcome.failedStep << " " << outcome.error << Qt::endl;
            return 1;
        }
    }
    const long peak = PeakKilobytes();

    // The shell copies the same rows, column for column, in one transaction.
    const QString shellFile = dir.filePath(QStringLiteral("shell.kvl7"));
    {
        Connection conn;
        if (!NewCatalogue(shellFile, conn)) return 1;
    }
    // The code lists are emptied before the old rows go in, because the new schema already filled
    // them and the copied ids could collide with its own. Everything runs between BEGIN and
    // COMMIT, and %1 becomes the path of the old file.
    const QByteArray script =
        QStringLiteral(
            "ATTACH '%1' AS old;\nBEGIN;\n"
            "delete from c_typ; insert into c_typ (id,nazev,vlastni_nazev,pozice,stav) select "
            "id,nazev,nazev,pozice,1 "
            "from old.typ;\n"
            "delete from c_zanr; insert into c_zanr (id,nazev,vlastni_nazev,zkratka,pozice,stav) select "
            "id,nazev,nazev,zkratka,pozice,1 from old.zanr;\n"
            "insert into medium "
            "(id,kolekce_id,magic,cislo,lokace_id,medium_id,typ_id,filmu,nazev,carovy_kod,datum,"
            "ksmedii,ks,dks,nakupni_cena,pujcovne,reserve,datum_editace,region,vlicislo) select "
            "id,0,0,cislo,lokace_id,"
            "medium_id,typ_id,filmu,nazev,carovy_kod,datum,ksmedii,ks,dks,nakupni_cena,pujcovne,reserve,"
            "datum_editace,"
            "region,vlicislo from old.zaznam;\n"
            "insert into film "
            "(id,medium_id,kvl_id,distributor_id,cislo,nazev,d_nazev,original_nazev,n,o_n,typ_id,rok,"
            "info,info_text,rezie,zanr,titulky,zvuky,zeme,hlavni_role,herci,distributor,hodnoceni,vhodnoceni,"
            "shlednuto,"
            "kvalita,edice_id,norma_id,format_id,status_id,delka,datum,datum_editace,poradi) select "
            "id,zaznam_id,"
            "kvl_id,distributor_id,cislo,nazev,d_nazev,original_nazev,n,o_n,typ_id,rok,info,info,rezie,zanr,"
            "titulky,"
            "zvuky,zeme,hlavni_role,herci,distributor,hodnoceni,vhodnoceni,shlednuto,kvalita,edice_id,norma_"
            "id,"
            "format_id,status_id,delka,datum,datum_editace,poradi from old.film;\n"
            // Each generated film lies on the medium of its own id, so the menu is found by the film's key.
            "update medium set menu_id=(select menu_id from old.film f where f.id=medium.id);\n"
            "insert into booklet (film_id) select id from old.film;\n"
            "insert into lide (id,kvl_id,jmeno,prijmeni,profese) select id,kvl_id,jmeno,jmeno,profese from "
            "old.lide;\n"
            "insert into f_herci (id,film_id,lide_id,role,hlavni) select id,film_id,lide_id,role,hlavni from "
            "old.f_herci;\n"
            "insert into f_zanr (id,film_id,zanr_id) select id,film_id,zanr_id from old.f_zanr;\n"
            "COMMIT;\n")
            .arg(old)
            .toUtf8();
    QProcess shell;
    // The children's counter covers only processes that have ended and been waited for. The
    // shell's share is therefore the difference between this reading and one taken after
    // waitForFinished.
    const double shellCpu = ProcessorMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    // Unlike the conversion's, this time includes starting the program and attaching the old file.
    t.start();
    shell.start(QStringLiteral("sqlite3"), {shellFile});
    shell.write(script);
    // Closing the channel gives the shell its end of input once the script is written. Without it
    // the shell would wait for more statements until the time limit below ran out.
    shell.closeWriteChannel();
    // The limit is 600000 ms, ten minutes. A shell that cannot be started ends here as well, since
    // the wait then returns false.
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        out << "sqlite3: " << shell.readAllStandardError() << Qt::endl;
        return 1;
    }
    const double shellMs = double(t.nsecsElapsed()) / 1e6;
    const double shellCpuMs = ProcessorMs(RUSAGE_CHILDREN) - shellCpu;
    // Each arg fills the lowest place marker still left, so the calls must stand in the order of
    // the numbers. A ratio above 1 means the conversion was slower: 300 ms against 200 ms prints
    // 1.50. Memory is divided down to whole megabytes, so 1535 KB shows as 1.
    out << QStringLiteral("%1 films (with media, people and links):\n"
                          "  conversion:    %2 ms wall, %3 ms processor\n"
                          "  sqlite3 shell: %4 ms wall, %5 ms processor (ATTACH + INSERT ... SELECT of the "
                          "same rows)\n"
                          "  ratio:         %6 wall, %7 processor\n"
                          "  peak memory:   %8 MB before, %9 MB after the conversion\n")
               .arg(films)
               .arg(convertMs, 0, 'f', 1)
               .arg(convertCpuMs, 0, 'f', 1)
               .arg(shellMs, 0, 'f', 1)
               .arg(shellCpuMs, 0, 'f', 1)
               .arg(convertMs / shellMs, 0, 'f', 2)
               .arg(convertCpuMs / shellCpuMs, 0, 'f', 2)
               .arg(before / 1024)
               .arg(peak / 1024);
    return 0;
}
