// Benchmark of the launch as a user gets it: starts the program itself (the tavrino binary beside this one)
// on the X platform, with a catalogue it opens at start as a user's last one, and measures it from outside:
//   ready   wall time from starting the process until it has painted its film list with rows (the program
//           writes one line to TAVRINO_READY_FILE then, see app/ReadyNotice.h);
//   cpu     processor time of the process (user + system, every thread) at that moment, read from /proc;
//   settled processor time and peak resident memory (VmHWM) once the program has gone quiet (less than 10 ms
//           of processor time over half a second), read from /proc;
//   wait4   the kernel's own account of the process once it is ended (processor time and peak memory), to
//           check the readings from /proc against;
// with the median of the runs and the load average beside them.
// Usage: bench_launch CATALOGUE [runs]   (a catalogue file such as the one "bench_dataset 50000 FILE load"
// keeps). Every run is a fresh process with its own empty settings folder. Without a DISPLAY the runs get a
// virtual screen (Xvfb) of their own.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Processor time of a running process (every thread), from /proc/PID/stat.
double ProcCpuSeconds(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = f.readAll();
    // The command name may hold blanks: the fields count from after its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks; // utime, stime
}

// Peak resident memory in MB, from /proc/PID/status.
double ProcPeakMb(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A virtual screen for the runs when there is no display; stopped with the benchmark.
class VirtualScreen {
public:
    ~VirtualScreen() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Start() {
        for (int n = 170; n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            const QByteArray display = ":" + QByteArray::number(n);
            pid_ = fork();
            if (pid_ == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execlp("Xvfb", "Xvfb", display.constData(), "-screen", "0", "1600x1000x24", "-nolisten",
                       "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    display_ = display;
                    return true;
                }
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
                QThread::msleep(50);
            }
            pid_ = -1;
        }
        return false;
    }
    QByteArray Display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

struct Run {
    double ready = 0, cpu = 0, settledCpu = 0, peak = 0, waitCpu = 0, waitPeak = 0;
};

// One start of the program; false (with a reason) when it did not show its list in time.
bool OneRun(const QString& program, const QString& catalogue, const QByteArray& display, Run& run,
            QString& why) {
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data"), docs = dir.path() + QStringLiteral("/docs"),
                  runtime = dir.path() + QStringLiteral("/run"),
                  readyFile = dir.path() + QStringLiteral("/ready");
    QDir().mkpath(data + QStringLiteral("/Tavrino 2011"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(data + QStringLiteral("/Tavrino 2011/app.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write(QStringLiteral("[nobecne]\nautoopen=1\nautoopen_typ=0\nautoopen_file=%1\noveritnovouverzi=0\n")
                  .arg(catalogue)
                  .toUtf8());
    ini.close();

    const QByteArray programPath = program.toLocal8Bit();
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("TAVRINO_DATA_DIR", data.toLocal8Bit().constData(), 1);
        setenv("TAVRINO_DOCUMENTS_DIR", docs.toLocal8Bit().constData(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);
        setenv("TAVRINO_READY_FILE", readyFile.toLocal8Bit().constData(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(programPath.constData(), programPath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto end = [&](Run* into) {
        kill(pid, SIGKILL); // the teardown is no part of the launch
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (into) {
            into->waitCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            into->waitPeak = double(usage.ru_maxrss) / 1024.0;
        }
    };
    // Ready: polled every 2 ms from here, so the program's own work is not disturbed.
    while (!QFileInfo::exists(readyFile) || QFileInfo(readyFile).size() == 0) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            why = QStringLiteral("the program ended before it showed its list");
            return false;
        }
        if (wall.elapsed() > 60000) {
            why = QStringLiteral("no film list within 60 s");
            end(nullptr);
            return false;
        }
        QThread::usleep(2000);
    }
    run.ready = double(wall.nsecsElapsed()) / 1e6;
    run.cpu = ProcCpuSeconds(pid);
    // Settled: less than 10 ms of processor time over half a second, at most 30 s after the start.
    double last = run.cpu;
    for (;;) {
        QThread::msleep(500);
        const double now = ProcCpuSeconds(pid);
        if (now - last < 0.010 || wall.elapsed() > 30000) {
            run.settledCpu = now;
            run.peak = ProcPeakMb(pid);
            break;
        }
        last = now;
    }
    end(&run);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_launch CATALOGUE [runs]" << Qt::endl;
        return 2;
    }
    const QString catalogue = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tavrino");
    if (!QFileInfo::exists(catalogue) || !QFileInfo::exists(program)) {
        out << "no catalogue " << catalogue << " or no program " << program << Qt::endl;
        return 2;
    }
    VirtualScreen screen;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (!screen.Start()) {
            out << "no display and no virtual screen (Xvfb)" << Qt::endl;
            return 2;
        }
        display = screen.Display();
    }
    out << "program " << program << " on display " << display << Qt::endl;

    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        Run run;
        QString why;
        if (!OneRun(program, catalogue, display, run, why)) {
            out << "run " << i + 1 << " failed: " << why << Qt::endl;
            return 1;
        }
        out << QStringLiteral("run %1: ready %2 ms, cpu at ready %3 s, settled cpu %4 s, peak RSS %5 MB; "
                              "wait4: cpu %6 s, peak RSS %7 MB  (load %8)")
                   .arg(i + 1)
                   .arg(run.ready, 0, 'f', 0)
                   .arg(run.cpu, 0, 'f', 3)
                   .arg(run.settledCpu, 0, 'f', 3)
                   .arg(run.peak, 0, 'f', 1)
                   .arg(run.waitCpu, 0, 'f', 3)
                   .arg(run.waitPeak, 0, 'f', 1)
                   .arg(LoadAverage())
            << Qt::endl;
        all.push_back(run);
    }
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : all)
            v.push_back(r.*field);
        return Median(v);
    };
    out << QStringLiteral("median of %1: ready %2 ms, cpu at ready %3 s, settled cpu %4 s, peak RSS %5 MB; "
                          "wait4: cpu %6 s, peak RSS %7 MB  (load %8)")
               .arg(runs)
               .arg(median(&Run::ready), 0, 'f', 0)
               .arg(median(&Run::cpu), 0, 'f', 3)
               .arg(median(&Run::settledCpu), 0, 'f', 3)
               .arg(median(&Run::peak), 0, 'f', 1)
               .arg(median(&Run::waitCpu), 0, 'f', 3)
               .arg(median(&Run::waitPeak), 0, 'f', 1)
               .arg(LoadAverage())
        << Qt::endl;
    return 0;
}
