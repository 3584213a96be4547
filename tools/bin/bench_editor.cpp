// Benchmark of opening a film in the film editor, as F4 on the film list does: the editor is built, its
// check lists filled, the film and its medium read and shown. The time runs until the editor's own event
// loop has started (it is on screen); the editor is then closed unsaved. Films spread over the catalogue
// that bench_dataset builds. The first opening is this fresh process's first editor, after the load has
// settled, with the program's look and icon set, and is printed on its own: it is timed as bench_launch
// times F4 in the running program from outside, until the process has gone quiet (processor time of every
// thread). With DISPLAY set and QT_QPA_PLATFORM=xcb the window and the editor are painted on that screen, as
// in the program; otherwise offscreen.
// Usage: bench_editor <catalogue file> [films]   (the catalogue is copied first)
#include "BenchFigures.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "platform/db/Connection.h"
#include "platform/ui/ColorSchemes.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <numeric>
#include <vector>

namespace {

QTextStream out(stdout);

void Report(const char* what, const std::vector<double>& v) {
    out << BenchFigures::Summary(what, v, 28) << Qt::endl;
}

// Processor time of the main thread.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Times {
    std::vector<double> wall, cpu;
};

// With untilQuiet the time runs, as bench_launch measures the program from outside, until the process has
// used no processor time for 300 ms after the editor came up (it has painted and its start-up work is done):
// the moment of its last use is the end. Otherwise it ends once the editor's modal loop is up.
Times Run(TFdb& w, const QList<int>& ids, bool untilQuiet = false) {
    Times t;
    for (int id : ids) {
        if (!w.UQfilm->Locate(QStringLiteral("id"), QString::number(id))) continue;
        QElapsedTimer timer;
        std::clock_t cpuStart = 0;
        double wall = -1, cpu = -1;
        QTimer quiet;
        quiet.setInterval(5);
        std::clock_t lastCpu = 0;
        double lastThread = 0;
        qint64 lastChange = 0;
        QObject::connect(&quiet, &QTimer::timeout, [&] {
            const double thread = ThreadMs();
            const qint64 at = timer.nsecsElapsed();
            // A tick of this timer costs some microseconds; more between two ticks is the window's work. As
            // from outside, the main thread decides: other threads (the web engine's) may keep running.
            const bool worked = thread - lastThread > 0.2;
            lastThread = thread;
            if (worked) {
                lastCpu = std::clock();
                lastChange = at;
                return;
            }
            if (at - lastChange < 300000000LL && at < 10000000000LL) return;
            quiet.stop();
            wall = double(lastChange) / 1e6;
            cpu = double(lastCpu - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
            if (auto* editor = qobject_cast<TFaddfilm*>(QApplication::activeModalWidget()))
                editor->SBstornoClick();
        });
        // Runs once the editor's modal loop is up.
        QTimer::singleShot(0, [&] {
            if (untilQuiet) {
                lastThread = ThreadMs();
                lastCpu = std::clock();
                lastChange = timer.nsecsElapsed();
                quiet.start();
                return;
            }
            wall = timer.nsecsElapsed() / 1e6;
            cpu = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
            if (auto* editor = qobject_cast<TFaddfilm*>(QApplication::activeModalWidget()))
                editor->SBstornoClick();
        });
        cpuStart = std::clock();
        timer.start();
        w.Film->SBpridatfilmClick(QStringLiteral("SBeditujfilm"));
        if (wall < 0) continue;
        t.wall.push_back(wall);
        t.cpu.push_back(cpu);
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_editor <catalogue file made by bench_dataset> [films]" << Qt::endl;
        return 2;
    }
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.kvl7"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), file)) {
        out << "cannot copy " << argv[1] << Qt::endl;
        return 1;
    }
    // The program's own defaults (a settings folder with no app.ini): a bare TMyAppConfig hides every page of
    // the window, which moved the window to the online service's page and set up the web engine there, which
    // the program never does before F4.
    TMyAppConfig config;
    config.SetPaths(true, dir.path() + QLatin1Char('/'), dir.filePath(QStringLiteral("data")),
                    dir.filePath(QStringLiteral("documents")));
    config.Load();
    config.ShowFilmPages.fill(true);
    // The program's own look, whose style makes the icons the editor's buttons show.
    ColorSchemes::ApplyToApplication(config.Styler);
    // The stored icon set, which the main window hands to every window it opens.
    TIconLists iconLists;
    IconSets::SetFormImages(iconLists.IconList(config.IconSet), iconLists.DisabledIconList(config.IconSet));
    IconSets::SetDockImages(iconLists.DockIconList(config.IconSet),
                            iconLists.DisabledDockIconList(config.IconSet));
    // The window with all its parts, as the program makes it.
    std::unique_ptr<TFdb> window(DbWindowAssembly::Make(&config));
    TFdb& w = *window;
    w.DbConfig = std::make_unique<TDbConfig>();
    w.DbConfig->PictureBase = dir.filePath(QStringLiteral("bench"));
    for (const char* suffix : {"_obal", "_potisk", "_galerie"})
        QDir().mkpath(w.DbConfig->PictureBase + QLatin1String(suffix));
    if (!w.UniDatabase->Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file}) ||
        !w.OpenAllTables(false)) {
        out << "open: " << w.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    int films = 0;
    {
        QSqlQuery q = w.UniDatabase->Select(QStringLiteral("select max(id) from film"));
        if (q.next()) films = q.value(0).toInt();
    }
    if (films <= 0) {
        out << "the catalogue has no films" << Qt::endl;
        return 1;
    }
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << 1 + int((qint64(i) * films) / count);
    out << "catalogue: " << films << " films; " << ids.size() << " films opened, spread over the catalogue"
        << Qt::endl;
    // The first opening builds what later ones reuse; by the time a user presses the key, the list's idle
    // work is done.
    BenchFigures::Settle();
    // Shown on a screen when there is one (DISPLAY set and QT_QPA_PLATFORM=xcb), as the program is.
    w.resize(1366, 700);
    w.show();
    BenchFigures::Settle();
    const Times first = Run(w, ids.mid(0, 1), true);
    Run(w, ids.mid(1, 4));
    const Times t = Run(w, ids);
    if (t.wall.empty()) {
        out << "the editor did not open" << Qt::endl;
        return 1;
    }
    if (!first.wall.empty())
        out << QString::asprintf("  first opening, until the process is quiet: %.2f ms wall, %.2f ms "
                                 "processor (every thread)",
                                 first.wall[0], first.cpu[0])
            << Qt::endl;
    // What the first opening paid before it left the medium list to its first showing.
    {
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        w.UQmedium->Use();
        out << QString::asprintf("  loading the medium list (%d media), which the first opening used to do: "
                                 "%.2f ms wall, %.2f ms processor",
                                 w.UQmedium->RecordCount(), timer.nsecsElapsed() / 1e6,
                                 double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC)
            << Qt::endl;
    }
    Report("open (wall)", t.wall);
    Report("open (processor)", t.cpu);
    IconSets::SetFormImages(nullptr, nullptr);
    IconSets::SetDockImages(nullptr, nullptr);
    return 0;
}
