// Benchmark of the launch: starts the program on a catalogue (the catalogue opened automatically at start, as
// a user's last one is) and reports, per run,
//   ready   wall time from the start of the process until the film list is loaded and its grid painted;
//   cpu     processor time (user + system, every thread) spent until then;
//   settled processor time and peak resident memory once the program has gone quiet after the load (the
//           preparation of the searched columns included);
// with the median of the runs and the load average of the machine beside them.
// Usage: bench_launch CATALOGUE [runs]   (a catalogue file such as the one "bench_dataset 50000 FILE load"
// keeps). Every run is a fresh process with its own empty settings folder, under the offscreen platform.
#include "app/Hlavni.h"
#include "app/Instance.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double MainThreadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Watches the film grid of the first database window: ready when it shows rows and has painted them.
class ReadyWatch : public QObject {
public:
    explicit ReadyWatch(QElapsedTimer& clock) : clock_(clock) {}

    void Poll() {
        if (ready_) return;
        if (!grid_) {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* db = qobject_cast<TFdb*>(w); db && db->DBGfilm) {
                    grid_ = db->DBGfilm;
                    grid_->viewport()->installEventFilter(this);
                    break;
                }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!ready_ && event->type() == QEvent::Paint && grid_ && watched == grid_->viewport()) {
            DataSet* list = grid_->List();
            if (list && list->IsOpen() && list->RecordCount() > 0) {
                // The paint itself counts: report once it has run.
                QTimer::singleShot(0, this, [this] { Ready(); });
                ready_ = true;
            }
        }
        return false;
    }

private:
    void Ready() {
        const double ms = double(clock_.nsecsElapsed()) / 1e6;
        std::printf("ready %.1f cpu %.3f peak %.1f rows %d main %.3f\n", ms, CpuSeconds(), PeakMb(),
                    grid_->List()->RecordCount(), MainThreadCpuSeconds());
        std::fflush(stdout);
        // Quiet: processor time that grows by less than 10 ms over 300 ms, at most 20 s.
        auto* settle = new QTimer(this);
        settle->setInterval(300);
        connect(settle, &QTimer::timeout, this, [this, settle] {
            const double now = CpuSeconds();
            if (now - lastCpu_ < 0.010 || clock_.elapsed() > 20000) {
                settle->stop();
                std::printf("settled cpu %.3f peak %.1f\n", now, PeakMb());
                std::fflush(stdout);
                _exit(0); // the teardown is no part of the launch
            }
            lastCpu_ = now;
        });
        lastCpu_ = CpuSeconds();
        settle->start();
    }

    QElapsedTimer& clock_;
    DataGrid* grid_ = nullptr;
    bool ready_ = false;
    double lastCpu_ = 0;
};

// The program's own start (as main does it), watched for the shown film list.
int Child(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrino"));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    TAppInstance instance;
    if (!instance.Claim()) {
        std::printf("another copy runs\n");
        return 1;
    }
    ReadyWatch watch(clock);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watch, &ReadyWatch::Poll);
    poll.start(1);
    QTimer::singleShot(60000, [] {
        std::printf("no film list within 60 s\n");
        std::fflush(stdout);
        _exit(1);
    });
    TFTAVR mainWindow;
    mainWindow.AttachAppInstance(&instance);
    mainWindow.show();
    return app.exec();
}

struct Run {
    double wall = 0, ready = 0, cpu = 0, mainCpu = 0, settledCpu = 0, peak = 0;
};

bool Parse(const QString& output, Run& run) {
    bool ready = false, settled = false;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() >= 10 && w[0] == QLatin1String("ready")) {
            run.ready = w[1].toDouble();
            run.cpu = w[3].toDouble();
            run.mainCpu = w[9].toDouble();
            ready = true;
        } else if (w.size() >= 5 && w[0] == QLatin1String("settled")) {
            run.settledCpu = w[2].toDouble();
            run.peak = w[4].toDouble();
            settled = true;
        }
    }
    return ready && settled;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--child") return Child(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_launch CATALOGUE [runs]" << Qt::endl;
        return 2;
    }
    const QString catalogue = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    if (!QFileInfo::exists(catalogue)) {
        out << "no catalogue " << catalogue << Qt::endl;
        return 2;
    }

    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/data"),
                      docs = dir.path() + QStringLiteral("/docs"),
                      runtime = dir.path() + QStringLiteral("/run");
        QDir().mkpath(data + QStringLiteral("/Tavrino 2011"));
        QDir().mkpath(runtime);
        QFile ini(data + QStringLiteral("/Tavrino 2011/app.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return 1;
        ini.write(
            QStringLiteral("[nobecne]\nautoopen=1\nautoopen_typ=0\nautoopen_file=%1\noveritnovouverzi=0\n")
                .arg(catalogue)
                .toUtf8());
        ini.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAVRINO_DATA_DIR"), data);
        env.insert(QStringLiteral("TAVRINO_DOCUMENTS_DIR"), docs);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer wall;
        wall.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(90000)) {
            child.kill();
            child.waitForFinished();
        }
        Run run;
        run.wall = double(wall.nsecsElapsed()) / 1e6;
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        if (!Parse(output, run)) {
            out << "run " << i + 1 << " failed: " << output
                << QString::fromLocal8Bit(child.readAllStandardError()) << Qt::endl;
            return 1;
        }
        out << QStringLiteral("run %1: ready %2 ms, cpu at ready %3 s (main thread %7 s), settled cpu %4 s, "
                              "peak RSS %5 MB  (load %6)")
                   .arg(i + 1)
                   .arg(run.ready, 0, 'f', 0)
                   .arg(run.cpu, 0, 'f', 3)
                   .arg(run.settledCpu, 0, 'f', 3)
                   .arg(run.peak, 0, 'f', 1)
                   .arg(LoadAverage())
                   .arg(run.mainCpu, 0, 'f', 3)
            << Qt::endl;
        all.push_back(run);
    }
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : all)
            v.push_back(r.*field);
        return Median(v);
    };
    out << QStringLiteral("median of %1: ready %2 ms, cpu at ready %3 s (main thread %7 s), settled cpu %4 "
                          "s, peak RSS %5 MB  (load %6)")
               .arg(runs)
               .arg(median(&Run::ready), 0, 'f', 0)
               .arg(median(&Run::cpu), 0, 'f', 3)
               .arg(median(&Run::settledCpu), 0, 'f', 3)
               .arg(median(&Run::peak), 0, 'f', 1)
               .arg(LoadAverage())
               .arg(median(&Run::mainCpu), 0, 'f', 3)
        << Qt::endl;
    return 0;
}
