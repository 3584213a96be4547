// Benchmark of restoring a server catalogue from its own backup along the whole path of the backup dialog's
// "Obnovit": the catalogue of bench_dataset (made by it on first use, in the database
// "bench_restore_<films>", "bench_restore_<films>_<kb>kb" when BENCH_BOOKLET_KB gives every film a booklet
// picture of that size), backed up into an archive, then three sides, each bringing the catalogue back:
//   the server's own client applying the archive's dump (mariadb < dump.sql, psql -1 -f dump.sql),
//   the server's fastest form of the same rows (MariaDB: the tables as mariadb-dump --tab makes them, filled
//   by LOAD DATA INFILE; PostgreSQL: pg_dump's script, COPY with the keys and indexes made after), and
//   the dialog's path on the same archive: Backup::CheckArchive, UnpackedArchive::Unpack with FindDump,
//   Backup::RestoreTables (what it does before it runs the dump, the run, the check: told apart by the titles
//   it shows) and UnpackedArchive::Place,
// each with its wall time, processor time (all threads) and peak resident memory. A phase's peak counts from
// what is resident when it starts: the heap keeps what earlier phases freed, as it does in the program, which
// never trims it. The catalogue's tables are summed by the server itself as built, and again after each
// side, the same way each time (CHECKSUM TABLE on MariaDB; on PostgreSQL an md5 of each table's rows in
// order, a picture by the md5 of its large object's bytes); before each side a row of every table that has
// one is deleted, so that a side which wrote nothing, or left a table out, is told apart from one that
// brought the catalogue back: the benchmark says for each side whether its tables equal those as built.
// The sides run in rounds, each with a number of busy loops beside it (BENCH_BUSY, "0,16" by default: idle,
// then with 16 processes that keep a processor busy each); the end prints the rounds side by side, the
// restore's wall time over the client's and over the fastest form's.
// The load average is printed at the start and the end, and at each round. Server waits go beside a helper
// thread, as in the program.
// Usage: [BENCH_BUSY=0,16] bench_restore [films] [mysql|pg|both]   (defaults 50000, both); the servers are
// those the test variables TAVRINO_MYSQL_* and TAVRINO_PG_* name (tools/servers.sh). BENCH_ONLY_RESTORE=1
// runs the restore's side alone.
#include "BenchFigures.h"
#include "backup/BackupArchive.h"
#include "db/DbwindowData.h"
#include "platform/Heap.h"
#include "platform/db/Connection.h"
#include "platform/ui/WaitWindow.h"
#include "platform/zip/ZipWrite.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
QTextStream out(stdout);

qint64 StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Starts counting the peak resident memory anew from what is resident now. The heap is left as it is: the
// program never gives its free memory back between the steps of a restore either.
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Figures {
    QString what;
    double wallMs = 0;
    double cpuMs = 0;
    qint64 peakKb = 0;
};

// A phase: from Start() to Stop(), with the peak counted within it.
class Phase {
public:
    void Start() {
        ResetPeak();
        wall_.start();
        cpu_ = BenchFigures::ProcessorMs();
    }
    Figures Stop(const QString& what) const {
        return {what, double(wall_.nsecsElapsed()) / 1e6, BenchFigures::ProcessorMs() - cpu_,
                StatusKb("VmHWM:")};
    }

private:
    QElapsedTimer wall_;
    double cpu_ = 0;
};

void Print(const Figures& f) {
    out << QString::asprintf("  %-28s wall %9.1f s  processor %9.1f s  peak %7lld MB", qPrintable(f.what),
                             f.wallMs / 1000, f.cpuMs / 1000, f.peakKb / 1024)
        << Qt::endl;
}

// A program run with its input from a file and its output thrown away, timed with its own peak memory. It
// runs under /usr/bin/time, which tells the program's own figures: a process started from this one would
// count this one's peak as its own (the kernel keeps the larger of the two across the exec).
Figures Spawn(const QString& what, const QStringList& arguments, const QString& input,
              const QStringList& environment, const QString& timeFile, bool* ok) {
    std::vector<QByteArray> args, env;
    for (const QString& a : QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                        QStringLiteral("%U %S %M"), QStringLiteral("-o"), timeFile} +
                                arguments)
        args.push_back(a.toLocal8Bit());
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const QString& e : environment)
        env.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!input.isEmpty())
        posix_spawn_file_actions_addopen(&files, 0, QFile::encodeName(input).constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    Figures f{what};
    *ok = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!*ok) return f;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    f.wallMs = double(wall.nsecsElapsed()) / 1e6;
    QFile times(timeFile);
    const QList<QByteArray> told = times.open(QIODevice::ReadOnly)
                                       ? times.readAll().trimmed().split('\n').last().split(' ')
                                       : QList<QByteArray>();
    if (told.size() == 3) {
        f.cpuMs = (told[0].toDouble() + told[1].toDouble()) * 1e3;
        f.peakKb = told[2].toLongLong();
    }
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

ConnectionParams ParamsOf(const QString& provider, const QString& database) {
    const char* prefix = provider == QLatin1String("MySQL") ? "TAVRINO_MYSQL_" : "TAVRINO_PG_";
    auto var = [prefix](const char* name) {
        return qEnvironmentVariable((QByteArray(prefix) + name).constData());
    };
    return ConnectionParams{provider,    var("HOST"),     var("PORT").toInt(),
                            var("USER"), var("PASSWORD"), database};
}

// The server's own client applying the dump; the password goes through the environment.
Figures Client(const ConnectionParams& p, const QString& dump, bool* ok) {
    const QString port = QString::number(p.port);
    const QString times = dump + QStringLiteral(".time");
    if (p.provider == QLatin1String("MySQL"))
        return Spawn(QStringLiteral("mariadb < dump.sql"),
                     {QStringLiteral("mariadb"), QStringLiteral("--no-defaults"), QStringLiteral("-h"),
                      p.server, QStringLiteral("-P"), port, QStringLiteral("-u"), p.user, p.database},
                     dump, {QStringLiteral("MYSQL_PWD=") + p.password}, times, ok);
    return Spawn(QStringLiteral("psql -1 -f dump.sql"),
                 {QStringLiteral("psql"), QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"),
                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), p.server,
                  QStringLiteral("-p"), port, QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database,
                  QStringLiteral("-f"), dump},
                 {}, {QStringLiteral("PGPASSWORD=") + p.password}, times, ok);
}

// Each table of the catalogue's database with its sum as the server makes it; false with *error when the
// server could not make one. On PostgreSQL a picture column names a large object whose number a restore
// chooses anew: the sum takes the md5 of the object's bytes in its place.
bool TableSums(const ConnectionParams& params, QMap<QString, QString>* sums, QString* error) {
    Connection conn;
    if (!conn.Open(params)) {
        *error = conn.LastError();
        return false;
    }
    sums->clear();
    bool ok = false;
    QStringList tables;
    {
        QSqlQuery q = conn.Select(
            conn.IsMySQL() ? QStringLiteral("select table_name from information_schema.tables where "
                                            "table_schema = database() and table_type = 'BASE TABLE'")
                           : QStringLiteral("select table_name from information_schema.tables where "
                                            "table_schema = current_schema() and table_type = 'BASE TABLE'"),
            &ok);
        while (ok && q.next())
            tables << q.value(0).toString();
    }
    if (!ok || tables.isEmpty()) {
        *error = ok ? QStringLiteral("no tables") : conn.LastError();
        return false;
    }
    for (const QString& table : tables) {
        QString sql;
        if (conn.IsMySQL()) {
            sql = QStringLiteral("checksum table `%1` extended").arg(table);
        } else {
            QStringList row;
            QSqlQuery q =
                conn.Select(QStringLiteral("select column_name, data_type from information_schema.columns "
                                           "where table_schema = current_schema() and table_name = '%1' "
                                           "order by ordinal_position")
                                .arg(table),
                            &ok);
            while (ok && q.next()) {
                const QString column = QLatin1Char('"') + q.value(0).toString() + QLatin1Char('"');
                row << (q.value(1).toString() == QLatin1String("oid")
                            ? QStringLiteral("md5(lo_get(%1))").arg(column)
                            : column);
            }
            if (!ok) break;
            const QString rowText = QStringLiteral("row(%1)::text").arg(row.join(QLatin1Char(',')));
            sql =
                QStringLiteral("select count(*) || ' ' || coalesce(md5(string_agg(%1, chr(10) order by %1)), "
                               "'') from \"%2\"")
                    .arg(rowText, table);
        }
        QSqlQuery q = conn.Select(sql, &ok);
        if (!ok || !q.next()) {
            ok = false;
            break;
        }
        sums->insert(table, q.value(q.record().count() - 1).toString());
    }
    if (!ok) *error = conn.LastError();
    return ok;
}

// Whether the two sums of the tables are equal; the tables that differ where not.
QString Compared(const QMap<QString, QString>& built, const QMap<QString, QString>& after) {
    QStringList differ;
    for (auto it = built.begin(); it != built.end(); ++it)
        if (after.value(it.key(), QStringLiteral("<missing>")) != it.value()) differ << it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!built.contains(it.key())) differ << it.key();
    if (differ.isEmpty()) return QStringLiteral("equal (%1 tables)").arg(built.size());
    return QStringLiteral("DIFFERENT in %1 of %2 tables: %3")
        .arg(differ.size())
        .arg(built.size())
        .arg(differ.join(QStringLiteral(", ")));
}

// Deletes one row of each of the catalogue's tables that has one, then tells how many tables no longer
// equal those as built; false with *error when a table could not be changed or summed.
bool ChangeTables(const ConnectionParams& params, const QMap<QString, QString>& built, int* changed,
                  QString* error) {
    Connection conn;
    if (!conn.Open(params)) {
        *error = conn.LastError();
        return false;
    }
    for (auto it = built.begin(); it != built.end(); ++it) {
        const QString sql =
            conn.IsMySQL()
                ? QStringLiteral("delete from `%1` limit 1").arg(it.key())
                : QStringLiteral("delete from \"%1\" where ctid = (select ctid from \"%1\" limit 1)")
                      .arg(it.key());
        if (!conn.Exec(sql)) {
            *error = it.key() + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    }
    conn.Close();
    QMap<QString, QString> now;
    if (!TableSums(params, &now, error)) return false;
    *changed = 0;
    for (auto it = built.begin(); it != built.end(); ++it)
        if (now.value(it.key()) != it.value()) ++*changed;
    return true;
}

// Processes that each keep a processor busy, beside a round of the sides: the machine of a user who has other
// work running. They end with the object.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        char sh[] = "/bin/sh", c[] = "-c", loop[] = "while :; do :; done";
        char* argv[] = {sh, c, loop, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) == 0) pids_.push_back(pid);
        }
    }
    ~BusyLoops() {
        for (pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

// Runs a program with its output thrown away; false with its error output in *error when it failed.
bool RunTool(const QString& program, const QStringList& arguments, const QString& passwordVariable,
             const QString& password, QString* error) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(passwordVariable, password);
    tool.setProcessEnvironment(env);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAllStandardError());
    return false;
}

// The server's fastest form of the catalogue's rows, made from the tables as built, as a script for the
// server's own client (in *script):
//   MariaDB: each table made as mariadb-dump --tab writes it, then filled by LOAD DATA INFILE from the rows
//   the server wrote out (the server reads them itself, no client in between);
//   PostgreSQL: pg_dump's plain script, which fills each table by COPY and makes its keys and indexes after
//   the rows, its large objects with them.
bool FastestForm(const ConnectionParams& p, const QStringList& tables, const QString& folder, QString* script,
                 QString* error) {
    QDir().mkpath(folder);
    const QString port = QString::number(p.port);
    *script = QDir(folder).filePath(QStringLiteral("fastest.sql"));
    if (p.provider != QLatin1String("MySQL"))
        return RunTool(QStringLiteral("pg_dump"),
                       {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                        QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("-h"),
                        p.server, QStringLiteral("-p"), port, QStringLiteral("-U"), p.user,
                        QStringLiteral("-d"), p.database, QStringLiteral("-f"), *script},
                       QStringLiteral("PGPASSWORD"), p.password, error);
    // The server writes the rows' files itself.
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    if (!RunTool(QStringLiteral("mariadb-dump"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--host=") + p.server,
                  QStringLiteral("--port=") + port, QStringLiteral("--protocol=TCP"),
                  QStringLiteral("--user=") + p.user, QStringLiteral("--tab=") + folder, p.database},
                 QStringLiteral("MYSQL_PWD"), p.password, error))
        return false;
    QFile out(*script);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    out.write("SET foreign_key_checks = 0;\n");
    for (const QString& table : tables) {
        QFile made(QDir(folder).filePath(table + QStringLiteral(".sql")));
        if (!made.open(QIODevice::ReadOnly)) {
            *error = made.fileName() + QStringLiteral(": ") + made.errorString();
            return false;
        }
        out.write(made.readAll());
        out.write(QStringLiteral("\nLOAD DATA INFILE '%1' INTO TABLE `%2` CHARACTER SET utf8mb4;\n")
                      .arg(QDir(folder).filePath(table + QStringLiteral(".txt")), table)
                      .toUtf8());
    }
    return true;
}

// One side's figures and whether its tables equal those as built afterwards.
struct Side {
    Figures figures;
    bool equal = false;
    bool ran = false;
};

// The three sides of one round, and the restore's run alone.
struct Round {
    int busy = 0;
    Side client, fastest, restore;
    Figures run{QStringLiteral("restore: run")};
    // Every side that ran brought the catalogue back as built.
    bool Equal() const {
        for (const Side* s : {&client, &fastest, &restore})
            if (s->ran && !s->equal) return false;
        return true;
    }
};

bool Bench(const QString& provider, int films, const QTemporaryDir& dir, const QList<int>& loads,
           QList<Round>* rounds) {
    const int bookletKb = qEnvironmentVariableIntValue("BENCH_BOOKLET_KB");
    const QString database = QStringLiteral("bench_restore_%1").arg(films) +
                             (bookletKb > 0 ? QStringLiteral("_%1kb").arg(bookletKb) : QString());
    const ConnectionParams params = ParamsOf(provider, database);
    out << provider << ", " << films << " films"
        << (bookletKb > 0 ? QStringLiteral(", a booklet of %1 KB each").arg(bookletKb) : QString())
        << " (database " << database << " on " << Connection::ServerName(params) << ")" << Qt::endl;
    if (params.server.isEmpty()) {
        out << "  no server: start one with tools/servers.sh and source its env" << Qt::endl;
        return false;
    }
    // bench_dataset makes the catalogue when it is missing.
    QProcess build;
    build.setProcessChannelMode(QProcess::ForwardedChannels);
    build.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_dataset"),
        {QString::number(films),
         (provider == QLatin1String("MySQL") ? QStringLiteral("mysql:") : QStringLiteral("pg:")) + database,
         QStringLiteral("build")});
    if (!build.waitForFinished(-1) || build.exitCode() != 0) {
        out << "  bench_dataset failed" << Qt::endl;
        return false;
    }

    Connection conn;
    if (!conn.Open(params)) {
        out << "  open: " << conn.LastError() << Qt::endl;
        return false;
    }
    // The dialog restores into the folder of the catalogue's pictures; the backup writes its dump in the
    // temporary folder.
    const QString work = dir.filePath(provider);
    TDbConfig config;
    config.Database = database;
    config.PictureBase = work + QStringLiteral("/server/filmy");
    const QString target = work + QStringLiteral("/server");
    const QString tempFolder = work + QStringLiteral("/temp");
    for (const QString& folder : {target, tempFolder})
        QDir().mkpath(folder);
    Backup::DatabaseParts parts;
    parts.covers = parts.prints = parts.gallery = false;
    // BENCH_KEEP_ARCHIVE=folder: the backup is made once and kept there; later runs restore it again (the
    // catalogue must not have changed in between).
    const QString keptArchive = qEnvironmentVariable("BENCH_KEEP_ARCHIVE");
    const QString archive =
        keptArchive.isEmpty()
            ? work + QStringLiteral("/backup.zip")
            : QDir(keptArchive).filePath(database + QLatin1Char('-') + provider + QStringLiteral(".zip"));
    QString error;
    Phase phase;
    phase.Start();
    if ((keptArchive.isEmpty() || !QFileInfo::exists(archive)) &&
        !Backup::BuildDatabaseArchive(conn, config, parts, archive, tempFolder, QString(), {}, &error)) {
        out << "  backup: " << error << Qt::endl;
        return false;
    }
    const Figures backup = phase.Stop(QStringLiteral("backup (archive)"));
    // BENCH_DUMP_TOOL=1 (MySQL): the archive holds what mariadb-dump writes with its default options (many
    // rows an INSERT) in place of the program's own dump.
    QString archiveUsed = archive;
    if (provider == QLatin1String("MySQL") && qEnvironmentVariableIntValue("BENCH_DUMP_TOOL") > 0) {
        const QString toolFolder = work + QStringLiteral("/tool");
        const QString toolDump = QDir(toolFolder).filePath(Backup::DumpEntryName(config));
        QDir().mkpath(QFileInfo(toolDump).absolutePath());
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), params.password);
        tool.setProcessEnvironment(env);
        tool.setStandardOutputFile(toolDump);
        tool.start(QStringLiteral("mariadb-dump"),
                   {QStringLiteral("--no-defaults"), QStringLiteral("--host=") + params.server,
                    QStringLiteral("--port=") + QString::number(params.port),
                    QStringLiteral("--protocol=TCP"), QStringLiteral("--user=") + params.user, database});
        archiveUsed = work + QStringLiteral("/tool.zip");
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0 ||
            !WriteZip(archiveUsed, {{toolDump, Backup::DumpEntryName(config)}}, {}, &error)) {
            out << "  mariadb-dump: " << tool.readAllStandardError() << error << Qt::endl;
            return false;
        }
        QFile::remove(toolDump);
        out << "  the archive holds mariadb-dump's dump" << Qt::endl;
    }
    const QString forClient = work + QStringLiteral("/client");
    if (!Backup::Unpack(archiveUsed, forClient, {}, &error)) {
        out << "  unpack: " << error << Qt::endl;
        return false;
    }
    const QString dump = QDir(forClient).filePath(Backup::DumpEntryName(config));
    out << QString::asprintf("  dump %.1f MB, archive %.1f MB",
                             double(QFileInfo(dump).size()) / (1024 * 1024),
                             double(QFileInfo(archiveUsed).size()) / (1024 * 1024))
        << Qt::endl;
    Print(backup);
    // BENCH_KEEP_DUMP=folder: a copy of the dump stays there, for trying it with the clients by hand.
    if (const QString keep = qEnvironmentVariable("BENCH_KEEP_DUMP"); !keep.isEmpty()) {
        const QString copy =
            QDir(keep).filePath(database + QLatin1Char('-') + provider + QStringLiteral(".sql"));
        QFile::remove(copy);
        QFile::copy(dump, copy);
    }

    // The tables as built, which each side must bring back; each side begins with them changed.
    QMap<QString, QString> built;
    if (!TableSums(params, &built, &error)) {
        out << "  the tables as built could not be summed: " << error << Qt::endl;
        return false;
    }
    QString fastestScript;
    if (!FastestForm(params, built.keys(), work + QStringLiteral("/fastest"), &fastestScript, &error)) {
        out << "  the fastest form could not be made: " << error << Qt::endl;
        return false;
    }
    // Changes the tables, lets a side bring them back and tells whether it did.
    auto side = [&](const QString& name, const std::function<Figures(bool* ran)>& bring, Side* result) {
        int changed = 0;
        if (!ChangeTables(params, built, &changed, &error)) {
            out << "  the tables could not be changed before " << name << ": " << error << Qt::endl;
            return false;
        }
        out << "  before " << name << " " << changed << " of " << built.size()
            << " tables changed (a row deleted)" << Qt::endl;
        // Each side starts with the disk's writes of what came before done (the unpacking, the other side's
        // run): else the later side pays for the earlier one's writes, which the system flushes meanwhile.
        ::sync();
        bool ran = false;
        result->figures = bring(&ran);
        if (!ran) {
            out << "  " << name << " failed" << Qt::endl;
            return false;
        }
        QMap<QString, QString> after;
        if (!TableSums(params, &after, &error)) {
            out << "  the tables after " << name << " could not be summed: " << error << Qt::endl;
            return false;
        }
        const QString compared = Compared(built, after);
        result->equal = compared.startsWith(QLatin1String("equal"));
        out << "  tables after " << name << " and as built: " << compared << Qt::endl;
        return true;
    };

    bool good = true;
    // BENCH_ONLY_RESTORE=1: the restore's side alone, for measuring it again and again.
    const bool onlyRestore = qEnvironmentVariableIntValue("BENCH_ONLY_RESTORE") > 0;
    // BENCH_NO_CLIENT=1: the restore against the fastest form alone, round after round (the client takes
    // ten times as long as either).
    const bool skipClient = qEnvironmentVariableIntValue("BENCH_NO_CLIENT") > 0;
    for (const int busy : loads) {
        Round round;
        round.busy = busy;
        out << (busy == 0 ? QStringLiteral(" idle") : QStringLiteral(" with %1 busy loops beside").arg(busy))
            << ", load average " << BenchFigures::LoadAverage() << Qt::endl;
        const BusyLoops loops(busy);
        // A side the server's own client runs: the dump, or the fastest form of its rows.
        auto clientSide = [&](const QString& name, const QString& script, const QString& what, Side* result) {
            result->ran = true;
            return side(
                name,
                [&](bool* ran) {
                    Figures f = Client(params, script, ran);
                    if (!what.isEmpty()) f.what = what;
                    Print(f);
                    return f;
                },
                result);
        };
        const bool sidesRan =
            (onlyRestore ||
             ((skipClient || clientSide(QStringLiteral("the client"), dump, QString(), &round.client)) &&
              clientSide(QStringLiteral("the fastest form"), fastestScript,
                         provider == QLatin1String("MySQL") ? QStringLiteral("LOAD DATA")
                                                            : QStringLiteral("COPY, indexes after"),
                         &round.fastest))) &&
            side(
                QStringLiteral("the restore"),
                [&](bool* ran) {
                    // The dialog's path, as TFzaloha::RestoreServerCatalogue takes it, each step a phase;
                    // the restore's own phases are told apart by the titles it shows.
                    std::vector<Figures> phases;
                    QString current;
                    auto next = [&](const QString& what) {
                        if (!current.isEmpty()) phases.push_back(phase.Stop(current));
                        current = what;
                        phase.Start();
                    };
                    Backup::Progress progress;
                    progress.title = [&](const QString& title) {
                        const QString what = title == u"Obnovuji tabulky" ? QStringLiteral("restore: run")
                                             : title == u"Ověřuji tabulky"
                                                 ? QStringLiteral("restore: check")
                                                 : QStringLiteral("restore: ") + title;
                        if (what != current) next(what);
                    };
                    const double wholeCpu = BenchFigures::ProcessorMs();
                    QElapsedTimer whole;
                    whole.start();
                    *ran = false;
                    {
                        next(QStringLiteral("check archive"));
                        QStringList names;
                        Backup::UnpackedArchive unpacked(target);
                        QString found;
                        if (!Backup::CheckArchive(archiveUsed, &names, &error)) {
                            out << "  check archive: " << error << Qt::endl;
                        } else if (found = Backup::FindDump(names, Backup::PictureStem(config));
                                   found.isEmpty()) {
                            out << "  no dump in the archive" << Qt::endl;
                        } else {
                            next(QStringLiteral("unpack aside"));
                            if (!unpacked.Unpack(archiveUsed, found, {}, &error, &conn)) {
                                out << "  unpack: " << error << Qt::endl;
                            } else {
                                next(QStringLiteral("restore: before the run"));
                                const Backup::TableRestore restore =
                                    Backup::RestoreTables(conn, unpacked, progress);
                                next(QStringLiteral("place"));
                                if (restore.outcome != Backup::TableRestore::Restored) {
                                    out << "  NOT RESTORED (" << restore.outcome << "): " << restore.error
                                        << " " << restore.putBackError << Qt::endl;
                                } else if (!unpacked.Place(&error)) {
                                    out << "  place: " << error << Qt::endl;
                                } else {
                                    *ran = true;
                                }
                            }
                        }
                        phases.push_back(phase.Stop(current));
                    } // the files not placed go with the unpacked archive, as they do with the dialog
                    Figures total{QStringLiteral("whole path"), double(whole.nsecsElapsed()) / 1e6,
                                  BenchFigures::ProcessorMs() - wholeCpu, 0};
                    for (const Figures& f : phases) {
                        Print(f);
                        total.peakKb = qMax(total.peakKb, f.peakKb);
                        if (f.what == round.run.what) round.run = f;
                    }
                    Print(total);
                    return total;
                },
                &round.restore);
        if (!sidesRan) return false;
        round.restore.ran = true;
        good = good && round.Equal();
        rounds->push_back(round);
    }
    return good;
}

// The rounds side by side: the whole restore and its run against the client and the fastest form. A side
// whose tables do not equal those as built did not do the same work: no ratio is told against it.
void Summary(const QString& provider, const QList<Round>& rounds) {
    out << provider << ": the restore against the client and the fastest form" << Qt::endl;
    for (const Round& r : rounds) {
        const Figures& w = r.restore.figures;
        out << QString::asprintf(
            "  %-16s restore wall %6.1f s, processor %6.1f s, peak %5lld MB",
            qPrintable(r.busy == 0 ? QStringLiteral("idle") : QStringLiteral("%1 busy loops").arg(r.busy)),
            w.wallMs / 1000, w.cpuMs / 1000, w.peakKb / 1024);
        QStringList differ;
        if (!r.restore.equal) differ << QStringLiteral("the restore");
        for (const auto& [side, name] : {std::pair{&r.client, "client"}, std::pair{&r.fastest, "fastest"}}) {
            if (!side->ran) continue;
            const Figures& f = side->figures;
            out << QString::asprintf("; %s %6.1f s", name, f.wallMs / 1000);
            if (!side->equal) differ << QString::fromLatin1(name);
            if (!r.restore.equal || !side->equal) continue;
            out << QString::asprintf(", restore / %s %.2f", name, w.wallMs / f.wallMs);
            if (side == &r.fastest)
                out << QString::asprintf(", run alone / fastest %.2f", r.run.wallMs / f.wallMs);
        }
        out << "; tables "
            << (differ.isEmpty() ? QStringLiteral("equal")
                                 : QStringLiteral("DIFFERENT after ") + differ.join(QStringLiteral(", ")))
            << Qt::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    // As the program keeps its heap.
    Heap::KeepFewHeaps();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // BENCH_NO_WAIT_WINDOW=1: server calls made on the calling thread, for comparison.
    if (!qEnvironmentVariableIsSet("BENCH_NO_WAIT_WINDOW")) Ui::InstallServerWaitWindow();
    const int films = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    // BENCH_BUSY: the rounds, each the number of busy loops beside it ("0,16": idle, then with 16).
    QList<int> loads;
    bool loadsRead = true;
    for (const QString& n :
         qEnvironmentVariable("BENCH_BUSY", QStringLiteral("0,16")).split(QLatin1Char(','))) {
        bool ok = false;
        loads << n.trimmed().toInt(&ok);
        loadsRead = loadsRead && ok && loads.last() >= 0;
    }
    if (films <= 0 || !QStringList{"mysql", "pg", "both"}.contains(which) || !loadsRead) {
        out << "usage: [BENCH_BUSY=0,16] bench_restore [films] [mysql|pg|both]" << Qt::endl;
        return 1;
    }
    out << "load average at the start " << BenchFigures::LoadAverage() << Qt::endl;
    QTemporaryDir dir;
    // The server writes the fastest form's rows into it.
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
    bool good = true;
    QList<Round> mysql, pg;
    if (which != QLatin1String("pg"))
        good = Bench(QStringLiteral("MySQL"), films, dir, loads, &mysql) && good;
    if (which != QLatin1String("mysql"))
        good = Bench(QStringLiteral("PostgreSQL"), films, dir, loads, &pg) && good;
    if (!mysql.isEmpty()) Summary(QStringLiteral("MySQL"), mysql);
    if (!pg.isEmpty()) Summary(QStringLiteral("PostgreSQL"), pg);
    out << "load average at the end " << BenchFigures::LoadAverage() << Qt::endl;
    return good ? 0 : 1;
}
