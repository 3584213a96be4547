// Benchmark of the simple XLS export: all 66 columns of N films (50 000 unless given) written as an .xls
// workbook and, from the same films, as a CSV file of the same cells; both timed in one run. The films are
// made in memory (varied Czech texts, two genres, a cast, a long description each) and loaded into the one
// output record film by film, as the export loads them, so both writers pay the same for the values.
// Also prints the peak memory of the process after a run over a tenth of the films and after the full run,
// so a growth with the row count beyond the table of distinct texts shows.
// The two writers run alternately (3 times unless given); their wall and processor times are printed with
// the medians' ratios and the load average before and after. Each writer's run is made in a child process
// of its own: the processor time it measures itself is printed beside the kernel's account of that process
// once it has ended (wait4), a measurement from outside it, with the ratio of the two.
// Usage: bench_xls [films] [folder] [runs]
#include "pictures/Dataout.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/SimpleXlsSheet.h"
#include "settings/Appconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double ProcessorSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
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

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void LoadFilm(TDataOut& f, int n) {
    f.ResetFilm();
    const QString num = QString::number(n);
    f.cislo_media = num;
    f.datum_media = QStringLiteral("%1.%2.20%3").arg(n % 28 + 1).arg(n % 12 + 1).arg(n % 10 + 10);
    f.ckod_media = QStringLiteral("859%1").arg(n, 10, 10, QLatin1Char('0'));
    f.typ_media = QStringLiteral("DVD");
    f.ksmedii = QStringLiteral("1");
    f.lokace = QString::fromUtf8("Polička %1").arg(n % 40);
    f.cislo_filmu = num;
    f.datum_vlozeni = f.datum_media;
    f.nazev = QString::fromUtf8("Žluťoučký film číslo %1").arg(n);
    f.puvodni_nazev = QStringLiteral("Original title %1").arg(n);
    f.typ = QStringLiteral("Film");
    f.zanry[0] = QString::fromUtf8("Komedie");
    f.zanry[1] = QString::fromUtf8("Drama");
    f.pocet_zanru = 2;
    f.rok = QString::number(1950 + n % 70);
    f.delka = QString::number(80 + n % 60);
    f.obsah =
        QString::fromUtf8("Příběh filmu %1 o lidech, kteří se potkali v malém městě a zjistili, že mají "
                          "víc společného, než si mysleli. Režisér natáčel v létě roku %2.")
            .arg(n)
            .arg(1950 + n % 70);
    for (int i = 0; i < 5; ++i) {
        f.herci_jmeno[size_t(i)] = QString::fromUtf8("Herec %1 Novák").arg((n * 7 + i) % 3000);
        f.herci_hlavni[size_t(i)] = i < 2;
    }
    f.pocet_hercu = 5;
    f.lide_jmeno[0] = QString::fromUtf8("Režisér %1").arg(n % 500);
    f.lide_profese[0] = 5;
    f.pocet_lidi = 1;
    f.zeme[0] = QString::fromUtf8("Česko");
    f.pocet_zemi = 1;
    f.hodnoceni = QString::number(n % 100);
    f.url = QStringLiteral("https://example.org/film/%1").arg(n);
    f.cena = QStringLiteral("199");
    f.velikost = QString::number(4000 + n % 5000);
    f.soubor = QStringLiteral("film%1.mkv").arg(n);
    f.cesta = QStringLiteral("/media/filmy/%1").arg(n % 100);
}

// Each writer answers its wall time in seconds, or a negative number when it could not write its file: a run
// that wrote nothing must not be timed as if it had.
double WriteXls(const QString& path, int films, const TMyAppConfig& config) {
    QElapsedTimer t;
    t.start();
    std::array<bool, SimpleXls::EntryCount> ticks;
    ticks.fill(true);
    XlsWorkbook book;
    SimpleXls::SheetWriter sheet(book, config, SimpleXls::TickedEntries(ticks));
    TDataOut out;
    for (int n = 1; n <= films; ++n) {
        LoadFilm(out, n);
        sheet.AddFilm(out);
    }
    sheet.Finish();
    if (!book.Save(path)) {
        std::fprintf(stderr, "bench_xls: %s could not be saved: %s\n", qPrintable(path),
                     qPrintable(book.LastError()));
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

double WriteCsv(const QString& path, int films, const TMyAppConfig& config) {
    QElapsedTimer t;
    t.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_xls: %s could not be written: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return -1;
    }
    QTextStream s(&file);
    s.setEncoding(QStringConverter::Utf8);
    auto cell = [&](const QString& v) {
        QString q = v;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s << '"' << q << '"';
    };
    for (int e = 0; e < SimpleXls::EntryCount; ++e) {
        if (e) s << ';';
        cell(config.XlsColumns[size_t(e)].Caption);
    }
    s << '\n';
    TDataOut out;
    for (int n = 1; n <= films; ++n) {
        LoadFilm(out, n);
        for (int e = 0; e < SimpleXls::EntryCount; ++e) {
            if (e) s << ';';
            cell(SimpleXls::Value(out, e));
        }
        s << '\n';
    }
    s.flush();
    file.close();
    if (s.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "bench_xls: %s could not be written: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

struct Timed {
    double wall = 0, cpu = 0, outside = 0; // seconds: wall and processor time as measured inside, and outside
    bool ok = false;                       // the writer wrote its file and reported its times
};

// Runs the writer in a child process, which reports its wall and processor time through a pipe; the parent
// adds the kernel's account of the child's processor time once it has ended.
template <class Writer> Timed InChild(Writer write) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double cpu = ProcessorSeconds();
        const double wall = write();
        if (wall < 0) _exit(2);
        const double own[2] = {wall, ProcessorSeconds() - cpu};
        const ssize_t written = ::write(fds[1], own, sizeof own);
        _exit(written == ssize_t(sizeof own) ? 0 : 1);
    }
    close(fds[1]);
    Timed t;
    double own[2] = {0, 0};
    const bool reported = read(fds[0], own, sizeof own) == ssize_t(sizeof own);
    if (reported) {
        t.wall = own[0];
        t.cpu = own[1];
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    const bool ended = wait4(pid, &status, 0, &usage) == pid;
    t.ok = reported && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    t.outside = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int films = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const int runs = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 3;
    TMyAppConfig config;
    std::printf("films %d, 66 columns; load average %s\n", films, qPrintable(LoadAverage()));

    if (WriteXls(folder + "/warm.xls", films / 10, config) < 0) return 1;
    const long afterTenth = PeakKb();
    // The two writers alternately, so that a change of the machine's load meets both.
    std::vector<double> xls, csv, xlsCpu, csvCpu, xlsOut, csvOut;
    long afterFull = 0;
    for (int run = 0; run < runs; ++run) {
        if (run == 0) {
            if (WriteXls(folder + "/films.xls", films, config) < 0) return 1; // the peak memory of a full run
            afterFull = PeakKb();
        }
        const Timed x = InChild([&] { return WriteXls(folder + "/films.xls", films, config); });
        const Timed c = InChild([&] { return WriteCsv(folder + "/films.csv", films, config); });
        if (!x.ok || !c.ok) {
            std::fprintf(stderr, "bench_xls: run %d: the %s writer failed; no figures\n", run + 1,
                         !x.ok ? "xls" : "csv");
            return 1;
        }
        xls.push_back(x.wall);
        xlsCpu.push_back(x.cpu);
        xlsOut.push_back(x.outside);
        csv.push_back(c.wall);
        csvCpu.push_back(c.cpu);
        csvOut.push_back(c.outside);
        std::printf(
            "  run %d: xls %.2f s (processor %.2f s; from outside %.2f s), csv %.2f s (processor %.2f s; "
            "from outside %.2f s)\n",
            run + 1, x.wall, x.cpu, x.outside, c.wall, c.cpu, c.outside);
    }
    std::printf("xls  %.2f s, processor %.2f s, from outside %.2f s  (%lld bytes)\n", Median(xls),
                Median(xlsCpu), Median(xlsOut), QFileInfo(folder + "/films.xls").size());
    std::printf("csv  %.2f s, processor %.2f s, from outside %.2f s  (%lld bytes)\n", Median(csv),
                Median(csvCpu), Median(csvOut), QFileInfo(folder + "/films.csv").size());
    std::printf("xls / csv  %.2f, processor time %.2f, from outside %.2f (medians of %d); load average %s\n",
                Median(csv) > 0 ? Median(xls) / Median(csv) : 0.0,
                Median(csvCpu) > 0 ? Median(xlsCpu) / Median(csvCpu) : 0.0,
                Median(csvOut) > 0 ? Median(xlsOut) / Median(csvOut) : 0.0, runs, qPrintable(LoadAverage()));
    std::printf("the benchmark's own processor time / the kernel's account: xls %.3f, csv %.3f\n",
                Median(xlsOut) > 0 ? Median(xlsCpu) / Median(xlsOut) : 0.0,
                Median(csvOut) > 0 ? Median(csvCpu) / Median(csvOut) : 0.0);
    std::printf("peak memory: %ld kB after %d films, %ld kB after %d films\n", afterTenth, films / 10,
                afterFull, films);
    return 0;
}
