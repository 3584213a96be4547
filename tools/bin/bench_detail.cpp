// Benchmark of the film detail page: loads a film into the database window's output record and renders
// the shipped detail template for it (tags, lists, statistics, booklet and cover files, the page written
// as UTF-8), film after film, on the benchmark catalogue that bench_dataset builds.
//   (a) the catalogue as bench_dataset makes it (genres, audio and subtitle links, booklet rows without a
//       picture, no cast);
//   (b) the same films after giving each 40 actors, 7 crew members, 2 countries, a 600 x 800 booklet JPEG
//       and a cover file.
// Usage: bench_detail <catalogue file> [films]   (the catalogue is copied first; the copy is enriched)
#include "BenchFigures.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"
#include "pictures/PicturesPart.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

QTextStream out(stdout);

struct Times {
    std::vector<double> load, render;
};

void Report(const char* what, const std::vector<double>& v) {
    out << BenchFigures::Summary(what, v, 34) << Qt::endl;
}

Times Run(TFdb& w, const QList<int>& ids, const QString& templateFile, const QString& page) {
    Times t;
    for (int id : ids) {
        QElapsedTimer timer;
        timer.start();
        w.Pictures->LoadFilmOutput(QString::number(id));
        const double loaded = timer.nsecsElapsed() / 1e6;
        w.Pictures->RenderDetailTemplate(templateFile, page, true, false);
        t.load.push_back(loaded);
        t.render.push_back(timer.nsecsElapsed() / 1e6);
    }
    return t;
}

QByteArray Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QPainter p(&image);
    for (int y = 0; y < height; y += 40)
        p.fillRect(0, y, width, 20, QColor(30 + y % 200, 80, 120));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Gives the films cast, crew, countries, a booklet picture and a cover file.
bool Enrich(Connection& c, const QList<int>& ids, const QString& pictureBase) {
    if (!c.Begin()) return false;
    for (int p = 1; p <= 400; ++p)
        if (!c.Exec(QStringLiteral("insert into lide (id, kvl_id, jmeno, prijmeni, profese) values (%1, %2, "
                                   "'Jméno', 'Příjmení %1', 6)")
                        .arg(900000 + p)
                        .arg(70000 + p)))
            return false;
    int link = 900000;
    for (int id : ids) {
        for (int a = 0; a < 40; ++a)
            if (!c.Exec(
                    QStringLiteral("insert into f_herci (id, film_id, lide_id, role, hlavni, pozice) values "
                                   "(%1, %2, %3, 'Role %4', %5, %4)")
                        .arg(++link)
                        .arg(id)
                        .arg(900001 + (id * 7 + a) % 400)
                        .arg(a)
                        .arg(a < 3 ? 1 : 0)))
                return false;
        for (int p = 0; p < 7; ++p)
            if (!c.Exec(QStringLiteral(
                            "insert into f_lide (id, film_id, lide_id, profese) values (%1, %2, %3, %4)")
                            .arg(++link)
                            .arg(id)
                            .arg(900001 + (id + p) % 400)
                            .arg(p == 6 ? 7 : p)))
                return false;
        for (int z : {58, 60})
            if (!c.Exec(
                    QStringLiteral("insert into f_zeme (film_id, zeme_id) values (%1, %2)").arg(id).arg(z)))
                return false;
        if (!c.Exec(
                QStringLiteral("insert into obaly (film_id, default_film, file) values (%1, 1, 'o%1.jpg')")
                    .arg(id)))
            return false;
    }
    if (!c.Commit()) return false;
    const QByteArray booklet = Jpeg(600, 800), cover = Jpeg(265, 210);
    QDir().mkpath(pictureBase + QStringLiteral("_obal"));
    for (int id : ids) {
        if (!c.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                            QStringLiteral("film_id=") + QString::number(id), booklet))
            return false;
        QFile f(pictureBase + QStringLiteral("_obal/o%1.jpg").arg(id));
        if (!f.open(QIODevice::WriteOnly) || f.write(cover) != cover.size()) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_detail <catalogue file made by bench_dataset> [films]" << Qt::endl;
        return 2;
    }
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 500;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.kvl7"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), file)) {
        out << "cannot copy " << argv[1] << Qt::endl;
        return 1;
    }
    TMyAppConfig config;
    config.ServiceHomeUrl = QStringLiteral("http://localhost/");
    config.Currency = QStringLiteral("Kč");
    QDir(dir.path()).mkdir(QStringLiteral("detail"));
    config.DetailTempFile = dir.filePath(QStringLiteral("detail/temp.html"));
    config.PictureExportFolder = config.HtmlExportFolder = dir.filePath(QStringLiteral("detail"));
    const QString templateFile = QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/klapka.html");

    // The window with all its parts, as the program makes it: a bare window has no film detail part.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& w = *made;
    w.DbConfig = std::make_unique<TDbConfig>();
    w.DbConfig->PictureBase = dir.filePath(QStringLiteral("bench"));
    if (!w.UniDatabase->Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file})) {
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
    out << "catalogue: " << films << " films; " << ids.size() << " films rendered, spread over the catalogue"
        << Qt::endl;
    const QString page = dir.filePath(QStringLiteral("detail/page.html"));
    Run(w, ids.mid(0, 20), templateFile, page); // warm the caches

    const Times plain = Run(w, ids, templateFile, page);
    out << "(a) as built: " << w.Pictures->DataOut->pocet_zanru << " genres, "
        << w.Pictures->DataOut->pocet_hercu << " actors in the last film" << Qt::endl;
    Report("load of the output record", plain.load);
    Report("load + render to temp.html", plain.render);

    if (!Enrich(*w.UniDatabase, ids, w.DbConfig->PictureBase)) {
        out << "enrich: " << w.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    Run(w, ids.mid(0, 20), templateFile, page);
    const Times rich = Run(w, ids, templateFile, page);
    out << "(b) enriched: " << w.Pictures->DataOut->pocet_hercu << " actors, "
        << w.Pictures->DataOut->pocet_lidi << " crew, booklet and cover files written" << Qt::endl;
    Report("load of the output record", rich.load);
    Report("load + render to temp.html", rich.render);

    // Where the time of a render goes: the tags that reach the database or the disk, one by one.
    out << "(c) single tags on the enriched films" << Qt::endl;
    const QList<std::pair<const char*, QString>> tags = {
        {"BOOKLET (read, check, write)", QStringLiteral("TAVR NAME=\"BOOKLET\">")},
        {"OBAL (copy the cover)", QStringLiteral("TAVR NAME=\"OBAL\">")},
        {"FILMY_NA_MEDIU", QStringLiteral("TAVR NAME=\"FILMY_NA_MEDIU\">")},
        {"HERCI (40, links, roles)", QStringLiteral("TAVR NAME=\"HERCI\" ROLE=\"ANO\" KVLODKAZ=\"ANO\">")},
        {"STAT_CF (all seven statistics)", QStringLiteral("TAVR NAME=\"STAT_CF\">")}};
    for (const auto& [what, tag] : tags) {
        std::vector<double> times;
        for (int id : ids.mid(0, 100)) {
            w.Pictures->LoadFilmOutput(QString::number(id));
            config.StatisticsStale = true;
            QElapsedTimer timer;
            timer.start();
            w.Pictures->EvaluateDetailTag(tag, false, true, false);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        Report(what, times);
    }
    return 0;
}
