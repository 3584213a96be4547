// Benchmark of the statistics window's figures: opens a catalogue (make one of 50 000 films with
// bench_dataset first) as the program opens it, and first opens the statistics window as its menu item does,
// in this fresh process, timing the processor from the menu action until the window's figures are computed
// (the window waits a tenth of a second after it is shown, which is wall time only), beside the limit of
// 0.5 s; then once more, as a later opening. It then computes what the window computes when it opens
// (every count page, the totals, the loan rankings) several times, printing the processor time of each
// computation beside the same limit. Alternately with it, the genre, audio and subtitle counts are also
// read by the statements that join every link row to the film table, for comparison; their numbers must
// equal the window's. The load average is printed before and after.
// Usage: bench_statistics <catalogue file> [runs]   (the catalogue is opened as it is, and not changed)
#include "BenchFigures.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ColorSchemes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/ReportCommands.h"
#include "reports/Stat.h"
#include "reports/Statistics.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

namespace {
QTextStream out(stdout);

using BenchFigures::ProcessorMs;

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The counts by id (and channel) of a joining statement.
std::map<std::pair<qint64, qint64>, qint64> Joined(Connection& conn, const QString& sql, bool channel) {
    std::map<std::pair<qint64, qint64>, qint64> counts;
    DataSet q;
    q.SetConnection(&conn);
    q.SetSql(sql);
    if (!q.Open()) return counts;
    for (int r = 0; r < q.RecordCount(); ++r) {
        q.MoveTo(r);
        if (!q.IsNull(QStringLiteral("id")))
            counts[{q.Int(QStringLiteral("id")), channel ? q.Int(QStringLiteral("kanal")) : 0}] +=
                q.Int(QStringLiteral("pocet"));
    }
    return counts;
}

struct Opening {
    double processorMs = -1, wallMs = -1;
};

// Opens the statistics window as the menu item does and closes it once its figures are computed.
Opening OpenWindow(TFdb& w) {
    Opening o;
    QElapsedTimer wall;
    double start = 0;
    Ui::SetHandler([&](const Ui::Request& r) -> QVariant {
        auto* window = r.kind == Ui::Request::Modal ? qobject_cast<TFstat*>(r.dialog) : nullptr;
        if (!window) return QVariant(0);
        window->show();
        // The window computes from its timer, then hides its progress window.
        while (!window->property("computed").toBool() || window->Timer->isActive() ||
               window->SplashReport->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        o.processorMs = ProcessorMs() - start;
        o.wallMs = double(wall.nsecsElapsed()) / 1e6;
        window->hide();
        return QVariant(0);
    });
    start = ProcessorMs();
    wall.start();
    ReportCommands::ShowStatistics(nullptr, w, [] {});
    Ui::SetHandler({});
    return o;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1]))) {
        out << "usage: bench_statistics <catalogue file made by bench_dataset> [runs]" << Qt::endl;
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    TMyAppConfig config;
    // The program's own look.
    ColorSchemes::ApplyToApplication(config.Styler);
    // The window with all its parts, as the program makes it.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& w = *made;
    w.DbConfig = std::make_unique<TDbConfig>();
    // The lists as the program opens a catalogue: each in its saved order, the medium list waiting for its
    // first use.
    w.RestoreSortOnOpen = true;
    const bool opened = w.UniDatabase->Open(ConnectionParams{
                            QStringLiteral("SQLite"), {}, 0, {}, {}, QString::fromLocal8Bit(argv[1])}) &&
                        w.OpenAllTables(false);
    w.RestoreSortOnOpen = false;
    if (!opened) {
        out << "open: " << w.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    BenchFigures::Settle();
    out << "catalogue: " << w.UQfilm->RecordCount() << " films; load average " << LoadAverage() << Qt::endl;
    const Opening first = OpenWindow(w);
    const Opening later = OpenWindow(w);
    if (first.processorMs < 0 || later.processorMs < 0) {
        out << "the statistics window did not compute its figures" << Qt::endl;
        return 1;
    }
    out << QString::asprintf("statistics window from the menu, first opening in this process: %.0f ms of "
                             "processor time (limit 500 ms), %.0f ms wall; a later opening: %.0f ms of "
                             "processor time, %.0f ms wall; load average %s",
                             first.processorMs, first.wallMs, later.processorMs, later.wallMs,
                             qPrintable(LoadAverage()))
        << Qt::endl;

    const char* const joined[] = {
        "select f_zanr.zanr_id as id, count(f_zanr.film_id) as pocet from f_zanr,film where "
        "f_zanr.film_id=film.id group by f_zanr.zanr_id",
        "select f_zvuk.zvuk_id as id, f_zvuk.kanal_id as kanal, count(f_zvuk.film_id) as pocet from "
        "f_zvuk,film where f_zvuk.film_id=film.id group by f_zvuk.zvuk_id, f_zvuk.kanal_id",
        "select f_tit.tit_id as id, count(f_tit.film_id) as pocet from f_tit,film where "
        "f_tit.film_id=film.id group by f_tit.tit_id"};
    std::vector<double> window, links, joins, alone, summary;
    long long linkTotal = 0, joinTotal = 0;
    bool same = false;
    for (int run = 0; run < runs; ++run) {
        // What the window computes when it opens, in its order: the pages, the totals, the rankings.
        double before = ProcessorMs();
        QString error;
        bool ok = true;
        double linkMs = 0;
        long long total = 0;
        Statistics::CountCache cache;
        for (Statistics::CountPage page : Statistics::ComputeOrder()) {
            const bool link = page == Statistics::CountPage::Zanr || page == Statistics::CountPage::Zvuk ||
                              page == Statistics::CountPage::Tit;
            const double pageBefore = ProcessorMs();
            std::vector<Statistics::CountRow> rows;
            ok = ok && Statistics::Count(w, page, rows, &error, &cache);
            if (link) {
                linkMs += ProcessorMs() - pageBefore;
                for (const auto& r : rows)
                    total += r.count;
            }
        }
        const double summaryBefore = ProcessorMs();
        Statistics::Summary figures;
        Statistics::Rankings rankings;
        ok = ok && Statistics::ComputeSummary(w, QStringLiteral("Kč"), figures, &error, &cache) &&
             Statistics::ComputeRankings(w, rankings, &error, &cache);
        summary.push_back(ProcessorMs() - summaryBefore);
        window.push_back(ProcessorMs() - before);
        links.push_back(linkMs);
        linkTotal = total;
        if (!ok) {
            out << "statistics: " << error << Qt::endl;
            return 1;
        }
        // Every page by its own statement, as the window computed them before the pages shared a read of
        // the film table.
        before = ProcessorMs();
        for (Statistics::CountPage page : Statistics::ComputeOrder()) {
            std::vector<Statistics::CountRow> rows;
            Statistics::Count(w, page, rows, &error);
        }
        alone.push_back(ProcessorMs() - before);
        // The joining statements, for comparison.
        before = ProcessorMs();
        std::map<std::pair<qint64, qint64>, qint64> byJoins[3];
        for (int i = 0; i < 3; ++i)
            byJoins[i] = Joined(*w.UniDatabase, QString::fromLatin1(joined[i]), i == 1);
        joins.push_back(ProcessorMs() - before);
        // The window's statements give the same counts for every id.
        same = true;
        for (int i = 0; i < 3; ++i) {
            const char* const table[] = {"f_zanr", "f_zvuk", "f_tit"};
            QString sql = QString::fromLatin1(joined[i]);
            sql.replace(QStringLiteral("from %1,film").arg(QLatin1String(table[i])),
                        QStringLiteral("from film cross join %1").arg(QLatin1String(table[i])));
            same = same && Joined(*w.UniDatabase, sql, i == 1) == byJoins[i] && !byJoins[i].empty();
        }
        joinTotal = 0;
    }
    out << QString::asprintf(
               "statistics window, medians of %d: %.0f ms of processor time (limit 500 ms), of "
               "which genre, audio and subtitle pages %.0f ms; the same three counted by joining "
               "each link row to the film table: %.0f ms",
               runs, Median(window), Median(links), Median(joins))
        << Qt::endl;
    out << QString::asprintf(
               "  totals and rankings %.0f ms; every page by its own statement %.0f ms; so the window "
               "as it was (each page by its own statement, the links by the joins) about %.0f ms",
               Median(summary), Median(alone),
               Median(summary) + Median(alone) - Median(links) + Median(joins))
        << Qt::endl;
    out << "counts by id of the window's statements and of the joins: " << (same ? "equal" : "DIFFERENT")
        << "; load average " << LoadAverage() << Qt::endl;
    Q_UNUSED(linkTotal);
    Q_UNUSED(joinTotal);
    return same ? 0 : 1;
}
