#include "support/TestRegistry.h"

#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

std::vector<TestRegistry::Entry>& TestRegistry::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

namespace {

// QtTest's own watchdog (QTEST_FUNCTION_TIMEOUT) gives a data-driven function one limit for all its rows
// together, each row's init() and cleanup() included, so a function of many rows ran out on a busy machine
// although none of its rows hung. This one bounds every row by itself: QtTest writes a line for each row that
// ends (and for each function without rows) to a second plain-text log, a pipe read here. When no line comes
// for the row limit while a class runs, the row that runs is taken for hung, and the program stops through
// qFatal, as QtTest's watchdog does, which logs the row and prints the stack of every thread.
class RowWatchdog {
public:
    explicit RowWatchdog(std::chrono::milliseconds limit) : limit_(limit) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        readFd_ = fds[0];
        writeFd_ = fds[1];
        thread_ = std::thread([this] { Watch(); });
    }
    ~RowWatchdog() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (readFd_ >= 0) ::close(readFd_);
        if (writeFd_ >= 0) ::close(writeFd_);
    }
    bool Running() const { return writeFd_ >= 0; }
    // The log QtTest is told to write besides its usual one (its option -o).
    std::string LogTarget() const { return "/dev/fd/" + std::to_string(writeFd_) + ",txt"; }
    void Arm() {
        lastLine_ = Now();
        armed_ = true;
    }
    void Disarm() { armed_ = false; }

private:
    static qint64 Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch() {
        std::string pending, last;
        while (!stop_) {
            pollfd p{readFd_, POLLIN, 0};
            if (poll(&p, 1, 500) > 0 && (p.revents & POLLIN)) {
                char buffer[4096];
                const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
                if (n > 0) {
                    pending.append(buffer, size_t(n));
                    for (size_t end; (end = pending.find('\n')) != std::string::npos;
                         pending.erase(0, end + 1))
                        if (end > 0) last = pending.substr(0, end);
                    lastLine_ = Now();
                }
            }
            if (armed_ && Now() - lastLine_ > limit_.count())
                qFatal("No test row ended for %lld s: the row after \"%s\" is taken for hung "
                       "(TAVRINO_TEST_ROW_TIMEOUT=%lld)",
                       static_cast<long long>(limit_.count() / 1000), last.c_str(),
                       static_cast<long long>(limit_.count()));
        }
    }

    const std::chrono::milliseconds limit_;
    int readFd_ = -1, writeFd_ = -1;
    std::atomic<bool> armed_{false}, stop_{false};
    std::atomic<qint64> lastLine_{0};
    std::thread thread_;
};

// The rows of a class as QtTest names them on its command line, "function:tag" (or "function" for a function
// without rows), in the order the class runs them: QtTest lists them (-datatags) in a run of this program of
// their own, which makes the class and calls its _data() functions only. False with *error when they cannot
// be listed, or when two rows of a function share a tag (a part could not pick one of them alone).
bool ListRows(const char* name, std::vector<QByteArray>* rows, QString* error) {
    QProcess lister;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRINO_TEST_ONLY"), QString::fromLatin1(name));
    env.insert(QStringLiteral("TAVRINO_TEST_ROW_TIMEOUT"), QStringLiteral("0"));
    lister.setProcessEnvironment(env);
    lister.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lister.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-datatags")});
    // Bounded by the rows' watchdog, which is armed for the class meanwhile.
    lister.waitForFinished(-1);
    if (lister.exitStatus() != QProcess::NormalExit || lister.exitCode() != 0) {
        *error = QStringLiteral("the list of rows (-datatags) failed");
        return false;
    }
    // Each line: the class, the function and the row's tag (none for a function without rows), a space
    // between; a tag may hold spaces.
    const QByteArray prefix = QByteArray(name) + ' ';
    for (const QByteArray& line : lister.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        const QByteArray rest = line.mid(prefix.size());
        const qsizetype space = rest.indexOf(' ');
        const QByteArray row = space < 0 ? rest : rest.left(space) + ':' + rest.mid(space + 1);
        if (rest.contains(" __global__")) {
            *error = QStringLiteral("a class with global data (initTestCase_data) cannot run in parts");
            return false;
        }
        if (std::find(rows->begin(), rows->end(), row) != rows->end()) {
            *error = QStringLiteral("two rows are both named %1").arg(QString::fromUtf8(row));
            return false;
        }
        rows->push_back(row);
    }
    if (rows->empty()) *error = QStringLiteral("the class lists no rows");
    return !rows->empty();
}

} // namespace

int main(int argc, char** argv) {
    // ctest asks each test program for its classes and runs every class as a test of its own; a class run in
    // parts is a test per part, named after the class and the part's number ("BackupTest.2").
    if (argc == 2 && std::strcmp(argv[1], "--test-classes") == 0) {
        for (const auto& entry : TestRegistry::Entries())
            if (entry.parts > 1)
                for (int part = 1; part <= entry.parts; ++part)
                    std::printf("%s.%d\n", entry.name, part);
            else
                std::printf("%s\n", entry.name);
        return 0;
    }
    // The tests' screen is the smallest the program is made for, 1366 × 768 (offscreen's own is 800 × 800).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" TAVRINO_SOURCE_DIR "/tests/support/screen-1366x768.json");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    // The server calls of the tests wait as the program's do, behind the window that "Zrušit" ends.
    Ui::InstallServerWaitWindow();

    // The rows' own limit (milliseconds; 0 or less: none). QtTest's per-function one is then set to the
    // whole class's limit where it is not set, so that it does not stop a long function of short rows.
    const int rowLimit = qEnvironmentVariableIsSet("TAVRINO_TEST_ROW_TIMEOUT")
                             ? qEnvironmentVariableIntValue("TAVRINO_TEST_ROW_TIMEOUT")
                             : 120000;
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    std::vector<char*> args(argv, argv + argc);
    bool ownLogs = false, silent = false;
    std::string usualLog = "-,txt";
    for (int i = 1; i < argc; ++i) {
        ownLogs |= std::strcmp(argv[i], "-o") == 0;
        silent |= std::strcmp(argv[i], "-silent") == 0;
        // A format asked for the standard output (-xml, -junitxml, -tap ...) is kept there.
        for (const char* format :
             {"txt", "csv", "xml", "lightxml", "junitxml", "xunitxml", "teamcity", "tap"})
            if (argv[i][0] == '-' && std::strcmp(argv[i] + 1, format) == 0)
                usualLog = std::string("-,") + format;
    }
    // -silent leaves out the line of a row that passed, which is what the rows' watchdog counts on.
    std::unique_ptr<RowWatchdog> watchdog;
    if (rowLimit > 0 && !silent)
        watchdog = std::make_unique<RowWatchdog>(std::chrono::milliseconds(rowLimit));
    std::string watchLog = watchdog && watchdog->Running() ? watchdog->LogTarget() : std::string();
    static char optionO[] = "-o";
    if (!watchLog.empty()) {
        // Told of one log, QtTest writes no other: the usual one on the standard output is asked for too.
        if (!ownLogs) args.insert(args.end(), {optionO, usualLog.data()});
        args.insert(args.end(), {optionO, watchLog.data()});
    }

    const QStringList only =
        qEnvironmentVariable("TAVRINO_TEST_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // What runs: every class whole, or those named, each whole (its name) or in one of its parts (its name
    // and the part's number). A part runs every parts-th row of the class in the class's order, beginning
    // with its own number, so that the parts together run each row once, and the long functions' rows (one
    // per server) go to different parts.
    struct Run {
        const TestRegistry::Entry* entry;
        int part; // 0: the whole class
    };
    std::vector<Run> runs;
    for (const auto& entry : TestRegistry::Entries()) {
        const QString name = QString::fromLatin1(entry.name);
        if (only.isEmpty() || only.contains(name)) runs.push_back({&entry, 0});
        for (int part = 1; part <= entry.parts && entry.parts > 1; ++part)
            if (only.contains(name + QLatin1Char('.') + QString::number(part)))
                runs.push_back({&entry, part});
    }
    int failedClasses = 0;
    const int ran = int(runs.size());
    for (const Run& run : runs) {
        const TestRegistry::Entry& entry = *run.entry;
        QByteArray label(entry.name);
        if (run.part > 0) label += '.' + QByteArray::number(run.part);
        // A class is bounded from its making to its end: a constructor, initTestCase() or a destructor that
        // hangs is stopped as a row is.
        if (watchdog) watchdog->Arm();
        std::vector<QByteArray> picked;
        std::vector<char*> partArgs = args;
        int failed = 0;
        bool runIt = true;
        if (run.part > 0) {
            std::vector<QByteArray> rows;
            QString why;
            if (!ListRows(entry.name, &rows, &why)) {
                std::fprintf(stderr, "%s: %s\n", label.constData(), qPrintable(why));
                failed = 1;
                runIt = false;
            } else {
                for (size_t i = size_t(run.part - 1); i < rows.size(); i += size_t(entry.parts))
                    picked.push_back(rows[i]);
                std::printf("%s: %zu of the class's %zu rows\n", label.constData(), picked.size(),
                            rows.size());
                std::fflush(stdout);
                // Named on the command line, QtTest runs those rows and no others; none named, it would run
                // all.
                runIt = !picked.empty();
                for (QByteArray& row : picked)
                    partArgs.push_back(row.data());
            }
        }
        if (runIt) {
            auto test = entry.make();
            failed = QTest::qExec(test.get(), int(partArgs.size()), partArgs.data());
            test.reset();
        }
        if (watchdog) watchdog->Disarm();
        if (failed != 0) {
            ++failedClasses;
            std::fprintf(stderr, "FAILED test class: %s\n", label.constData());
        }
    }
    std::printf("Test classes: %d run, %d failed\n", ran, failedClasses);
    // A class asked for by name that is not there ran nothing: that is no pass.
    if (ran < only.size()) {
        std::fprintf(stderr, "No such test class among: %s\n", qPrintable(only.join(QLatin1Char(','))));
        return 1;
    }
    return failedClasses == 0 ? 0 : 1;
}
