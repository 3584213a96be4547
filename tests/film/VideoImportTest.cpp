// The import of video files: a folder of generated files with lower- and upper-case extensions listed in
// pattern order and imported as consecutive media and films with their booklet rows and sizes in MB; a
// failing row leaves nothing behind and says so.
#include "film/VideoImport.h"
#include "db/Dbhlavni.h"
#include "film/Importfile.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using TestDb::Count;
using TestDb::Rows;

class VideoImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString folder;

    static bool Ffmpeg(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning().noquote() << p.readAll();
            return false;
        }
        return true;
    }
    // The import dialog on the folder of generated files, listed as its button lists it: how many rows.
    qsizetype ListFolder(TFimportfile& d) const {
        d.Edirectory->setText(folder);
        d.SBfileClick();
        return d.Rows.size();
    }
    // Imports the dialog's rows, every message answered with OK: the messages shown.
    static QStringList Import(TFimportfile& d) {
        DialogScript script;
        script.AutoOkMessages();
        d.SBimportClick();
        return script.MessageTexts();
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            if (TestEnv::UnderCi()) QFAIL("ffmpeg is not installed");
            QSKIP("ffmpeg is not installed");
        }
        QVERIFY(dir.isValid());
        folder = dir.path() + "/filmy";
        QVERIFY(QDir().mkpath(folder + "/Podzim"));
        const QStringList video = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
        const QStringList sound = {"-f", "lavfi", "-i", "sine=d=1"};
        QVERIFY(Ffmpeg(video + sound + QStringList{folder + "/léto.mkv"}));
        QVERIFY(Ffmpeg(video + QStringList{"-c:v", "mpeg4", folder + "/ZIMA.AVI"}));
        // Three MB and a little of padding behind the AVI's data: the size in MB is cut to 3.
        QFile avi(folder + "/ZIMA.AVI");
        QVERIFY(avi.open(QIODevice::Append));
        const qint64 padding = 3 * 1048576 + 1000 - avi.size();
        QVERIFY(padding > 0);
        QVERIFY(avi.write(QByteArray(padding, '\0')) == padding);
        avi.close();
        QFile text(folder + "/poznamky.txt");
        QVERIFY(text.open(QIODevice::WriteOnly));
    }

    // Files by pattern order (.avi before .mkv), titles without the extension, technical texts; the
    // subfolder listing gives one row per direct subfolder.
    void listing() {
        const QVector<VideoImport::Row> rows = VideoImport::ReadFileRows(folder, {"*.avi", "*.mkv", "*.mp4"});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].title, QString("ZIMA"));
        QCOMPARE(rows[0].file, QString("ZIMA.AVI"));
        QCOMPARE(rows[0].folder, folder + "/");
        QCOMPARE(rows[0].sizeBytes, 3 * 1048576 + 1000);
        QCOMPARE(rows[0].resolution, QString("160x120"));
        QVERIFY(rows[0].audioCodec.isEmpty());
        QCOMPARE(rows[1].title, QString("léto"));
        QVERIFY(!rows[1].audioCodec.isEmpty());
        QVERIFY(rows[1].videoKbps > 0);

        const QVector<VideoImport::Row> folders = VideoImport::ListSubfolders(folder, QDate(2024, 5, 6));
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders[0].title, QString("Podzim"));
        QVERIFY(folders[0].file.isEmpty());
        QCOMPARE(folders[0].modified.date(), QDate(2024, 5, 6));
    }

    // A title keeps every dot but the extension's; the film's size is written in MB.
    void rowInput() {
        VideoImport::Row row;
        row.title = "a.b";
        row.sizeBytes = 1536LL * 1048576 + 5;
        row.videoKbps = 1250;
        Import::TImportFilm film;
        Import::TImportMedium medium;
        VideoImport::RowRecords(row, film, medium);
        QCOMPARE(film.nazev, QString("a.b"));
        QCOMPARE(medium.nazev, QString("a.b"));
        QCOMPARE(film.velikost, QString("1536"));
        QCOMPARE(film.vkb, QString("1250"));
        QCOMPARE(film.kvl_id, QString("0"));
    }

    // The dialog on a catalogue: F6 lists the two files, the import adds consecutive media and films (an
    // unticked row takes no number), each film on its own medium with a booklet row, and the lists are
    // read again.
    void import_data() { TestEnv::AddProviderRows(); }
    void import() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        TMyAppConfig config;
        config.LastImportFileFolder = folder;
        const int films = Count(conn, "select count(*) from film");
        const int media = Count(conn, "select count(*) from medium");
        const qint64 film = Count(conn, "select max(cislo) from film");
        const qint64 medium = Count(conn, "select max(cislo) from medium");
        // The kept loan history of a deleted medium: new media take ids above it.
        QVERIFY(conn.Exec("insert into z_historie (medium_id,zakaznik_id) values (40,1)"));

        TFimportfile d(nullptr, *w.db, config);
        d.FormShow();
        QCOMPARE(d.Edirectory->text(), folder);
        d.SBfileClick();
        d.SBfolderClick();
        QCOMPARE(d.Grid->rowCount(), 3);
        QCOMPARE(d.Grid->item(0, TFimportfile::ColSize)->text(), QString("3072 kb"));
        // The subfolder row is unticked and takes no number.
        d.Grid->item(2, TFimportfile::ColCheck)->setCheckState(Qt::Unchecked);
        QVERIFY(!d.Rows[2].checked);
        DialogScript script;
        d.SBimportClick();
        QCOMPARE(script.Asked.size(), 0);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Count(conn, "select count(*) from film"), films + 2);
        QCOMPARE(Count(conn, "select count(*) from medium"), media + 2);
        QCOMPARE(
            Rows(conn, "select nazev from film where cislo>" + QString::number(film) + " order by cislo"),
            QString("ZIMA|léto"));
        QCOMPARE(
            Rows(conn, "select cislo from film where cislo>" + QString::number(film) + " order by cislo"),
            QStringLiteral("%1|%2").arg(film + 1).arg(film + 2));
        QCOMPARE(Rows(conn, "select m.cislo from film f join medium m on m.id=f.medium_id where f.cislo>" +
                                QString::number(film) + " order by f.cislo"),
                 QStringLiteral("%1|%2").arg(medium + 1).arg(medium + 2));
        QCOMPARE(Rows(conn, "select m.nazev from film f join medium m on m.id=f.medium_id where f.cislo>" +
                                QString::number(film) + " order by f.cislo"),
                 QString("ZIMA|léto"));
        QCOMPARE(
            Rows(conn, "select medium_id from film where cislo>" + QString::number(film) + " order by cislo"),
            QString("41|42"));
        QCOMPARE(Rows(conn, "select velikost from film where nazev='ZIMA'"), QString("3"));
        QCOMPARE(Rows(conn, "select file from film where nazev='ZIMA'"), QString("ZIMA.AVI"));
        QCOMPARE(Rows(conn, "select file_path from film where nazev='ZIMA'"), folder + "/");
        QCOMPARE(Rows(conn, "select rozliseni from film where nazev='ZIMA'"), QString("160x120"));
        QCOMPARE(Count(conn, "select count(*) from booklet b join film f on f.id=b.film_id where f.cislo>" +
                                 QString::number(film)),
                 2);
        QCOMPARE(w.db->UQfilm->RecordCount(), films + 2);
    }

    // A row that cannot be written rolls the whole import back; the user is told how many rows were not
    // imported, and the dialog stays open with its rows.
    void failingRowRollsBack_data() { TestEnv::AddProviderRows(); }
    void failingRowRollsBack() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        TMyAppConfig config;
        const int films = Count(conn, "select count(*) from film");
        const int media = Count(conn, "select count(*) from medium");
        QVERIFY(conn.Exec("drop table booklet"));

        TFimportfile d(nullptr, *w.db, config);
        QCOMPARE(ListFolder(d), 2);
        const QStringList said = Import(d);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains("neimportováno řádků: 2"), qPrintable(said[0]));
        QCOMPARE(Count(conn, "select count(*) from film"), films);
        QCOMPARE(Count(conn, "select count(*) from medium"), media);
        QCOMPARE(d.Rows.size(), 2);
        QVERIFY(d.result() != int(QDialog::Accepted));
    }

    // The new records' defaults cannot be had (no type row to give, and the list refuses the colour of a new
    // one): the user is told with the database's words and nothing is written, as after a failed row.
    void refusedDefaults_data() { TestEnv::AddProviderRows(); }
    void refusedDefaults() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        TMyAppConfig config;
        const int films = Count(conn, "select count(*) from film");
        QVERIFY(conn.Exec("delete from c_typ"));
        QString error;
        QVERIFY2(TestDb::RefuseUpdates(conn, "c_typ", &error), qPrintable(error));

        TFimportfile d(nullptr, *w.db, config);
        QCOMPARE(ListFolder(d), 2);
        const QStringList said = Import(d);
        QCOMPARE(said.size(), 1);
        const QString text = said[0];
        QVERIFY2(text.contains("neimportováno řádků: 2") && text.contains("c_typ refuses the row"),
                 qPrintable(text));
        QCOMPARE(Count(conn, "select count(*) from film"), films);
        QVERIFY(d.result() != int(QDialog::Accepted));
    }
};

TAVRINO_TEST(VideoImportTest)
#include "VideoImportTest.moc"
