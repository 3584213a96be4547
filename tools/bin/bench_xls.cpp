// Benchmark of the simple XLS export: all 66 columns of N films (50 000 unless given) written as an .xls
// workbook and, from the same films, as a CSV file of the same cells; both timed in one run. The films are
// made in memory (varied Czech texts, two genres, a cast, a long description each) and loaded into the one
// output record film by film, as the export loads them, so both writers pay the same for the values.
// Also prints the peak memory of the process after a run over a tenth of the films and after the full run,
// so a growth with the row count beyond the table of distinct texts shows.
// The two writers run alternately (3 times unless given); their wall and processor times are printed with
// the medians' ratios and the load average before and after.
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
    if (!book.Save(path)) std::fprintf(stderr, "save failed: %s\n", qPrintable(book.LastError()));
    return t.nsecsElapsed() / 1e9;
}

double WriteCsv(const QString& path, int films, const TMyAppConfig& config) {
    QElapsedTimer t;
    t.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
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
    return t.nsecsElapsed() / 1e9;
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

    WriteXls(folder + "/warm.xls", films / 10, config);
    const long afterTenth = PeakKb();
    // The two writers alternately, so that a change of the machine's load meets both.
    std::vector<double> xls, csv, xlsCpu, csvCpu;
    long afterFull = 0;
    for (int run = 0; run < runs; ++run) {
        double cpu = ProcessorSeconds();
        xls.push_back(WriteXls(folder + "/films.xls", films, config));
        xlsCpu.push_back(ProcessorSeconds() - cpu);
        if (run == 0) afterFull = PeakKb();
        cpu = ProcessorSeconds();
        csv.push_back(WriteCsv(folder + "/films.csv", films, config));
        csvCpu.push_back(ProcessorSeconds() - cpu);
        std::printf("  run %d: xls %.2f s (processor %.2f s), csv %.2f s (processor %.2f s)\n", run + 1,
                    xls.back(), xlsCpu.back(), csv.back(), csvCpu.back());
    }
    std::printf("xls  %.2f s, processor %.2f s  (%lld bytes)\n", Median(xls), Median(xlsCpu),
                QFileInfo(folder + "/films.xls").size());
    std::printf("csv  %.2f s, processor %.2f s  (%lld bytes)\n", Median(csv), Median(csvCpu),
                QFileInfo(folder + "/films.csv").size());
    std::printf("xls / csv  %.2f, processor time %.2f (medians of %d); load average %s\n",
                Median(csv) > 0 ? Median(xls) / Median(csv) : 0.0,
                Median(csvCpu) > 0 ? Median(xlsCpu) / Median(csvCpu) : 0.0, runs, qPrintable(LoadAverage()));
    std::printf("peak memory: %ld kB after %d films, %ld kB after %d films\n", afterTenth, films / 10,
                afterFull, films);
    return 0;
}
