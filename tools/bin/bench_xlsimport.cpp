// Benchmark of the XLS film import in its worst case: N sheet rows (10 000 unless given) whose people and
// code-list texts are all new, so every row adds people and code-list rows, imported into a new SQLite
// catalogue. Beside it the sqlite3 shell runs the statements that wrote the catalogue (the inserts and
// updates the import made, in the same transactions: one per row) on another new catalogue. The processor
// time of each side is printed with their ratio, and the load average before and after. The two are run
// alternately, `runs` times (3 unless given), each on fresh files; medians are reported.
// Usage: bench_xlsimport [rows] [runs]   (the sqlite3 shell must be on the path)
#include "db/Schema.h"
#include "import/XlsImport.h"
#include "platform/db/Connection.h"
#include "platform/db/StatementLog.h"
#include "platform/xls/XlsSheetReader.h"
#include "settings/Appconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace {
QTextStream out(stdout);

double ProcessorMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool NewCatalogue(const QString& file) {
    QFile::remove(file);
    Connection conn;
    if (!conn.Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file}, true) ||
        !Schema::CreateSchema(conn, {}, {})) {
        out << "catalogue: " << conn.LastError() << Qt::endl;
        return false;
    }
    return true;
}

// Row r of the sheet (from 2): a film whose every name is its own.
void FillRow(XlsSheet& sheet, int r) {
    auto set = [&](int field, const QString& text) { sheet.SetCell(r, field + 1, text); };
    const QString n = QString::number(r);
    set(0, n);
    set(3, QStringLiteral("Typ média %1").arg(n));
    set(5, QStringLiteral("Polička %1").arg(n));
    set(6, n);
    set(8, QStringLiteral("Žluťoučký film %1").arg(n));
    set(9, QStringLiteral("Yellow film %1").arg(n));
    set(10, QStringLiteral("Druh filmu %1").arg(n));
    set(11, QStringLiteral("Žánr %1a, Žánr %1b").arg(n));
    set(12, QStringLiteral("5.1 Česky, 2.0 Anglicky"));
    set(13, QStringLiteral("České, Anglické"));
    set(14, QString::number(1950 + r % 70));
    set(15, QString::number(80 + r % 60));
    set(16, QStringLiteral("Příběh filmu %1 o lidech z malého města.").arg(n));
    set(17, QStringLiteral("Režisér Číslo%1, Režisérka Druhá%1").arg(n));
    set(18, QStringLiteral("Herec První%1").arg(n));
    set(19,
        QStringLiteral("Herec První%1, Herečka Druhá%1, Herec Třetí%1, Herec Čtvrtý%1, Herec Pátý%1").arg(n));
    set(20, QStringLiteral("Česko"));
    for (int k = 21; k <= 25; ++k)
        set(k, QStringLiteral("Tvůrce%1 Profese%2").arg(n).arg(k));
    set(30, QStringLiteral("Distributor %1").arg(n));
    set(31, QStringLiteral("Norma %1").arg(n));
    set(32, QStringLiteral("Formát %1").arg(n));
    set(34, QStringLiteral("Menu %1").arg(n));
    set(47, QStringLiteral("Status %1").arg(n));
    set(59, QStringLiteral("Edice %1").arg(n));
    set(60, QString()); // the sheet reaches the last field the import reads
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    TMyAppConfig config;
    XlsSheet sheet;
    for (int r = 1; r <= rows; ++r)
        FillRow(sheet, r);
    XlsImport::InsertMappingRow(sheet, XlsImport::FilmFieldItems(config));
    const QDate today(2025, 1, 31);
    out << "XLS import of " << rows << " rows, every person and code-list text new; load average "
        << LoadAverage() << Qt::endl;

    std::vector<double> ours, shell;
    for (int run = 0; run < runs; ++run) {
        const QString file = dir.filePath(QStringLiteral("import.kvl7"));
        if (!NewCatalogue(file)) return 1;
        // The statements the import runs, with a mark where each row's transaction begins.
        QStringList log;
        const QString mark = QStringLiteral("-- row");
        XlsImport::Result result;
        {
            Connection conn;
            if (!conn.Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file})) return 1;
            StatementLog::Set(&log);
            const double before = ProcessorMs(RUSAGE_SELF);
            result =
                XlsImport::ImportFilms(conn, config, sheet, today, [&](int, const QString&) { log << mark; });
            ours.push_back(ProcessorMs(RUSAGE_SELF) - before);
            StatementLog::Set(nullptr);
        }
        if (result.written != rows) {
            out << "the import wrote " << result.written << " of " << rows << " rows" << Qt::endl;
            return 1;
        }
        // The same writes, one transaction per row, for the shell.
        QFile script(dir.filePath(QStringLiteral("writes.sql")));
        if (!script.open(QIODevice::WriteOnly)) return 1;
        bool open = false;
        int writes = 0;
        for (const QString& sql : log) {
            if (sql == mark) {
                script.write(open ? "COMMIT;\nBEGIN;\n" : "BEGIN;\n");
                open = true;
            } else if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
                script.write((sql + QStringLiteral(";\n")).toUtf8());
                ++writes;
            }
        }
        if (open) script.write("COMMIT;\n");
        script.close();
        const QString shellFile = dir.filePath(QStringLiteral("shell.kvl7"));
        if (!NewCatalogue(shellFile)) return 1;
        QProcess sqlite;
        sqlite.setStandardInputFile(script.fileName());
        const double before = ProcessorMs(RUSAGE_CHILDREN);
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), shellFile});
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
            out << "sqlite3: " << sqlite.readAllStandardError() << Qt::endl;
            return 1;
        }
        shell.push_back(ProcessorMs(RUSAGE_CHILDREN) - before);
        if (run == 0)
            out << "  " << writes << " writing statements in " << rows << " transactions" << Qt::endl;
        out << QString::asprintf("  run %d: import %.0f ms, sqlite3 shell %.0f ms of processor time", run + 1,
                                 ours.back(), shell.back())
            << Qt::endl;
    }
    out << QString::asprintf("median processor time: import %.0f ms, sqlite3 shell %.0f ms, ratio %.2f "
                             "(%.3f ms a row); load average %s",
                             Median(ours), Median(shell), Median(ours) / std::max(1.0, Median(shell)),
                             Median(ours) / rows, qPrintable(LoadAverage()))
        << Qt::endl;
    return 0;
}
