// Benchmark of restoring a server catalogue from its own backup, as the backup dialog does it: the catalogue
// of bench_dataset (made by it on first use, in the database "bench_restore_<films>"), backed up into an
// archive, its dump unpacked, then
//   the server's own client applying the dump (mariadb < dump.sql, psql -1 -f dump.sql), and
//   Backup::RestoreTables applying it: read, safety copy, run, check,
// each with its wall time, processor time (all threads) and peak resident memory. The restore's phases are
// told apart by the titles it shows; "read" is also timed on its own (SqlDump::Read), so that the safety copy
// is the rest of the first phase. Server waits go beside a helper thread, as in the program.
// Usage: bench_restore [films] [mysql|pg|both]   (defaults 50000, both); the servers are those the test
// variables TAVRINO_MYSQL_* and TAVRINO_PG_* name (tools/servers.sh).
#include "BenchFigures.h"
#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "db/DbwindowData.h"
#include "platform/db/Connection.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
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

// Starts counting the peak resident memory anew from what is resident now, the heap's free memory given back
// first, so that a phase is not charged with what an earlier one left.
void ResetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The bytes the heap has handed out and not had back, the large blocks it maps on their own included.
qint64 HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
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

bool Bench(const QString& provider, int films, const QTemporaryDir& dir) {
    const QString database = QStringLiteral("bench_restore_%1").arg(films);
    const ConnectionParams params = ParamsOf(provider, database);
    out << provider << ", " << films << " films (database " << database << " on "
        << Connection::ServerName(params) << ")" << Qt::endl;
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
    TDbConfig config;
    config.Database = database;
    config.PictureBase = dir.filePath(QStringLiteral("filmy"));
    Backup::DatabaseParts parts;
    parts.covers = parts.prints = parts.gallery = false;
    const QString archive = dir.filePath(QStringLiteral("backup.zip"));
    QString error;
    Phase phase;
    phase.Start();
    if (!Backup::BuildDatabaseArchive(conn, config, parts, archive, dir.path(), QString(), {}, &error)) {
        out << "  backup: " << error << Qt::endl;
        return false;
    }
    const Figures backup = phase.Stop(QStringLiteral("backup (archive)"));
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    if (!Backup::Unpack(archive, unpacked, {}, &error)) {
        out << "  unpack: " << error << Qt::endl;
        return false;
    }
    const QString dump = QDir(unpacked).filePath(Backup::DumpEntryName(config));
    out << "  dump " << QFileInfo(dump).size() / (1024 * 1024) << " MB" << Qt::endl;
    Print(backup);

    bool ran = false;
    const Figures client = Client(params, dump, &ran);
    Print(client);
    if (!ran) {
        out << "  the client failed" << Qt::endl;
        return false;
    }

    // The read alone, as the restore does it first.
    {
        QFile file(dump);
        if (!file.open(QIODevice::ReadOnly)) return false;
        phase.Start();
        const qint64 before = StatusKb("VmRSS:");
        const qint64 heapBefore = HeapInUse();
        SqlDump::Dump read;
        const bool good = SqlDump::Read(conn, file.readAll(), &read, &error);
        const Figures f = phase.Stop(QStringLiteral("read alone"));
        if (!good) {
            out << "  read: " << error << Qt::endl;
            return false;
        }
        qsizetype values = 0, own = 0;
        const char* const first = read.script.constData();
        for (const DumpReader::Statement& s : read.reading.statements) {
            values += qsizetype(s.rows) * s.columns.size();
            own += s.code.constData() >= first && s.code.constData() < first + read.script.size();
        }
        out << "  " << read.reading.statements.size() << " statements (" << own
            << " sent from the dump's own bytes), " << values << " values; the read dump holds "
            << (StatusKb("VmRSS:") - before) / 1024 << " MB, " << (HeapInUse() - heapBefore) / (1024 * 1024)
            << " MB of it in use (resident before it " << before / 1024 << " MB)" << Qt::endl;
        Print(f);
    }

    // The restore, its phases told apart by the titles it shows.
    std::vector<Figures> phases;
    QString current = QStringLiteral("read + safety copy");
    Backup::Progress progress;
    progress.title = [&](const QString& title) {
        const QString next = title == u"Obnovuji tabulky"  ? QStringLiteral("run")
                             : title == u"Ověřuji tabulky" ? QStringLiteral("check")
                                                           : title;
        if (next == current) return;
        phases.push_back(phase.Stop(current));
        current = next;
        phase.Start();
    };
    const double wholeCpu = BenchFigures::ProcessorMs();
    QElapsedTimer whole;
    whole.start();
    phase.Start();
    ResetPeak();
    const Backup::TableRestore restore = Backup::RestoreTables(conn, dump, progress);
    phases.push_back(phase.Stop(current));
    Figures total{QStringLiteral("whole restore"), double(whole.nsecsElapsed()) / 1e6,
                  BenchFigures::ProcessorMs() - wholeCpu, 0};
    for (const Figures& f : phases) {
        Print(f);
        total.peakKb = qMax(total.peakKb, f.peakKb);
    }
    Print(total);
    if (restore.outcome != Backup::TableRestore::Restored) {
        out << "  NOT RESTORED (" << restore.outcome << "): " << restore.error << " " << restore.putBackError
            << Qt::endl;
        return false;
    }
    out << QString::asprintf("  restore / client: wall %.2f, peak %lld MB", total.wallMs / client.wallMs,
                             total.peakKb / 1024)
        << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // BENCH_NO_WAIT_WINDOW=1: server calls made on the calling thread, for comparison.
    if (!qEnvironmentVariableIsSet("BENCH_NO_WAIT_WINDOW")) Ui::InstallServerWaitWindow();
    const int films = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    if (films <= 0 || !QStringList{"mysql", "pg", "both"}.contains(which)) {
        out << "usage: bench_restore [films] [mysql|pg|both]" << Qt::endl;
        return 1;
    }
    QTemporaryDir dir;
    bool good = true;
    if (which != QLatin1String("pg")) good = Bench(QStringLiteral("MySQL"), films, dir) && good;
    if (which != QLatin1String("mysql")) good = Bench(QStringLiteral("PostgreSQL"), films, dir) && good;
    return good ? 0 : 1;
}
