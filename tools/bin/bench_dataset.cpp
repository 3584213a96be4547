// Benchmark of the loaded film list: builds a catalogue of 50 000 films (SQLite, the real schema and code
// lists, realistic texts, genre, audio and subtitle links), then times
//   (a) loading the film list whole, beside the sqlite3 command-line shell running the same statement;
//   (b) filtering again on every keystroke, with a three-condition expression and with a genre condition;
//   (c) opening every list of a database window, beside the sqlite3 shell running the same statements;
//   (d) the quick search typed after a load, and (f) a letter of the A-Z bar pressed after a load, with the
//       processor time of the main thread and of all threads per keystroke ("search" times these alone);
//   (e) genre, audio and subtitle conditions typed right after a load, before the list has read its link
//       tables ("links" times these alone).
// "prepare" times the load with and without the searched columns gathered as they load, alternated, and what
// making those columns ready costs after each. "follow" times, per searched column, what follows a typed text
// (made between keys) against the next key's search without it.
// Usage: bench_dataset [films] [catalogue] [load|search|links|prepare|cards|build]   (the file is kept when
// given, else made in a temporary folder; "build" only makes the catalogue when it is missing). A catalogue
// "mysql:NAME" is the database NAME on the MariaDB server the test variables TAVRINO_MYSQL_* name, "pg:NAME"
// the one on the PostgreSQL server of TAVRINO_PG_* (made when missing). BENCH_BOOKLET_KB=50 builds every film
// with a booklet picture of that size, written as the program writes a picture (on PostgreSQL a large object;
// on MariaDB at most the 63 KB its blob column holds); "load" then prints the load time and the memory the
// loaded list took, "cards" times painting the film cards screen by screen (first paint of a new screen with
// its pictures, and a cached one). On a server catalogue "load" also runs the server's own client (mariadb,
// psql) on the same statement and prints both processor times; BENCH_QT_DRIVER=1 reads the rows through the
// Qt driver instead of the client library, for comparison.
#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilters.h"
#include "catalogue/ViewBookletSource.h"
#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/InfoRow.h"
#include "db/ListStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataTable.h"
#include "platform/db/RowConditions.h"
#include "platform/db/ServerRows.h"
#include "platform/ui/CardList.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

QTextStream out(stdout);

const char* const kWords[] = {
    "pelíšky",   "obecná",   "škola",       "kolja",       "tmavomodrý", "svět",
    "vesničko",  "má",       "středisková", "limonádový",  "joe",        "marečku",
    "podejte",   "mi",       "pero",        "slavnosti",   "sněženek",   "ostře",
    "sledované", "vlaky",    "spalovač",    "mrtvol",      "hoří",       "má",
    "panenko",   "lásky",    "jedné",       "plavovlásky", "černý",      "petr",
    "adéla",     "ještě",    "nevečeřela",  "jára",        "cimrman",    "ležící",
    "spící",     "vrchní",   "prchni",      "kulový",      "blesk",      "pupendo",
    "samotáři",  "musíme",   "si",          "pomáhat",     "návrat",     "idiota",
    "alien",     "matrix",   "terminator",  "vetřelec",    "noc",        "den",
    "léto",      "zima",     "řeka",        "hrad",        "cesta",      "domů",
    "příběh",    "žena",     "muž",         "dítě",        "čas",        "dobrodružství",
    "tajemství", "ztracený", "poslední",    "první",       "velký",      "malý",
    "zlatý",     "stříbrný", "ďábel",       "anděl",       "ohnivý",     "kuře",
    "šakalí",    "léta",     "účastníci",   "zájezdu",     "báječná",    "léta",
    "pod",       "psa"};
const char* const kFirst[] = {"Jan",    "Petr",    "Jiří",  "Josef",  "Pavel", "Tomáš",  "Eva",
                              "Jana",   "Věra",    "Alena", "Zdeněk", "Miloš", "Jiřina", "Bolek",
                              "Libuše", "Ondřej",  "Šimon", "Radúz",  "Hana",  "Květa",  "Vladimír",
                              "Rudolf", "Oldřich", "Ivana", "Dagmar"};
const char* const kLast[] = {"Svěrák",  "Hřebejk",   "Menzel",    "Forman",    "Chytilová",  "Lipský",
                             "Smoljak", "Brejchová", "Hrušínský", "Kopecký",   "Šafránková", "Vetchý",
                             "Trojan",  "Donutil",   "Polívka",   "Bohdalová", "Menšík",     "Sovák",
                             "Kemr",    "Žák",       "Čepek",     "Řezníček",  "Dvořák",     "Nový",
                             "Kodet",   "Abrhám"};
const char* const kCountries[] = {"Česko",   "Slovensko", "USA",    "Velká Británie", "Francie",
                                  "Německo", "Itálie",    "Polsko", "Japonsko",       "Španělsko"};
const char* const kGenres[] = {"akční",   "animovaný",  "cestopisný", "detektivní", "dobrodružný",
                               "drama",   "erotika",    "historický", "horor",      "klipy",
                               "komedie", "koncert",    "melodie",    "pohádka",    "přírodovědný",
                               "rodinný", "romantický", "sci-fi",     "sitkom",     "thriller",
                               "válečný", "výukový",    "jiný"};

std::mt19937 rng(20111);
int Pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}
template <size_t N> QString Any(const char* const (&list)[N]) {
    return QString::fromUtf8(list[Pick(int(N))]);
}

QString Title() {
    QString t;
    const int words = 1 + Pick(4);
    for (int i = 0; i < words; ++i)
        t += (i ? QStringLiteral(" ") : QString()) + Any(kWords);
    t[0] = t[0].toUpper();
    return t;
}

QString People(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << Any(kFirst) + QLatin1Char(' ') + Any(kLast);
    return names.join(QStringLiteral(", "));
}

QString Sentence(int words) {
    QString s;
    for (int i = 0; i < words; ++i)
        s += (i ? QStringLiteral(" ") : QString()) + Any(kWords);
    return s + QLatin1Char('.');
}

QString Flags() {
    QString f(8, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i)
        if (Pick(5) == 0) f[i] = QLatin1Char('1');
    return f;
}

QList<int> Ids(Connection& conn, const QString& table) {
    QList<int> ids;
    QSqlQuery q = conn.Select(QStringLiteral("select id from ") + table);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// A JPEG of noise padded to the size asked for (a decoder stops at the picture's end marker).
QByteArray BookletBytes(int kb) {
    QImage image(300, 430, QImage::Format_RGB32);
    std::mt19937 noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(int(noise() % 256), 120, int(noise() % 256)));
    QByteArray bytes;
    for (int quality = 90; quality > 5; quality -= 10) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (bytes.size() <= kb * 1024) break;
    }
    if (bytes.size() < kb * 1024) bytes.append(QByteArray(kb * 1024 - bytes.size(), '\0'));
    return bytes;
}

// Whether a picture of these bytes fits the booklet column; where it does not (a MariaDB blob holds 64 KB),
// says so. No catalogue holds a larger picture there: the column would not take it.
bool PictureFits(Connection& conn, const QByteArray& bytes) {
    if (bytes.isEmpty() || !conn.IsMySQL()) return true;
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select data_type, character_octet_length from "
                                             "information_schema.columns where table_schema = database() and "
                                             "table_name = 'booklet' and column_name = 'booklet'"),
                              &ok);
    if (!ok || !q.next()) {
        out << "the booklet column: " << conn.LastError() << Qt::endl;
        return false;
    }
    const qint64 limit = q.value(1).toLongLong();
    if (bytes.size() <= limit) return true;
    out << "a picture of " << bytes.size() << " bytes does not fit the booklet column ("
        << q.value(0).toString() << ", at most " << limit << " bytes): BENCH_BOOKLET_KB=" << limit / 1024
        << " at most on MariaDB" << Qt::endl;
    return false;
}

bool Build(Connection& conn, int films) {
    QString error;
    if (Schema::CreateSchemaWithCodeLists(
            conn, QStringLiteral("Vytvářím tabulku"),
            QStringLiteral("Vyplňuji tabulky přednastavenými hodnotami"), [](const QString&, int) {},
            &error) != Schema::CreationFailure::None) {
        out << "schema: " << error << Qt::endl;
        return false;
    }
    const QList<int> typ = Ids(conn, "c_typ"), status = Ids(conn, "c_status"), edice = Ids(conn, "c_edice"),
                     norma = Ids(conn, "c_norma"), format = Ids(conn, "c_format"), menu = Ids(conn, "c_menu"),
                     medium = Ids(conn, "c_medium"), lokace = Ids(conn, "c_lokace"),
                     stav = Ids(conn, "c_stav");
    auto any = [](const QList<int>& l) { return l[Pick(int(l.size()))]; };
    conn.Begin();
    QSqlQuery kolekce(conn.Database()), med(conn.Database()), film(conn.Database()), booklet(conn.Database()),
        zanr(conn.Database()), zvuk(conn.Database()), tit(conn.Database());
    kolekce.prepare("insert into kolekce (id, cislo, nazev, n, tema, vlajecky) values (?,?,?,?,?,?)");
    med.prepare("insert into medium (id, kolekce_id, cislo, lokace_id, medium_id, menu_id, typ_id, nazev, n, "
                "carovy_kod, datum, ks, dks, pujceno, reserve, stav_id, region, vlajecky) "
                "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    film.prepare(
        "insert into film (id, medium_id, kvl_id, distributor_id, datum, cislo, nazev, d_nazev, "
        "original_nazev, n, o_n, typ_id, rok, info, info_text, rezie, zanr, titulky, zvuky, zeme, "
        "hlavni_role, herci, namet, scenar, kamera, hudba, zvuk, hodnoceni, vhodnoceni, shlednuto, edice_id, "
        "norma_id, format_id, status_id, "
        "delka, jebooklet, jeobal, datum_editace, vlajecky, poradi, pristupnost) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const int bookletKb = qEnvironmentVariableIntValue("BENCH_BOOKLET_KB");
    const QByteArray bookletBytes = bookletKb > 0 ? BookletBytes(bookletKb) : QByteArray();
    if (!PictureFits(conn, bookletBytes)) return false;
    booklet.prepare("insert into booklet (film_id) values (?)");
    zanr.prepare("insert into f_zanr (film_id, zanr_id) values (?,?)");
    zvuk.prepare("insert into f_zvuk (film_id, zvuk_id, kanal_id) values (?,?,?)");
    tit.prepare("insert into f_tit (film_id, tit_id) values (?,?)");
    auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            out << q.lastQuery() << ": " << q.lastError().text() << Qt::endl;
            return false;
        }
        return true;
    };
    // One collection for every 50 films; a smaller catalogue has none, and its media stand in none.
    const int collections = films / 50;
    for (int k = 1; k <= collections; ++k) {
        const QString name = Title();
        if (!run(kolekce,
                 {k, k, name, DataAccess::IndexLetter(name), Sentence(2), QStringLiteral("00000000")}))
            return false;
    }
    int mediumId = 0;
    for (int id = 1; id <= films; ++id) {
        // Most media carry one film, some two or three.
        if (id == 1 || Pick(4) != 0) {
            ++mediumId;
            const QDate d = QDate(2005, 1, 1).addDays(Pick(6000));
            if (!run(med,
                     {mediumId, collections > 0 && Pick(3) == 0 ? 1 + Pick(collections) : 0, mediumId,
                      any(lokace), any(medium), any(menu), any(typ), Title(), QStringLiteral("a"),
                      QString::number(8590000000000LL + mediumId), d.toString(Qt::ISODate), 1, 1,
                      Pick(20) == 0 ? 1 : 0, Pick(40) == 0 ? 1 : 0, any(stav), QStringLiteral("2"), Flags()}))
                return false;
        }
        const QString name = Title();
        const QString info = Sentence(20 + Pick(60));
        const QDate entered = QDate(2005, 1, 1).addDays(Pick(6000));
        QStringList genreNames;
        const int genres = 1 + Pick(3);
        for (int g = 0; g < genres; ++g) {
            const int genre = 1 + Pick(23);
            genreNames << QString::fromUtf8(kGenres[genre - 1]);
            if (!run(zanr, {id, genre})) return false;
        }
        for (int a = 0, n = 1 + Pick(3); a < n; ++a)
            if (!run(zvuk, {id, a == 0 ? 58 : 1 + Pick(270), 1 + Pick(4)})) return false;
        for (int t = 0, n = Pick(4); t < n; ++t)
            if (!run(tit, {id, t == 0 ? 58 : 1 + Pick(270)})) return false;
        if (!run(film, {id,
                        mediumId,
                        -1,
                        1,
                        entered.toString(Qt::ISODate),
                        id,
                        name,
                        DataAccess::FoldDiacritics(name),
                        Title(),
                        DataAccess::IndexLetter(name),
                        QStringLiteral("a"),
                        any(typ),
                        1930 + Pick(95),
                        info,
                        info.left(251),
                        People(1 + Pick(2)),
                        genreNames.join(QStringLiteral(", ")),
                        QStringLiteral("česky, anglicky"),
                        QStringLiteral("5.1 česky, 2.0 anglicky"),
                        Any(kCountries),
                        People(2),
                        People(4 + Pick(8)),
                        People(1),
                        People(1),
                        People(1),
                        People(1),
                        People(1),
                        Pick(100),
                        Pick(6),
                        Pick(2),
                        any(edice),
                        any(norma),
                        any(format),
                        any(status),
                        80 + Pick(80),
                        Pick(2),
                        Pick(2),
                        entered.toString(Qt::ISODate),
                        Flags(),
                        1,
                        0}))
            return false;
        if (!run(booklet, {id})) return false;
        // The picture goes in as the program writes one: bytes in the column, or a large object that the
        // column names on PostgreSQL.
        if (!bookletBytes.isEmpty() &&
            !conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                               QStringLiteral("film_id = %1").arg(id), bookletBytes)) {
            out << "booklet of film " << id << ": " << conn.LastError() << Qt::endl;
            return false;
        }
    }
    // The row every catalogue the program makes has: its format and the program that made it.
    const QString infoRow = InfoRow::InsertStatement(
        conn.ProviderName(), QDate::currentDate(),
        {QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("0")}, {},
        QString());
    if (!DataAccess::ExecSql(conn, infoRow)) {
        out << infoRow << ": " << conn.LastError() << Qt::endl;
        return false;
    }
    return conn.Commit();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuMs(const timeval& user, const timeval& system) {
    return (user.tv_sec + system.tv_sec) * 1e3 + (user.tv_usec + system.tv_usec) / 1e3;
}

// The processor time of the calling thread: what a keystroke costs, whatever else the machine runs.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Every thread of the program: a keystroke's searches may run on worker threads.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double OwnCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return CpuMs(u.ru_utime, u.ru_stime);
}

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// One run of a command-line program with its output thrown away: wall time and the processor time it used.
Timing Run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = {}) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!environment.isEmpty()) p.setProcessEnvironment(environment);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    p.waitForFinished(-1);
    Timing r;
    r.wallMs = t.nsecsElapsed() / 1e6;
    getrusage(RUSAGE_CHILDREN, &after);
    r.cpuMs = CpuMs(after.ru_utime, after.ru_stime) - CpuMs(before.ru_utime, before.ru_stime);
    return r;
}

Timing Shell(const QString& shell, const QString& file, const QString& sql) {
    return Run(shell, {file, sql});
}

// The server's own command-line client running the statement, rows streamed (MariaDB) or fetched whole
// (PostgreSQL, as its client does by default), printed unaligned and thrown away. The password goes through
// the environment, not the command line.
Timing Client(const QString& program, const ConnectionParams& params, const QString& sql) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString port = QString::number(params.port);
    if (params.provider == QLatin1String("MySQL")) {
        environment.insert(QStringLiteral("MYSQL_PWD"), params.password);
        return Run(program,
                   {QStringLiteral("--batch"), QStringLiteral("--quick"),
                    QStringLiteral("--skip-column-names"), QStringLiteral("-h"), params.server,
                    QStringLiteral("-P"), port, QStringLiteral("-u"), params.user, QStringLiteral("-e"), sql,
                    params.database},
                   environment);
    }
    environment.insert(QStringLiteral("PGPASSWORD"), params.password);
    return Run(program,
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-h"), params.server, QStringLiteral("-p"), port, QStringLiteral("-U"),
                params.user, QStringLiteral("-d"), params.database, QStringLiteral("-c"), sql},
               environment);
}

long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Types the text into a name edit one character at a time; each keystroke writes the whole expression anew,
// as the film filter does. Returns the times per keystroke in ms, wall and processor.
struct Keys {
    std::vector<double> wall, cpu;
};
Keys Typing(DataSet& set, const QString& typed, const std::function<QString(const QString&)>& make,
            int* lastCount) {
    Keys times;
    for (int i = 1; i <= typed.size(); ++i) {
        const QString expression = make(typed.left(i));
        QElapsedTimer t;
        const double cpu = ThreadCpuMs();
        t.start();
        if (!set.SetFilter(expression)) out << "filter failed: " << set.LastError() << Qt::endl;
        times.wall.push_back(t.nsecsElapsed() / 1e6);
        times.cpu.push_back(ThreadCpuMs() - cpu);
        *lastCount = set.RecordCount();
    }
    return times;
}

// The first keystroke of a condition also prepares what later ones reuse (the case-folded copy of a column,
// the rows of a link table) unless that was prepared while the program was idle, so it is told apart.
void Report(const char* what, const Keys& times, const int& count) {
    auto later = [](const std::vector<double>& v) { return std::vector<double>(v.begin() + 1, v.end()); };
    const std::vector<double> wall = later(times.wall), cpu = later(times.cpu);
    out << QString::asprintf("  %-44s first %6.2f ms; then mean %5.2f ms, max %5.2f ms (%d films at the end)",
                             what, times.wall.front(),
                             std::accumulate(wall.begin(), wall.end(), 0.0) / double(wall.size()),
                             *std::max_element(wall.begin(), wall.end()), count)
        << Qt::endl;
    out << QString::asprintf("  %-44s first %6.2f ms; then max %5.2f ms",
                             "    processor time:", times.cpu.front(),
                             *std::max_element(cpu.begin(), cpu.end()))
        << Qt::endl;
}

// Lets the event loop run as it does between a load and the user's first key: the film list reads its link
// tables then. Returns the processor time that took.
double Idle() {
    const double cpu = ThreadCpuMs();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    return ThreadCpuMs() - cpu;
}

// (d) The quick search of the film list as the user types it: six letters go into the search one by one,
// each re-filtering the list through the search's own handler, right after the list loaded. After a load the
// list makes its searched columns ready on worker threads; the search is typed twice per load: at once (the
// first keystroke waits for that work) and once the work is done (how long that takes is shown), as a user
// who starts typing when the list appears would meet it.
void QuickSearchAfterLoad(DataSet& set) {
    const QString typed = QString::fromUtf8("pelíšk");
    const int loads = 5;
    // Made with the window, before its lists load.
    ListOverview overview(ListFilterTexts::ListKind::Films, &set);
    struct Series {
        std::vector<double> all, first, cpu, cpuAll;
        std::vector<std::vector<double>> byKey;
    } atOnce, afterReady;
    atOnce.byKey.resize(size_t(typed.size()));
    afterReady.byKey.resize(size_t(typed.size()));
    std::vector<double> ready;
    int count = 0;
    auto type = [&](Series& s) {
        for (int i = 1; i <= typed.size(); ++i) {
            QElapsedTimer t;
            const double cpuBefore = ThreadCpuMs(), allBefore = ProcessCpuMs();
            t.start();
            overview.SearchTextChanged(typed.left(i));
            const double ms = t.nsecsElapsed() / 1e6;
            s.cpu.push_back(ThreadCpuMs() - cpuBefore);
            s.cpuAll.push_back(ProcessCpuMs() - allBefore);
            s.all.push_back(ms);
            s.byKey[size_t(i - 1)].push_back(ms);
            if (i == 1) s.first.push_back(ms);
        }
        count = set.RecordCount();
        overview.EndSearch();
    };
    for (int run = 0; run < loads; ++run) {
        for (bool wait : {false, true}) {
            if (!set.Open()) {
                out << "(d) load: " << set.LastError() << Qt::endl;
                return;
            }
            QCoreApplication::processEvents();
            if (wait) {
                QElapsedTimer t;
                t.start();
                set.SetFiltered(false); // changes nothing, but waits for the workers
                ready.push_back(t.nsecsElapsed() / 1e6);
            }
            type(wait ? afterReady : atOnce);
        }
    }
    out << "(d) quick search typed after a load (\"" << typed << "\", " << loads << " loads each, " << count
        << " films at the end)" << Qt::endl;
    auto report = [](const char* what, const Series& s) {
        QString keys;
        for (size_t k = 0; k < s.byKey.size(); ++k)
            keys += QString::asprintf(" %d: %.2f", int(k + 1), Median(s.byKey[k]));
        out << QString::asprintf(
                   "  %-38s per keystroke median %6.2f ms, max %6.2f ms; first keystroke median "
                   "%6.2f ms; processor time of a keystroke: median %6.2f ms",
                   what, Median(s.all), *std::max_element(s.all.begin(), s.all.end()), Median(s.first),
                   Median(s.cpu))
            << Qt::endl
            << "    median by keystroke (ms):" << keys << Qt::endl;
        auto byKey = [&](const std::vector<double>& times) {
            QString keys;
            for (size_t k = 0; k < s.byKey.size(); ++k) {
                std::vector<double> cpu;
                for (size_t i = k; i < times.size(); i += s.byKey.size())
                    cpu.push_back(times[i]);
                keys += QString::asprintf(" %d: %.2f", int(k + 1), Median(cpu));
            }
            return keys;
        };
        out << "    processor time by keystroke (ms):" << byKey(s.cpu) << Qt::endl;
        out << "    the same, all threads (ms):     " << byKey(s.cpuAll) << Qt::endl;
    };
    report("typed as soon as the load returns:", atOnce);
    report("typed once the columns are ready:", afterReady);
    out << QString::asprintf("  the columns are ready %.1f ms (median) after the load returns", Median(ready))
        << Qt::endl;
}

// (f) A letter of the A-Z bar pressed as soon as the film list has loaded (its searched columns are being
// made ready meanwhile), then the next letter.
void LetterAfterLoad(DataSet& set) {
    ListOverview overview(ListFilterTexts::ListKind::Films, &set);
    const int p = int(ListFilterTexts::LetterCaptions().indexOf(QStringLiteral("P")));
    const int k = int(ListFilterTexts::LetterCaptions().indexOf(QStringLiteral("K")));
    std::vector<double> wall, cpu, nextWall, nextCpu;
    for (int run = 0; run < 5; ++run) {
        if (!set.Open()) return;
        QCoreApplication::processEvents();
        for (int letter : {p, k}) {
            QElapsedTimer t;
            const double before = ThreadCpuMs();
            t.start();
            overview.LetterClicked(letter);
            (letter == p ? wall : nextWall).push_back(t.nsecsElapsed() / 1e6);
            (letter == p ? cpu : nextCpu).push_back(ThreadCpuMs() - before);
        }
        overview.AllClicked();
    }
    out << QString::asprintf("(f) A-Z bar after a load: first letter wall %.2f ms, processor %.2f ms; next "
                             "letter wall %.2f ms, processor %.2f ms (medians of 5, %d films shown)",
                             Median(wall), Median(cpu), Median(nextWall), Median(nextCpu), set.RecordCount())
        << Qt::endl;
}

// (e) Link conditions typed as soon as the film list has loaded, before the idle time (in which a list on a
// server reads its link tables; on SQLite the load reads them): the first two keys of each expression, after
// each of several loads, with the processor time of the main thread and of all threads (a key may wait for
// worker threads), and the processor time of those loads.
void LinkKeysBeforeIdle(DataSet& set) {
    const struct {
        const char* what;
        const char* expression; // %1: the name typed so far
    } cases[] = {
        {"two genres", " (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) "},
        {"name and two genres", " nazev like '%%1%'  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) "},
        {"name, audio track and subtitles",
         " nazev like '%%1%'  and  ( (f_zvuk.zvuk_id ='58' and f_zvuk.kanal_id ='2') )  and  ( f_tit.tit_id "
         "='58') "},
        {"genre, audio track and subtitles",
         " (f_zanr.zanr_id =6) and (f_zvuk.zvuk_id ='58') and (f_tit.tit_id ='58' or f_tit.tit_id = 12) "},
    };
    const QString typed = QString::fromUtf8("pe");
    const int loads = 5;
    out << "(e) link conditions typed as soon as the load returns, before the idle time (" << loads
        << " loads each, medians; processor time of the main thread / all threads)" << Qt::endl;
    set.SetFiltered(true);
    std::vector<double> loadCpu;
    for (const auto& c : cases) {
        std::vector<double> cpu[2], all[2];
        for (int run = 0; run < loads; ++run) {
            set.SetFilter(QString()); // else the load itself would filter by the last expression
            const double loadBefore = ProcessCpuMs();
            rusage faultsBefore{};
            getrusage(RUSAGE_SELF, &faultsBefore);
            if (!set.Open()) {
                out << "load: " << set.LastError() << Qt::endl;
                return;
            }
            loadCpu.push_back(ProcessCpuMs() - loadBefore);
            if (qEnvironmentVariableIsSet("BENCH_FAULTS")) {
                rusage faultsAfter{};
                getrusage(RUSAGE_SELF, &faultsAfter);
                out << "  load " << loadCpu.back() << " ms, page faults "
                    << faultsAfter.ru_minflt - faultsBefore.ru_minflt << Qt::endl;
            }
            for (int key = 0; key < 2; ++key) {
                QString expression = QString::fromUtf8(c.expression);
                if (expression.contains(QLatin1String("%1")))
                    expression = expression.arg(typed.left(key + 1));
                const double before = ThreadCpuMs(), allBefore = ProcessCpuMs();
                if (!set.SetFilter(expression)) out << "filter failed: " << set.LastError() << Qt::endl;
                cpu[key].push_back(ThreadCpuMs() - before);
                all[key].push_back(ProcessCpuMs() - allBefore);
            }
            Idle();
        }
        out << QString::asprintf("  %-34s first key %6.2f / %6.2f ms (max %6.2f); second %5.2f / %5.2f ms "
                                 "(%d films)",
                                 c.what, Median(cpu[0]), Median(all[0]),
                                 *std::max_element(all[0].begin(), all[0].end()), Median(cpu[1]),
                                 Median(all[1]), set.RecordCount())
            << Qt::endl;
    }
    out << QString::asprintf("  the loads, link tables included: processor time median %.1f ms",
                             Median(loadCpu))
        << Qt::endl;
    set.SetFilter(QString());
    set.SetFiltered(false);
}

} // namespace

// Every list a database window opens, with the statement it ran.
QStringList WindowStatements(const TFdb& w) {
    QStringList sql = {w.UQkolekce->Sql(), w.UQfilm->Sql(), w.UQmedium->Sql(), w.UQlide->Sql(),
                       w.UQc_zvuk->Sql()};
    for (DataSet* q : w.CodeListQueries)
        sql << q->Sql();
    for (DataSet* q : w.BarcodePartQueries)
        sql << q->Sql();
    sql << w.UQzakaznik->Sql() << w.UQkolekcemedium->Sql() << w.UQmediumfilm->Sql();
    return sql;
}

// (c) A database window opening all its lists on the catalogue, beside the shell running the same statements
// in one run.
void OpenAllLists(const QString& file, const QString& shell) {
    std::vector<double> wall, cpu, shellWall, shellCpu, startWall;
    QStringList statements;
    int films = 0;
    for (int i = 0; i < 5; ++i) {
        // The window with all its parts, as the program makes it: a bare window has no lists.
        std::unique_ptr<TFdb> made(DbWindowAssembly::Make());
        TFdb& window = *made;
        if (!window.UniDatabase->Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file}))
            return;
        const double before = OwnCpuMs();
        QElapsedTimer t;
        t.start();
        if (!window.OpenAllTables(false)) out << "open all lists: a list failed" << Qt::endl;
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(OwnCpuMs() - before);
        statements = WindowStatements(window);
        films = window.UQfilm->RecordCount();
        if (!shell.isEmpty()) {
            const Timing run = Shell(shell, file, statements.join(QStringLiteral(";\n"))),
                         start = Shell(shell, file, QStringLiteral("select 1"));
            shellWall.push_back(run.wallMs - start.wallMs);
            shellCpu.push_back(run.cpuMs - start.cpuMs);
        }
    }
    out << "(c) a database window opens all its lists (" << statements.size() << " statements, " << films
        << " films), " << wall.size() << " runs (medians)" << Qt::endl;
    out << QString::asprintf("  OpenAllTables:                   wall %7.1f ms, processor %7.1f ms",
                             Median(wall), Median(cpu))
        << Qt::endl;
    if (shell.isEmpty()) return;
    out << QString::asprintf("  sqlite3 shell, same statements:  wall %7.1f ms, processor %7.1f ms (start-up "
                             "taken off)",
                             Median(shellWall), Median(shellCpu))
        << Qt::endl;
    out << QString::asprintf("  window / shell:                  wall %.2f, processor %.2f",
                             Median(wall) / Median(shellWall), Median(cpu) / Median(shellCpu))
        << Qt::endl;
}

ConnectionParams ParamsOf(const QString& catalogue) {
    if (catalogue.startsWith(QLatin1String("pg:")))
        return ConnectionParams{QStringLiteral("PostgreSQL"),
                                qEnvironmentVariable("TAVRINO_PG_HOST"),
                                qEnvironmentVariableIntValue("TAVRINO_PG_PORT"),
                                qEnvironmentVariable("TAVRINO_PG_USER"),
                                qEnvironmentVariable("TAVRINO_PG_PASSWORD"),
                                catalogue.mid(3)};
    if (!catalogue.startsWith(QLatin1String("mysql:")))
        return ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, catalogue};
    return ConnectionParams{QStringLiteral("MySQL"),
                            qEnvironmentVariable("TAVRINO_MYSQL_HOST"),
                            qEnvironmentVariableIntValue("TAVRINO_MYSQL_PORT"),
                            qEnvironmentVariable("TAVRINO_MYSQL_USER"),
                            qEnvironmentVariable("TAVRINO_MYSQL_PASSWORD"),
                            catalogue.mid(6)};
}

// Whether the catalogue is there already; a server database is made when missing.
bool Exists(const ConnectionParams& params) {
    if (params.provider == QLatin1String("SQLite")) return QFile::exists(params.database);
    bool exists = false;
    if (params.provider == QLatin1String("PostgreSQL")) {
        for (const QString& database : {QStringLiteral("postgres"), params.database}) {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
            db.setHostName(params.server);
            db.setPort(params.port);
            db.setUserName(params.user);
            db.setPassword(params.password);
            db.setDatabaseName(database);
            db.setConnectOptions(Connection::ConnectOptions(db.driverName()));
            bool there = false;
            if (db.open()) {
                QSqlQuery q(db);
                if (database == QLatin1String("postgres")) {
                    q.exec(
                        QStringLiteral("select 1 from pg_database where datname='%1'").arg(params.database));
                    there = q.next();
                    if (!there)
                        q.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0")
                                   .arg(params.database));
                } else {
                    q.exec(QStringLiteral("select 1 from information_schema.tables where table_name='film'"));
                    exists = q.next();
                }
            }
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
            if (database == QLatin1String("postgres") && !there) break;
        }
        return exists;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench-admin"));
        db.setHostName(params.server);
        db.setPort(params.port);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setConnectOptions(Connection::ConnectOptions(db.driverName()));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1' "
                                  "and table_name='film'")
                       .arg(params.database));
            exists = q.next() && q.value(0).toInt() > 0;
            if (!exists)
                q.exec(QStringLiteral("create database if not exists %1 character set utf8mb4 collate "
                                      "utf8mb4_czech_ci")
                           .arg(params.database));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return exists;
}

// (e) The film cards screen by screen through the whole list, as a user drags the scroll bar: the first paint
// of a screen reads and decodes its booklets, a second paint of it comes from the cache.
void CardScrolling(const ConnectionParams& params) {
    // The window with all its parts, as the program makes it: a bare window has no lists and no catalogue
    // part.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make());
    TFdb& window = *made;
    if (!window.UniDatabase->Open(params) || !window.OpenAllTables(false)) {
        out << "cards: the catalogue does not open" << Qt::endl;
        return;
    }
    window.resize(1600, 1000);
    window.show();
    window.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewCards);
    CardList* cards = window.DBCLfilm;
    // The cards run in columns from left to right.
    QScrollBar* bar = cards->horizontalScrollBar()->maximum() > 0 ? cards->horizontalScrollBar()
                                                                  : cards->verticalScrollBar();
    std::vector<double> first, asked, cached;
    const int screens = 40;
    int pictures = 0;
    for (int i = 0; i < screens; ++i) {
        bar->setValue(int(qint64(bar->maximum()) * i / (screens - 1)));
        QElapsedTimer t;
        t.start();
        cards->viewport()->grab(); // reads the screen's booklets and starts their decoding
        asked.push_back(t.nsecsElapsed() / 1e6);
        pictures += window.Catalogue->BookletPictures->PendingCount();
        window.Catalogue->BookletPictures->WaitForPending();
        cards->viewport()->grab(); // the screen with its pictures
        first.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        cards->viewport()->grab();
        cached.push_back(t.nsecsElapsed() / 1e6);
    }
    out << "(e) film cards, " << screens << " screens of 1600 x 1000 through " << window.UQfilm->RecordCount()
        << " films, " << pictures << " pictures decoded (medians, max)" << Qt::endl;
    out << QString::asprintf("  first paint, pictures read:      %6.1f ms, max %6.1f ms", Median(asked),
                             *std::max_element(asked.begin(), asked.end()))
        << Qt::endl;
    out << QString::asprintf("  first paint with the pictures:   %6.1f ms, max %6.1f ms", Median(first),
                             *std::max_element(first.begin(), first.end()))
        << Qt::endl;
    out << QString::asprintf("  cached screen:                   %6.1f ms, max %6.1f ms", Median(cached),
                             *std::max_element(cached.begin(), cached.end()))
        << Qt::endl;
}

int main(int argc, char** argv) {
    // The database window is a widget; the benchmark draws nothing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // Server reads wait as the program's do: beside a helper thread that makes the call.
    Ui::InstallServerWaitWindow();
    const int films = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    const QString file =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.kvl7"));

    const ConnectionParams params = ParamsOf(file);
    const bool sqlite = params.provider == QLatin1String("SQLite");
    Connection conn;
    const bool existing = Exists(params);
    if ((existing || !sqlite) && !conn.Open(params, true)) {
        out << "open: " << conn.LastError() << Qt::endl;
        return 1;
    }
    QElapsedTimer t;
    if (!existing) {
        if (films <= 0) {
            out << "the number of films must be 1 or more" << Qt::endl;
            return 1;
        }
        // An SQLite catalogue is built beside its place and put there whole, so that a build that fails
        // leaves no half-made catalogue for the next run to use.
        const QString part = file + QStringLiteral(".part");
        if (sqlite) {
            QFile::remove(part);
            ConnectionParams building = params;
            building.database = part;
            if (!conn.Open(building, true)) {
                out << "open: " << conn.LastError() << Qt::endl;
                return 1;
            }
        }
        t.start();
        if (!Build(conn, films)) {
            conn.Close();
            if (sqlite)
                QFile::remove(part);
            else
                out << "the database " << params.database << " holds an unfinished catalogue: drop it before "
                    << "the next run" << Qt::endl;
            return 1;
        }
        if (sqlite) {
            conn.Close();
            if (!QFile::rename(part, file) || !conn.Open(params, true)) {
                out << "cannot put the catalogue in place: " << file << Qt::endl;
                QFile::remove(part);
                return 1;
            }
        }
        out << "built " << films << " films in " << t.elapsed() << " ms: " << file << Qt::endl;
    } else {
        out << "using " << file << Qt::endl;
    }

    if (argc > 3 && qstrcmp(argv[3], "build") == 0) return 0;
    if (argc > 3 && qstrcmp(argv[3], "cards") == 0) {
        CardScrolling(params);
        return 0;
    }
    const QString sql =
        ListSql::MainListStatement(ListSql::FilmSelect(params.provider), ListSql::FilmFrom(), QString());
    DataSet set;
    set.SetConnection(&conn);
    set.SetSql(sql);
    const long rssBefore = RssKb();
    const QString shell = sqlite ? QStandardPaths::findExecutable(QStringLiteral("sqlite3")) : QString();
    const QString client = sqlite ? QString()
                                  : QStandardPaths::findExecutable(params.provider == QLatin1String("MySQL")
                                                                       ? QStringLiteral("mariadb")
                                                                       : QStringLiteral("psql"));
    // For comparison: the rows read through the Qt driver, a value object per cell.
    if (qEnvironmentVariableIsSet("BENCH_QT_DRIVER")) ServerRows::SetEnabled(false);
    // Loads and shell runs take turns, so that both see the same load of the machine.
    std::vector<double> loads, loadsCpu, shellWall, shellCpu, startWall, startCpu;
    long rssAfter = 0;
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 7;
    for (int i = 0; i < runs; ++i) {
        const double cpu = OwnCpuMs();
        rusage faultsBefore{};
        getrusage(RUSAGE_SELF, &faultsBefore);
        t.start();
        if (!set.Open()) {
            out << "load: " << set.LastError() << Qt::endl;
            return 1;
        }
        loads.push_back(t.nsecsElapsed() / 1e6);
        loadsCpu.push_back(OwnCpuMs() - cpu);
        rusage faultsAfter{};
        getrusage(RUSAGE_SELF, &faultsAfter);
        if (qEnvironmentVariableIsSet("BENCH_FAULTS"))
            out << "  load " << i << ": " << loads.back() << " ms, page faults "
                << faultsAfter.ru_minflt - faultsBefore.ru_minflt << Qt::endl;
        if (i == 0) rssAfter = RssKb();
        if (!client.isEmpty() || !shell.isEmpty()) {
            // The server's client or the sqlite3 shell on the same statement, its start-up timed apart.
            auto other = [&](const QString& statement) {
                return client.isEmpty() ? Shell(shell, file, statement) : Client(client, params, statement);
            };
            const Timing run = other(sql), start = other(QStringLiteral("select 1"));
            shellWall.push_back(run.wallMs);
            shellCpu.push_back(run.cpuMs);
            startWall.push_back(start.wallMs);
            startCpu.push_back(start.cpuMs);
        }
    }
    if (argc > 3 && qstrcmp(argv[3], "prepare") == 0) {
        // The film list's load with and without its searched columns gathered as they load, alternated, and
        // what making those columns ready costs after each (one thread, processor time).
        const QStringList searched = ListFilterTexts::SearchColumns(ListFilterTexts::ListKind::Films);
        std::vector<double> load[2], ready[2];
        for (int i = 0; i < 7; ++i) {
            for (int gather = 0; gather < 2; ++gather) {
                Table table;
                if (gather) table.searched = searched;
                QString error;
                double cpu = ThreadCpuMs();
                if (!LoadTable(&conn, sql, &table, &error)) {
                    out << "load: " << error << Qt::endl;
                    return 1;
                }
                load[gather].push_back(ThreadCpuMs() - cpu);
                cpu = ThreadCpuMs();
                for (const QString& name : searched) {
                    const int f = table.FieldIndex(name);
                    if (f < 0) continue;
                    table.columns[size_t(f)].BuildFolded();
                    table.columns[size_t(f)].BuildFoldedSpans();
                }
                ready[gather].push_back(ThreadCpuMs() - cpu);
            }
        }
        for (int gather = 0; gather < 2; ++gather)
            out << QString::asprintf(
                       "%-28s load processor time median %6.1f ms (min %6.1f); searched "
                       "columns made ready %6.2f ms (min %6.2f)",
                       gather ? "searched columns gathered:" : "plain load:", Median(load[gather]),
                       *std::min_element(load[gather].begin(), load[gather].end()), Median(ready[gather]),
                       *std::min_element(ready[gather].begin(), ready[gather].end()))
                << Qt::endl;
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "follow") == 0) {
        // What follows a searched text (made between keys) against the next key's search without it, per
        // searched column of the film list: "p", "pe" and "pel" each typed on by one letter (one thread,
        // processor time, medians of 5).
        const QStringList searched = ListFilterTexts::SearchColumns(ListFilterTexts::ListKind::Films);
        Table table;
        table.searched = searched;
        QString error;
        if (!LoadTable(&conn, sql, &table, &error)) {
            out << "load: " << error << Qt::endl;
            return 1;
        }
        const auto contains = [](const QString& text) {
            return RowConditions::LikePattern(QLatin1Char('%') + text + QLatin1Char('%'), QLatin1Char('\\'));
        };
        const auto search = [&](const Column& c, const QString& text) {
            RowConditions::ContainsPred pred(&c, contains(text), false);
            const double cpu = ThreadCpuMs();
            pred.Run();
            return ThreadCpuMs() - cpu;
        };
        const std::atomic<bool> never{false};
        for (const QString& text : {QStringLiteral("p"), QStringLiteral("pe"), QStringLiteral("pel")}) {
            const QString next = QStringLiteral("peli").left(text.size() + 1);
            double sumFollow = 0, sumWithout = 0, sumWith = 0;
            out << "after \"" << text << "\", the next key \"" << next << "\"" << Qt::endl;
            // Which of them the program follows after this text.
            std::vector<const Column*> columns;
            for (const QString& name : searched)
                if (const int f = table.FieldIndex(name); f >= 0) {
                    columns.push_back(&table.columns[size_t(f)]);
                    search(*columns.back(), text);
                }
            const std::vector<const Column*> followed = RowConditions::ColumnsToFollow(columns);
            for (const QString& name : searched) {
                const int f = table.FieldIndex(name);
                if (f < 0) continue;
                const Column& c = table.columns[size_t(f)];
                std::vector<double> follow, without, with;
                size_t held = 0;
                const bool made = std::find(followed.begin(), followed.end(), &c) != followed.end();
                for (int run = 0; run < 5; ++run) {
                    search(c, text);
                    held = RowConditions::RowsSet(c.lastContainsRows);
                    c.followOf.clear();
                    without.push_back(search(c, next));
                    search(c, text);
                    const double cpu = ThreadCpuMs();
                    RowConditions::BuildFollow(c, never);
                    follow.push_back(ThreadCpuMs() - cpu);
                    with.push_back(search(c, next));
                }
                out << QString::asprintf("  %-16s held %7zu of %d, %6.1f MB: follow %6.2f ms%s, next key "
                                         "without it %6.2f ms, with it %6.2f ms",
                                         qPrintable(name), held, c.Rows(), double(c.foldedBytes) / 1e6,
                                         Median(follow), made ? "" : " (not made)", Median(without),
                                         Median(with))
                    << Qt::endl;
                sumFollow += Median(follow);
                sumWithout += Median(without);
                sumWith += Median(with);
            }
            out << QString::asprintf(
                       "  all columns: follow %.2f ms, next key without it %.2f ms, with it %.2f ms",
                       sumFollow, sumWithout, sumWith)
                << Qt::endl;
        }
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "keys") == 0) { // the quick search typed again and again on one load
        ListOverview overview(ListFilterTexts::ListKind::Films, &set);
        // BENCH_THREADS=1 searches on one worker thread: what a key costs in all.
        if (qEnvironmentVariableIsSet("BENCH_THREADS"))
            QThreadPool::globalInstance()->setMaxThreadCount(qEnvironmentVariableIntValue("BENCH_THREADS"));
        if (!set.Open()) return 1;
        set.SetFiltered(false);
        const QString typed = QString::fromUtf8("pelíšk");
        std::vector<std::vector<double>> byKey(size_t(typed.size())), cpuByKey(size_t(typed.size()));
        const bool reload = qEnvironmentVariableIsSet("BENCH_RELOAD");
        for (int run = 0; run < (reload ? 20 : 200); ++run) {
            if (reload) {
                if (!set.Open()) return 1;
                set.SetFiltered(false);
            }
            for (int i = 1; i <= typed.size(); ++i) {
                QElapsedTimer k;
                const double cpu = ProcessCpuMs();
                k.start();
                overview.SearchTextChanged(typed.left(i));
                byKey[size_t(i - 1)].push_back(k.nsecsElapsed() / 1e6);
                cpuByKey[size_t(i - 1)].push_back(ProcessCpuMs() - cpu);
            }
            overview.EndSearch();
        }
        for (size_t i = 0; i < byKey.size(); ++i)
            out << "key " << i + 1 << ": median " << Median(byKey[i]) << " ms, processor time (all threads) "
                << Median(cpuByKey[i]) << " ms" << Qt::endl;
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "search") == 0) { // for profiling the quick search alone
        QuickSearchAfterLoad(set);
        LetterAfterLoad(set);
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "links") == 0) { // for profiling link conditions before the idle time
        ListOverview overview(ListFilterTexts::ListKind::Films, &set);
        FilmFilter filmFilter(&overview, {});
        LinkKeysBeforeIdle(set);
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "sort") == 0) { // the saved order of a list just loaded, as at start
        std::vector<double> sorts;
        for (int i = 0; i < 7; ++i) {
            set.SetIndexFieldNames(QStringLiteral("id asc;"));
            if (!set.Open()) return 1;
            const double cpu = OwnCpuMs();
            set.SetIndexFieldNames(QStringLiteral("nazev asc;"));
            sorts.push_back(OwnCpuMs() - cpu);
        }
        out << "sort \"nazev asc;\" after a load, processor time: median " << Median(sorts) << " ms;";
        for (double s : sorts)
            out << " " << s;
        out << Qt::endl;
        return 0;
    }
    if (argc > 3 && qstrcmp(argv[3], "load") == 0) { // for profiling the load alone
        QFile smaps(QStringLiteral("/proc/self/smaps_rollup"));
        smaps.open(QIODevice::ReadOnly);
        for (const QByteArray& line : smaps.readAll().split('\n'))
            if (line.startsWith("AnonHugePages") || line.startsWith("Rss")) out << line << Qt::endl;
        out << "memory of the loaded list: " << (rssAfter - rssBefore) / 1024 << " MB" << Qt::endl;
        out << "load: median " << Median(loads) << " ms;";
        for (double l : loads)
            out << " " << l;
        out << Qt::endl;
        out << "load processor time: median " << Median(loadsCpu) << " ms;";
        for (double l : loadsCpu)
            out << " " << l;
        out << Qt::endl;
        if (!client.isEmpty()) {
            const double cpu = Median(shellCpu) - Median(startCpu);
            out << QFileInfo(client).fileName() << ", same statement: processor " << cpu << " ms (start-up "
                << Median(startCpu) << " ms taken off), wall " << Median(shellWall) - Median(startWall)
                << " ms; load / client processor " << QString::number(Median(loadsCpu) / cpu, 'f', 2)
                << Qt::endl;
        }
        // The searched columns as the database window names them, made ready as after a load; then the
        // list is read again with them in place, as a refresh of the window does.
        const long rssList = RssKb();
        ListOverview overview(ListFilterTexts::ListKind::Films, &set);
        FilmFilter filmFilter(&overview, {});
        set.SetFiltered(false); // waits until those columns are ready
        const long rssPrepared = RssKb();
        out << "memory of the search preparation: " << (rssPrepared - rssList) / 1024 << " MB ("
            << QString::number(double(rssPrepared - rssList) / double(std::max(1L, rssAfter - rssBefore)),
                               'f', 2)
            << "x the list's)" << Qt::endl;
        t.start();
        set.Refresh();
        out << "refresh with the preparation in place: " << t.nsecsElapsed() / 1e6 << " ms" << Qt::endl;
        out << "peak resident memory: " << PeakKb() / 1024 << " MB" << Qt::endl;
        return 0;
    }
    out << "(a) load of the film list: " << set.RecordCount() << " rows, " << set.FieldCount() << " fields, "
        << loads.size() << " runs each (medians)" << Qt::endl;
    out << QString::asprintf(
               "  data set Open():                 wall %7.1f ms, processor %7.1f ms (the first: %.1f / "
               "%.1f ms)",
               Median(loads), Median(loadsCpu), loads.front(), loadsCpu.front())
        << Qt::endl;
    if (!client.isEmpty()) {
        const double wall = Median(shellWall) - Median(startWall), cpu = Median(shellCpu) - Median(startCpu);
        out << QString::asprintf(
                   "  %-32s wall %7.1f ms, processor %7.1f ms (start-up taken off)",
                   qPrintable(QFileInfo(client).fileName() + QStringLiteral(", same statement:")), wall, cpu)
            << Qt::endl;
        out << QString::asprintf("  data set / client:               processor %.2f", Median(loadsCpu) / cpu)
            << Qt::endl;
    } else if (shell.isEmpty()) {
        out << "  sqlite3 shell not found" << Qt::endl;
    } else {
        const double wall = Median(shellWall) - Median(startWall), cpu = Median(shellCpu) - Median(startCpu);
        out << QString::asprintf(
                   "  sqlite3 shell, same statement:   wall %7.1f ms, processor %7.1f ms (start-up of "
                   "the shell, %.1f ms wall, taken off)",
                   wall, cpu, Median(startWall))
            << Qt::endl;
        out << QString::asprintf("  data set / shell:                wall %.2f, processor %.2f",
                                 Median(loads) / wall, Median(loadsCpu) / cpu)
            << Qt::endl;
    }
    out << "  resident memory after the first load: " << (rssAfter - rssBefore) / 1024 << " MB more"
        << Qt::endl;

    // As in the database window, whose film filter and quick search name the columns they search.
    ListOverview overview(ListFilterTexts::ListKind::Films, &set);
    FilmFilter filmFilter(&overview, {});
    set.SetFiltered(false); // waits until those columns are ready
    out << "(b) filtering again per keystroke (" << set.RecordCount() << " loaded films)" << Qt::endl;
    out << QString::asprintf("  the idle time after the load took %.1f ms of processor time", Idle())
        << Qt::endl;
    set.SetFiltered(true);
    int count = 0;
    const QString typed = QString::fromUtf8("pelíšky");
    Report("flags, name and year",
           Typing(
               set, typed,
               [](const QString& name) {
                   return QStringLiteral(" vlajecky like '1_______' and  nazev like '%") + name +
                          QStringLiteral("%'  and  rok like '%19%' ");
               },
               &count),
           count);
    Report("name and two genres",
           Typing(
               set, typed,
               [](const QString& name) {
                   return QStringLiteral(" nazev like '%") + name +
                          QStringLiteral("%'  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ");
               },
               &count),
           count);
    Report("two genres alone",
           Typing(
               set, typed,
               [](const QString&) { return QStringLiteral(" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) "); },
               &count),
           count);
    Report("name, audio track and subtitles",
           Typing(
               set, typed,
               [](const QString& name) {
                   return QStringLiteral(" nazev like '%") + name +
                          QStringLiteral("%'  and  ( (f_zvuk.zvuk_id ='58' and f_zvuk.kanal_id ='2') )  and  "
                                         "( f_tit.tit_id ='58') ");
               },
               &count),
           count);
    // A key typed before the idle time after a load came: the condition reads its link table itself.
    set.SetFilter(QString());
    if (!set.Open()) out << "load: " << set.LastError() << Qt::endl;
    Report("two genres, typed as soon as the load returns",
           Typing(
               set, typed,
               [](const QString&) { return QStringLiteral(" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) "); },
               &count),
           count);
    Idle();
    LinkKeysBeforeIdle(set);
    set.SetFiltered(true);
    // A film read back after a save, the program idle for a moment, then a genre condition typed.
    set.SetFilter(QString());
    set.SetRefreshSql(ListSql::RefreshStatement(ListSql::FilmSelect(params.provider), ListSql::FilmFrom(),
                                                QString::fromLatin1(ListSql::FilmRefreshKey)));
    set.RefreshRow(set.RowValue(0, set.FieldIndex(QStringLiteral("id"))).toLongLong());
    Idle();
    Report("two genres, after a film was read back",
           Typing(
               set, typed,
               [](const QString&) { return QStringLiteral(" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) "); },
               &count),
           count);
    const char* quick[] = {"nazev",         "d_nazev",      "original_nazev", "rezie",        "zeme",
                           "kolekce_nazev", "kolekce_tema", "vinfo",          "svinfo",       "namet",
                           "scenar",        "kamera",       "hudba",          "zvuk",         "zanr",
                           "zvuky",         "titulky",      "v_text1",        "v_text2",      "v_text3",
                           "v_text4",       "umisteni",     "edice",          "norma_obrazu", "format_obrazu",
                           "status",        "carovy_kod",   "herci",          "hlavni_role"};
    Report("quick search, 29 columns (informative)",
           Typing(
               set, typed,
               [&](const QString& text) {
                   QStringList parts;
                   for (const char* c : quick)
                       parts << QString::fromLatin1(c) + QStringLiteral(" like '%") + text +
                                    QStringLiteral("%'");
                   return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
               },
               &count),
           count);
    set.SetFiltered(false);
    QuickSearchAfterLoad(set);
    LetterAfterLoad(set);
    for (const char* sort : {"nazev ASC;", " n asc,nazev asc, rok desc", "cislo DESC;"}) {
        t.start();
        set.SetIndexFieldNames(QString::fromLatin1(sort));
        out << QString::asprintf("  sort \"%s\": %.1f ms", sort, t.nsecsElapsed() / 1e6) << Qt::endl;
    }
    if (sqlite) OpenAllLists(file, shell);
    return 0;
}
