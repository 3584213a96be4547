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
// Usage: bench_launch CATALOGUE [runs] [keys|editor|statistics]   (a catalogue file such as the one
// "bench_dataset 50000 FILE load" keeps). Every run is a fresh process with its own empty settings folder.
// Without a DISPLAY the runs get a virtual screen (Xvfb) of their own.
// With an action, every run then does what a user does as soon as the list shows, through the X server's own
// input (XTest), and times it from outside:
//   keys        clicks into the film list's quick search and types "pelisk", a key every 300 ms;
//   editor      presses F4 on the film list (the run's first film editor), once the program has gone quiet
//               after its start;
//   statistics  clicks "Statistika" on the main tool bar (the run's first statistics window), likewise;
// each timed from the input sent until the program's main thread has gone back to waiting (its processor
// time unchanged for 60 ms, 300 ms after a window opens; the moment of its last change is the end), with the
// processor time of every thread of the process over the same span (the kernel's clock of the process) and
// of the main thread alone ("main"). A key's end so found moves when the program does some small thing of its
// own within those 60 ms (the status bar's clock); so each key is also timed until its result is on the
// screen ("shown": the last drawing into the film list's area that the X server reports, libXdamage). The
// keys are also timed together: the processor time of the whole process from the first key until it has gone
// quiet after the last (what it makes between keys included), per key.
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
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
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
                // Kept as it is when a run's program quits (an X server starts afresh once its last client
                // has gone, by default), as a user's desktop is.
                execlp("Xvfb", "Xvfb", display.constData(), "-noreset", "-screen", "0", "1600x1000x24",
                       "-nolisten", "tcp", static_cast<char*>(nullptr));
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

// The X server's test input, loaded at run time (the benchmark needs no X headers to build): a key or a click
// arrives at the program as a user's would.
class FakeInput {
public:
    ~FakeInput() {
        if (display_) closeDisplay_(display_);
    }
    bool Open(const QByteArray& display) {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        openDisplay_ = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay_ = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        sync_ = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
        keysym_ = reinterpret_cast<StringToKeysym>(dlsym(x11, "XStringToKeysym"));
        keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        key_ = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        motion_ = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        if (!openDisplay_ || !closeDisplay_ || !flush_ || !sync_ || !keysym_ || !keycode_ || !key_ ||
            !motion_ || !button_)
            return false;
        display_ = openDisplay_(display.constData());
        return display_ != nullptr;
    }
    // The pointer moves there first; the click is sent apart, so that only the click is timed.
    void MoveTo(int x, int y) {
        motion_(display_, -1, x, y, 0);
        sync_(display_, 0);
    }
    void Click() {
        button_(display_, 1, 1, 0);
        button_(display_, 1, 0, 0);
        flush_(display_);
    }
    bool Key(const char* name) {
        const unsigned char code = keycode_(display_, keysym_(name));
        if (code == 0) return false;
        key_(display_, code, 1, 0);
        key_(display_, code, 0, 0);
        flush_(display_);
        return true;
    }

private:
    struct Display;
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using Flush = int (*)(Display*);
    using Sync = int (*)(Display*, int);
    using StringToKeysym = unsigned long (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(Display*, unsigned long);
    using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
    OpenDisplay openDisplay_ = nullptr;
    CloseDisplay closeDisplay_ = nullptr;
    Flush flush_ = nullptr;
    Sync sync_ = nullptr;
    StringToKeysym keysym_ = nullptr;
    KeysymToKeycode keycode_ = nullptr;
    FakeKey key_ = nullptr;
    FakeMotion motion_ = nullptr;
    FakeButton button_ = nullptr;
    Display* display_ = nullptr;
};

// What reaches the screen, seen from outside through the X server's damage reports on the root window (every
// drawing into any window of the screen): a key's result is on the screen when the film list's area has been
// drawn anew. Loaded at run time, like FakeInput.
class ScreenWatch {
public:
    ~ScreenWatch() {
        if (display_) closeDisplay_(display_);
    }
    bool Open(const QByteArray& display) {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* damage = dlopen("libXdamage.so.1", RTLD_NOW);
        if (!x11 || !damage) return false;
        openDisplay_ = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay_ = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        pending_ = reinterpret_cast<Pending>(dlsym(x11, "XPending"));
        nextEvent_ = reinterpret_cast<NextEvent>(dlsym(x11, "XNextEvent"));
        root_ = reinterpret_cast<DefaultRoot>(dlsym(x11, "XDefaultRootWindow"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        connectionNumber_ = reinterpret_cast<ConnectionNumber>(dlsym(x11, "XConnectionNumber"));
        const auto query = reinterpret_cast<QueryExtension>(dlsym(damage, "XDamageQueryExtension"));
        const auto create = reinterpret_cast<Create>(dlsym(damage, "XDamageCreate"));
        if (!openDisplay_ || !closeDisplay_ || !pending_ || !nextEvent_ || !root_ || !flush_ ||
            !connectionNumber_ || !query || !create)
            return false;
        display_ = openDisplay_(display.constData());
        int error = 0;
        if (!display_ || !query(display_, &eventBase_, &error)) return false;
        // Every drawing reported as it happens, rectangle by rectangle, without being asked again.
        constexpr int rawRectangles = 0;
        create(display_, root_(display_), rawRectangles);
        flush_(display_);
        return true;
    }
    // The connection to the X server, to sleep on until a report arrives.
    int Fd() const { return connectionNumber_(display_); }
    // Reads the reports that have arrived; each one that covers (x, y) sets *lastAt to `now`.
    void Drain(int x, int y, qint64 now, qint64* lastAt) {
        while (pending_(display_) > 0) {
            Event e{};
            nextEvent_(display_, &e);
            if (e.notify.type != eventBase_) continue;
            const Rectangle& a = e.notify.area;
            if (x >= a.x && y >= a.y && x < a.x + int(a.width) && y < a.y + int(a.height)) *lastAt = now;
        }
    }

private:
    struct Display;
    // The layout of the library's damage report (an X event, padded to the size of any X event).
    struct Rectangle {
        short x, y;
        unsigned short width, height;
    };
    struct DamageNotify {
        int type;
        unsigned long serial;
        int sendEvent;
        Display* display;
        unsigned long drawable, damage;
        int level;
        int more;
        unsigned long timestamp;
        Rectangle area, geometry;
    };
    union Event {
        DamageNotify notify;
        long pad[24];
    };
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using Pending = int (*)(Display*);
    using NextEvent = int (*)(Display*, Event*);
    using DefaultRoot = unsigned long (*)(Display*);
    using Flush = int (*)(Display*);
    using ConnectionNumber = int (*)(Display*);
    using QueryExtension = int (*)(Display*, int*, int*);
    using Create = unsigned long (*)(Display*, unsigned long, int);
    OpenDisplay openDisplay_ = nullptr;
    CloseDisplay closeDisplay_ = nullptr;
    Pending pending_ = nullptr;
    NextEvent nextEvent_ = nullptr;
    DefaultRoot root_ = nullptr;
    Flush flush_ = nullptr;
    ConnectionNumber connectionNumber_ = nullptr;
    Display* display_ = nullptr;
    int eventBase_ = -1;
};

// Nanoseconds the main thread of a process has run, from /proc (its last slice counts once it stops).
qint64 MainThreadRunNs(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().split(' ').value(0).toLongLong();
}

// The kernel's processor-time clock of a whole process, read from outside it.
double ProcessClockMs(pid_t pid) {
    clockid_t clock;
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Reaction {
    double wallMs = -1, cpuMs = -1, mainMs = -1; // mainMs: the main thread's own run time
    double shownMs = -1; // the film list's area last drawn (see ScreenWatch), -1 when it was not drawn
};

// Where on the screen the film list is drawn, for the keys' ScreenWatch; none when unknown.
struct Watched {
    ScreenWatch* screen = nullptr;
    int x = -1, y = -1;
};

// After an input was sent (at `sent`, the process clock then `cpuAtSent`): the main thread's run time is read
// every millisecond until it has not changed for `quietMs`; the end is the first reading that saw its last
// value. Between readings the benchmark sleeps, on the X connection when a screen is watched, so that a
// drawing report is taken the moment it arrives and the benchmark takes no processor time from the program
// it measures (a reading costs some microseconds).
// With a screen to watch, the wait also lasts until the film list's area has been drawn after the input
// (when it was last drawn until the end is the "shown" time): a key whose result comes after a quiet spell of
// the main thread (a busy machine) is still waited for, up to 20 s, and is reported as not shown only then.
Reaction WaitQuiet(pid_t pid, const QElapsedTimer& sent, double cpuAtSent, int quietMs,
                   const Watched& watched) {
    constexpr qint64 limitNs = 20000000000LL;
    Reaction r;
    qint64 shown = -1;
    qint64 last = MainThreadRunNs(pid);
    const qint64 runAtSent = last;
    qint64 lastChange = -1;
    double cpuAtChange = cpuAtSent;
    for (;;) {
        const qint64 now = sent.nsecsElapsed();
        if (watched.screen) watched.screen->Drain(watched.x, watched.y, now, &shown);
        const qint64 run = MainThreadRunNs(pid);
        if (run < 0) return r;
        if (run != last) {
            last = run;
            lastChange = now;
            cpuAtChange = ProcessClockMs(pid);
        } else if (lastChange >= 0 && now - lastChange > qint64(quietMs) * 1000000 &&
                   (!watched.screen || shown >= 0)) {
            break;
        } else if (now > limitNs) {
            if (lastChange < 0) return r; // no reaction at all within 20 s
            break;                        // a reaction, but its result never reached the screen
        }
        if (watched.screen) {
            pollfd x{watched.screen->Fd(), POLLIN, 0};
            poll(&x, 1, 1);
        } else {
            QThread::usleep(1000);
        }
    }
    r.wallMs = double(lastChange) / 1e6;
    if (shown >= 0) r.shownMs = double(shown) / 1e6;
    r.cpuMs = cpuAtChange - cpuAtSent;
    r.mainMs = double(last - runAtSent) / 1e6;
    return r;
}

struct Run {
    double ready = 0, cpu = 0, settledCpu = 0, peak = 0, waitCpu = 0, waitPeak = 0;
    std::vector<Reaction> reactions; // per input of the action, in order
    // Keys: processor time of the whole process from the first key until it has gone quiet after the last,
    // per key (what each key makes between keys included), and the peak memory then.
    double perKeyCpu = -1;
};

enum class Action { None, Keys, Editor, Statistics };

// One start of the program; false (with a reason) when it did not show its list in time.
bool OneRun(const QString& program, const QString& catalogue, const QByteArray& display, Action action,
            Run& run, QString& why) {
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
        setenv("TAVRINO_READY_WIDGETS", "Ehledejfilm,SBeditujfilm,SBstatistika,DBGfilm", 1);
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
    auto readyLines = [&] {
        QFile f(readyFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
    };
    while (!readyLines().contains("shown")) {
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
    double typingFrom = -1;
    if (action != Action::None) {
        // As soon as the list shows, as a user who starts at once: the pointer goes to the widget, and each
        // input is timed on its own.
        const char* target = action == Action::Keys     ? "Ehledejfilm"
                             : action == Action::Editor ? "SBeditujfilm"
                                                        : "SBstatistika";
        int x = -1, y = -1;
        Watched watched;
        for (const QByteArray& line : readyLines()) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 4 && parts[0] == "at" && parts[1] == target) {
                x = parts[2].toInt();
                y = parts[3].toInt();
            }
            if (parts.size() == 4 && parts[0] == "at" && parts[1] == "DBGfilm") {
                watched.x = parts[2].toInt();
                watched.y = parts[3].toInt();
            }
        }
        // The keys' results are watched on the screen as well.
        ScreenWatch screen;
        if (action == Action::Keys && watched.x >= 0 && screen.Open(display)) watched.screen = &screen;
        FakeInput input;
        if (x < 0 || !input.Open(display)) {
            why = x < 0 ? QStringLiteral("the program did not say where %1 is").arg(QLatin1String(target))
                        : QStringLiteral("no XTest input on the display");
            end(nullptr);
            return false;
        }
        input.MoveTo(x, y);
        // A window is opened once the program has gone quiet after its start (as its in-process benchmark
        // opens it), so that the work of the start running beside it is not counted; keys go in at once.
        if (action != Action::Keys) {
            double before = ProcCpuSeconds(pid);
            for (int i = 0; i < 60; ++i) {
                QThread::msleep(500);
                const double now = ProcCpuSeconds(pid);
                if (now - before < 0.010) break;
                before = now;
            }
        }
        // For profiling the action apart from the start (a profiler attaches meanwhile).
        if (qEnvironmentVariableIsSet("BENCH_ACTION_DELAY_MS"))
            QThread::msleep(qEnvironmentVariableIntValue("BENCH_ACTION_DELAY_MS"));
        auto timed = [&](const std::function<void()>& send, int quietMs) {
            const double cpu = ProcessClockMs(pid);
            QElapsedTimer sent;
            sent.start();
            send();
            run.reactions.push_back(WaitQuiet(pid, sent, cpu, quietMs, watched));
        };
        if (action == Action::Keys) {
            timed([&] { input.Click(); }, 60); // focus into the search field
            run.reactions.clear();
            typingFrom = ProcessClockMs(pid); // to the nanosecond, where /proc counts in ticks of 10 ms
            for (const char* key : {"p", "e", "l", "i", "s", "k"}) {
                QThread::msleep(300);
                timed([&] { input.Key(key); }, 60);
            }
        } else if (action == Action::Editor) {
            // F4 on the film list, where the window starts with its focus.
            timed([&] { input.Key("F4"); }, 300);
        } else {
            timed([&] { input.Click(); }, 300);
        }
    }
    // Settled: less than 10 ms of processor time over half a second, at most 30 s after the start.
    double last = run.cpu;
    for (;;) {
        QThread::msleep(500);
        const double now = ProcCpuSeconds(pid);
        if (now - last < 0.010 || wall.elapsed() > 30000) {
            run.settledCpu = now;
            run.peak = ProcPeakMb(pid);
            if (typingFrom >= 0)
                run.perKeyCpu = (ProcessClockMs(pid) - typingFrom) / double(run.reactions.size());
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
    const QByteArray actionName = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    const Action action = actionName == "keys"         ? Action::Keys
                          : actionName == "editor"     ? Action::Editor
                          : actionName == "statistics" ? Action::Statistics
                                                       : Action::None;
    if (!actionName.isEmpty() && action == Action::None) {
        out << "unknown action " << actionName << " (keys, editor or statistics)" << Qt::endl;
        return 2;
    }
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
    // A user's keyboard is the X server's keyboard already when the program starts. The test input is a
    // keyboard of its own, and when a key comes from another keyboard than the last one the server tells
    // every program of a new keyboard (Qt then reads the whole key map again: 4-8 ms of the first key with
    // four busy loops). So one key of no consequence goes in through it before any run, on a server that
    // keeps that between runs, and every run's first key is timed as a user's.
    if (action != Action::None) {
        FakeInput input;
        if (input.Open(display)) input.Key("Shift_L");
    }

    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        Run run;
        QString why;
        if (!OneRun(program, catalogue, display, action, run, why)) {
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
        if (!run.reactions.empty()) {
            QString line = QStringLiteral("  %1:").arg(QLatin1String(actionName));
            for (const Reaction& r : run.reactions) {
                line += QStringLiteral(" %1 ms (cpu %2, main %3")
                            .arg(r.wallMs, 0, 'f', 2)
                            .arg(r.cpuMs, 0, 'f', 2)
                            .arg(r.mainMs, 0, 'f', 2);
                line += r.shownMs >= 0 ? QStringLiteral(", shown %1)").arg(r.shownMs, 0, 'f', 2)
                                       : QStringLiteral(")");
            }
            if (run.perKeyCpu >= 0)
                line += QStringLiteral("; per key with the work between keys: cpu %1 ms")
                            .arg(run.perKeyCpu, 0, 'f', 2);
            out << line << Qt::endl;
        }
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
    if (action != Action::None) {
        const size_t inputs = all.front().reactions.size();
        QString walls, cpus, mains, showns, notShown;
        double worst = 0, worstShown = -1;
        for (size_t i = 0; i < inputs; ++i) {
            std::vector<double> w, c, m, sh;
            for (size_t n = 0; n < all.size(); ++n) {
                const Reaction& reaction = all[n].reactions.at(i);
                w.push_back(reaction.wallMs);
                c.push_back(reaction.cpuMs);
                m.push_back(reaction.mainMs);
                worst = std::max(worst, reaction.wallMs);
                if (reaction.shownMs >= 0) {
                    sh.push_back(reaction.shownMs);
                    worstShown = std::max(worstShown, reaction.shownMs);
                } else {
                    notShown += QStringLiteral(" run %1 key %2;").arg(n + 1).arg(i + 1);
                }
            }
            walls += QStringLiteral(" %1").arg(Median(w), 0, 'f', 2);
            cpus += QStringLiteral(" %1").arg(Median(c), 0, 'f', 2);
            mains += QStringLiteral(" %1").arg(Median(m), 0, 'f', 2);
            showns += QStringLiteral(" %1").arg(Median(sh), 0, 'f', 2);
        }
        out << actionName << " from outside, median per input: wall" << walls << " ms; processor" << cpus
            << " ms, of it the main thread" << mains << " ms; slowest input of all runs "
            << QString::number(worst, 'f', 2) << " ms" << Qt::endl;
        if (action == Action::Keys)
            out << "processor time of the whole process per key, from the first key until quiet after the "
                   "last: "
                << QString::number(median(&Run::perKeyCpu), 'f', 2) << " ms" << Qt::endl;
        if (action == Action::Keys)
            out << "keys on the screen (the film list drawn anew), median per key:" << showns
                << " ms; slowest key of all runs " << QString::number(worstShown, 'f', 2) << " ms"
                << Qt::endl;
        // A key whose result was not drawn within 20 s is named, and left out of the figures above rather
        // than counted with a time cut short.
        if (action == Action::Keys && !notShown.isEmpty()) {
            out << "keys whose result was not drawn within 20 s:" << notShown << Qt::endl;
            return 1;
        }
    }
    return 0;
}
