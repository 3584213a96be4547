// Benchmark of the paged HTML export: exports every film of a catalogue (as bench_dataset builds it) to pages
// of 50 through a template without pictures, and reports the time at every tenth of the films, so that the
// growth can be seen to be linear.
// Usage: bench_htmlexport <catalogue file> [films per page]
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "reports/HtmlExport.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {
QTextStream out(stdout);
const char* const kTemplate =
    "<html><head><title>Filmy</title></head><body><table>\n<TAVR NAME=\"KONEC_HLAVICKY\">"
    "<tr><td><TAVR NAME=\"CISLO_FILMU\"></td><td><TAVR NAME=\"NAZEV\"></td><td><TAVR "
    "NAME=\"PUVODNI_NAZEV\"></td>"
    "<td><TAVR NAME=\"ROK\"></td><td><TAVR NAME=\"ZANR\"></td><td><TAVR NAME=\"TYP_CISLO_MEDIA\"></td></tr>\n"
    "<TAVR NAME=\"KONEC_TELA\">\n</table><p><TAVR NAME=\"LISTA\"></p></body></html>";
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_htmlexport <catalogue file> [films per page]" << Qt::endl;
        return 1;
    }
    const int perPage = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50;
    QTemporaryDir dir;
    TMyAppConfig config;
    config.Currency = QStringLiteral("Kč");
    const QString templateFile = dir.filePath(QStringLiteral("sablona.html"));
    {
        QFile f(templateFile);
        f.open(QIODevice::WriteOnly);
        f.write(kTemplate);
    }
    QDir().mkpath(dir.filePath(QStringLiteral("web")));
    // The window with all its parts, as the program makes it: a bare window has no lists.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& w = *made;
    w.DbConfig = std::make_unique<TDbConfig>();
    w.DbConfig->PictureBase = dir.filePath(QStringLiteral("bench"));
    if (!w.UniDatabase->Open(
            ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, QString::fromLocal8Bit(argv[1])})) {
        out << "open: " << w.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!w.OpenFilmQuery()) {
        out << "film list: " << w.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    out << "film list of " << w.UQfilm->RecordCount() << " films loaded in " << t.elapsed() << " ms"
        << Qt::endl;
    HtmlExport::Result result;
    QString error;
    t.restart();
    const bool ok = HtmlExport::WritePages(
        w, config, templateFile, dir.filePath(QStringLiteral("web")), perPage,
        [&](int n, int total) {
            if (total >= 10 && n % (total / 10) == 0)
                out << "  " << n << " films: " << t.elapsed() << " ms" << Qt::endl;
        },
        &result, &error);
    if (!ok) {
        out << "export: " << error << Qt::endl;
        return 1;
    }
    out << "export of " << w.UQfilm->RecordCount() << " films into " << result.pages.size()
        << " pages: " << t.elapsed() << " ms" << Qt::endl;
    return 0;
}
