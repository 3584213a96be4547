// Benchmark of the simple XLS export: all 66 columns of N films (50 000 unless given) written as an .xls
// workbook and, from the same films, as a CSV file of the same cells; both timed in one run. The films are
// made in memory (varied Czech texts, two genres, a cast, a long description each) and loaded into the one
// output record film by film, as the export loads them, so both writers pay the same for the values.
// Also prints the peak memory of the process after a run over a tenth of the films and after the full run,
// so a growth with the row count beyond the table of distinct texts shows.
// Usage: bench_xls [films] [folder]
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
#include <cstdio>
#include <sys/resource.h>

namespace {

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
    TMyAppConfig config;

    WriteXls(folder + "/warm.xls", films / 10, config);
    const long afterTenth = PeakKb();
    const double xls = WriteXls(folder + "/films.xls", films, config);
    const long afterFull = PeakKb();
    const double csv = WriteCsv(folder + "/films.csv", films, config);

    std::printf("films %d, 66 columns\n", films);
    std::printf("xls  %.2f s  (%lld bytes)\n", xls, QFileInfo(folder + "/films.xls").size());
    std::printf("csv  %.2f s  (%lld bytes)\n", csv, QFileInfo(folder + "/films.csv").size());
    std::printf("xls / csv  %.2f\n", csv > 0 ? xls / csv : 0.0);
    std::printf("peak memory: %ld kB after %d films, %ld kB after %d films\n", afterTenth, films / 10,
                afterFull, films);
    return 0;
}
