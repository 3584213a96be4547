#include "pictures/Mediacenter.h"
#include "app/DbWindowAssembly.h"
#include "catalogue/ViewBookletSource.h"
#include "db/Dbhlavni.h"
#include "pictures/PicturesPart.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The picture fixture's films in id order: 1 "Pelíšky" with a booklet picture and a video file in the
// temporary folder, 2 with an empty booklet row and no file, 3 "Kolja" without a booklet picture whose file
// is missing; film 4 names an executable file with a video extension.
struct Catalogue {
    QTemporaryDir dir;
    std::unique_ptr<TestEnv::TempDatabase> db;
    std::unique_ptr<TFdb> window;
    QString error;

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    bool Open(const QString& provider) {
        db = std::make_unique<TestEnv::TempDatabase>(provider);
        if (!db->Available()) return false;
        window.reset(DbWindowAssembly::Make());
        window->DbConfig = std::make_unique<TDbConfig>();
        window->DbConfig->PictureBase = Path("katalog");
        Connection& c = *window->UniDatabase;
        if (!c.Open(db->Connection(), true) || !FilmFixture::MakeRecord(c, Path("katalog"), &error))
            return Fail(c.LastError());
        QFile video(Path("film.avi")), script(Path("hra.mkv"));
        if (!video.open(QIODevice::WriteOnly) || !script.open(QIODevice::WriteOnly)) return Fail("files");
        video.write("RIFF");
        script.write("#!/bin/sh\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const QStringList sql = {
            QStringLiteral("update film set file='film.avi', file_path='%1' where id=1").arg(dir.path()),
            QStringLiteral("update film set file='', file_path='%1' where id=2").arg(dir.path()),
            QStringLiteral("update film set file='kolja.avi', file_path='%1/' where id=3").arg(dir.path()),
            QStringLiteral(
                "insert into film (id,nazev,medium_id,file,file_path) values (4,'Hra',1,'hra.mkv','%1')")
                .arg(dir.path()),
            // The film list shows films with their code lists, medium and booklet row only.
            QStringLiteral(
                "update film set edice_id=1,norma_id=1,format_id=1,typ_id=1,status_id=1,medium_id=1 "
                "where id>1"),
            QStringLiteral("insert into booklet (film_id) values (3)"),
            QStringLiteral("insert into booklet (film_id) values (4)")};
        for (const QString& s : sql)
            if (!c.Exec(s)) return Fail(s + QStringLiteral(": ") + c.LastError());
        if (!window->OpenFilmQuery()) return Fail(window->UQfilm->LastError());
        window->UQfilm->SetIndexFieldNames(QStringLiteral("id asc;"));
        window->UQfilm->First();
        return true;
    }
    bool Fail(const QString& why) {
        error = why;
        return false;
    }
};

// The colour in the middle of a tile's picture box.
QColor PictureCentre(TFmediacenter& m, const QImage& shot, int row) {
    const QRect tile = m.SL->visualRect(m.SL->model()->index(row, 0));
    const QPoint at = m.SL->viewport()->mapTo(&m, QPoint(tile.center().x(), tile.top() + tile.height() / 3));
    return shot.pixelColor(at);
}
} // namespace

class MediacenterTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Launcher::SetAnsweringHandler({}); }

    void columns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1024") << 1024 << 7;
        QTest::newRow("1280") << 1280 << 8;
        QTest::newRow("1920") << 1920 << 13;
        QTest::newRow("146") << 146 << 1;
        QTest::newRow("145") << 145 << 0;
    }
    void columns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(TFmediacenter::ColumnsFor(width), columns);
    }

    void playPath_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("folder") << "film.avi"
                                << "/data/Filmy"
                                << "/data/Filmy/film.avi";
        QTest::newRow("folder with separator") << "film.avi"
                                               << "/data/Filmy/"
                                               << "/data/Filmy/film.avi";
        QTest::newRow("no folder") << "film.avi"
                                   << "" << QDir::current().absoluteFilePath("film.avi");
        QTest::newRow("no file") << ""
                                 << "/data/Filmy"
                                 << "";
    }
    void playPath() {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(TFmediacenter::PlayPath(file, folder), path);
    }

    // Tiles of films with and without booklet, the columns following the window's width, play through the
    // launcher only for an existing plain video file, and the film list standing on the tile chosen last.
    void tilesAndPlay_data() { TestEnv::AddProviderRows(); }
    void tilesAndPlay() {
        QFETCH(QString, provider);
        Catalogue c;
        if (!c.Open(provider)) {
            TAVRINO_REQUIRE_DB(*c.db);
            QFAIL(qPrintable(c.error));
        }
        TFdb& w = *c.window;
        QCOMPARE(w.UQfilm->RecordCount(), 4);
        QList<QUrl> opened;
        Launcher::SetAnsweringHandler([&](const QUrl& url) {
            opened << url;
            return true;
        });
        DialogScript script;
        script.AutoOkMessages();

        TFmediacenter m(nullptr, w);
        QCOMPARE(m.windowTitle(), QString::fromUtf8("Přehled"));
        QVERIFY(m.windowFlags() & Qt::WindowStaysOnTopHint);
        m.resize(1280, 800);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(m.Columns(), 8);
        QCOMPARE(m.SL->gridSize().width(), m.SL->viewport()->width() / 8);
        // The booklet is decoded away from the painting: its tile is blank until the picture is ready.
        const QColor background = m.SL->viewport()->palette().color(QPalette::Base);
        QImage shot = m.grab().toImage();
        m.Pictures().WaitForPending();
        QCoreApplication::processEvents();
        shot = m.grab().toImage();
        QCOMPARE(PictureCentre(m, shot, 2), QColor(0xc0, 0xc0, 0xc0)); // no booklet: the placeholder
        QCOMPARE(PictureCentre(m, shot, 1), QColor(0xc0, 0xc0, 0xc0)); // an empty booklet row as well
        QVERIFY(PictureCentre(m, shot, 0) != QColor(0xc0, 0xc0, 0xc0));
        QVERIFY(PictureCentre(m, shot, 0) != background);
        m.grab(); // painted again from the cache: nothing is decoded again
        QCOMPARE(m.Pictures().PendingCount(), 0);
        m.resize(1024, 700);
        QCOMPARE(m.Columns(), 7);

        // Film 1: its file is played.
        m.SL->setCurrentIndex(m.SL->model()->index(0, 0));
        m.PMprehrat->trigger();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(c.Path("film.avi"))});
        // Film 2 names no file, film 3 a missing one: nothing happens, nothing is said.
        for (int row : {1, 2}) {
            m.SL->setCurrentIndex(m.SL->model()->index(row, 0));
            QCOMPARE(w.UQfilm->RecNo(), row);
            m.SLItemDblClick(m.SL->currentIndex());
            m.PMprehrat->trigger();
        }
        QCOMPARE(opened.size(), 1);
        QCOMPARE(script.MessageTexts(), QStringList());
        // Film 4 names a program: it is not run, the user is shown the path.
        m.SL->setCurrentIndex(m.SL->model()->index(3, 0));
        m.PMprehrat->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().endsWith(c.Path("hra.mkv")));

        // The third tile chosen last, closed with Esc in the list: the film list stands on the third film.
        m.SL->setCurrentIndex(m.SL->model()->index(2, 0));
        QTest::keyClick(m.SL, Qt::Key_Escape);
        QVERIFY(!m.isVisible());
        QCOMPARE(w.UQfilm->RecNo(), 2);
        QCOMPARE(w.UQfilm->Text(QStringLiteral("nazev")), QStringLiteral("Kolja"));
    }

    // "Zavřít", "Zpět" and Esc on the window close it; an empty film list gives an empty overview in which
    // playing does nothing.
    void closeWaysAndEmptyList() {
        Catalogue c;
        if (!c.Open(QStringLiteral("SQLite"))) {
            TAVRINO_REQUIRE_DB(*c.db);
            QFAIL(qPrintable(c.error));
        }
        TFdb& w = *c.window;
        QList<QUrl> opened;
        Launcher::SetAnsweringHandler([&](const QUrl& url) {
            opened << url;
            return true;
        });
        TFmediacenter m(nullptr, w);
        for (int way = 0; way < 3; ++way) {
            m.show();
            QVERIFY(m.isVisible());
            if (way == 0) m.PMzavrit->trigger();
            if (way == 1) m.SBstorno->click();
            if (way == 2) QTest::keyClick(&m, Qt::Key_Escape);
            QVERIFY2(!m.isVisible(), qPrintable(QString::number(way)));
        }
        QVERIFY(w.UQfilm->SetFilter(QStringLiteral("id < 0")));
        QVERIFY(w.UQfilm->SetFiltered(true));
        QCOMPARE(m.SL->model()->rowCount(), 0);
        m.show();
        m.grab();
        m.PMprehrat->trigger();
        m.SLItemDblClick(QModelIndex());
        QCOMPARE(opened.size(), 0);
        QVERIFY(!w.Pictures->SBFmediacenter->isEnabled());
        w.Pictures->SBFmediacenter->trigger(); // disabled: does nothing
    }
};

TAVRINO_TEST(MediacenterTest)
#include "MediacenterTest.moc"
