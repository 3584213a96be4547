#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "backup/Zaloha.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/Clock.h"
#include "platform/net/FtpClient.h"
#include "platform/ui/Inspector.h"
#include "platform/zip/ZipWrite.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/FtpTestServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <unistd.h>
#include <zip.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below the folder, relative name -> content.
QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out.insert(QDir(folder).relativeFilePath(f), ReadFile(f));
    }
    return out;
}

// What the group and the others may do with a file or folder.
QFileDevice::Permissions OthersPermissions(const QString& path) {
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// An archive made the way other tools make them: entries with their bytes, names as given, each marked as
// made on the system madeOn (ZIP_OPSYS_DOS for the Windows program's archives).
bool MakeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries,
             zip_uint8_t madeOn = ZIP_OPSYS_UNIX) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    QList<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        keep << bytes;
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        if (index < 0 || zip_file_set_external_attributes(z, zip_uint64_t(index), 0, madeOn, 0) != 0)
            return false;
    }
    return zip_close(z) == 0;
}

// name -> compression method of each entry.
QMap<QString, int> ZipMethods(const QString& path) {
    QMap<QString, int> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        out.insert(QString::fromUtf8(st.name), st.comp_method);
    }
    zip_discard(z);
    return out;
}

// Every row of the 37 tables, pictures as their bytes.
QStringList Snapshot(Connection& conn) {
    QStringList out;
    for (const QString& name : SqlDump::BackupTables()) {
        const Schema::Table* t = Schema::FindTable(name);
        QStringList cols = {QStringLiteral("id")};
        for (const Schema::Column& c : t->columns)
            cols << (c.type ? QString::fromLatin1(c.name)
                            : conn.PictureBytesExpression(QString::fromLatin1(c.name)));
        bool ok = false;
        QSqlQuery q =
            conn.Select(QStringLiteral("select %1 from %2 order by id").arg(cols.join(','), name), &ok);
        if (!ok) return {QStringLiteral("<error> ") + name + conn.LastError()};
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q.value(i);
                row << (v.isNull()                            ? QStringLiteral("NULL")
                        : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                              : v.toString());
            }
            out << name + QLatin1Char(':') + row.join('|');
        }
    }
    return out;
}

struct Folders {
    QTemporaryDir root;
    TMyAppConfig config;
    Folders() {
        const QString r = root.path() + QLatin1Char('/');
        QDir().mkpath(r + "program");
        config.SetPaths(false, r + "program/", r + "data", r + "docs");
        QDir().mkpath(config.BackupFolder);
        QDir().mkpath(config.TempFolder);
    }
};

// A catalogue window with the picture folders beside an SQLite file (or anywhere for a server), some files in
// them, and an old script in the cover folder that no backup may take.
void SetUpPictures(TFdb& db, const TestEnv::TempDatabase& tmp, const QString& serverBase) {
    if (db.UniDatabase->IsSQLite()) {
        db.DbConfig->Database = tmp.Params().database;
        db.DbConfig->PictureBase = QFileInfo(tmp.Params().database).absolutePath() + "/filmy";
    } else {
        db.DbConfig->Database = tmp.Params().database;
        db.DbConfig->PictureBase = serverBase + "/filmy";
    }
    const QString b = db.DbConfig->PictureBase;
    WriteFile(b + "_obal/1.jpg", QByteArray(5000, 'j'));
    WriteFile(b + "_obal/sub/2.txt", "cover note");
    WriteFile(b + "_obal/old.sql", "DROP TABLE film;");
    WriteFile(b + "_galerie/g.png", "gallery");
    WriteFile(b + "_potisk/p.bmp", "print");
}

// The main window's part in a restore: closing the catalogue window lets go of it, and the catalogue file the
// program opens afterwards is noted in *opened (where opened is given).
TBackupWindowActions MainWindowActions(std::unique_ptr<TFdb>& window, QString* opened) {
    return {[&window](TFdb*) {
                window.reset();
                return true;
            },
            [opened](const QString& file) {
                if (opened) *opened = file;
            },
            {},
            {}};
}

// Restores the archive into the folder with the backup dialog of the window, answering its question Yes: the
// last message it showed.
QString RestoreThroughDialog(TFdb* db, TMyAppConfig& config, const QString& archive, const QString& folder) {
    TFzaloha dialog(nullptr, db, config);
    dialog.Edirectory->setText(folder);
    DialogScript answers;
    answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
    dialog.SBobnovitClick();
    const QStringList said = answers.MessageTexts();
    return said.isEmpty() ? QString("<no message>") : said.last();
}

// Where a restore of a dump made by another tool starts: the catalogue window's picture folders in the server
// folder, its tables row for row, and its own dump for the test to change.
struct ForeignDump {
    Folders f;
    QStringList before;
    QString script;

    QString Server() const { return f.root.path() + "/server"; }
    // False where the tables or the dump cannot be read.
    bool SetUp(TFdb& db, const TestEnv::TempDatabase& tmp) {
        SetUpPictures(db, tmp, Server());
        before = Snapshot(*db.UniDatabase);
        return before.size() > 20 && !before.first().startsWith("<error>") &&
               SqlDump::Script(*db.UniDatabase, &script);
    }
    // Packs the dump alone into an archive of that name, UTF-8 with a byte order mark as other tools write
    // it, and restores it into the server folder through the dialog: the last message in *said. False where
    // the archive cannot be made.
    bool Restore(TFdb* db, const QString& archiveName, const QString& dump, QString* said) {
        const QString archive = f.config.BackupFolder + archiveName;
        if (!MakeZip(archive, {{"filmy_obal/dump.sql", "\xEF\xBB\xBF" + dump.toUtf8()}})) return false;
        *said = RestoreThroughDialog(db, f.config, archive, Server());
        return true;
    }
};

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void proposedNames_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << "SQLite" << QStringList{} << "/z/081211.zip";
        QTest::newRow("taken twice") << "SQLite" << QStringList{"/z/081211.zip", "/z/1_081211.zip"}
                                     << "/z/2_081211.zip";
        QTest::newRow("mysql") << "MySQL" << QStringList{"/z/mysql_081211.zip"} << "/z/1_mysql_081211.zip";
        QTest::newRow("postgresql") << "PostgreSQL" << QStringList{} << "/z/081211.zip";
    }
    void proposedNames() {
        QFETCH(QString, provider);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QCOMPARE(Backup::ProposedArchive("/z/", QDate(2011, 8, 12), provider,
                                         [&](const QString& p) { return existing.contains(p); }),
                 expected);
        QCOMPARE(Backup::WithZipExtension("archiv"), QString("archiv.zip"));
        QCOMPARE(Backup::WithZipExtension("archiv.ZIP"), QString("archiv.ZIP.zip"));
        QCOMPARE(Backup::WithZipExtension("a.zip.old"), QString("a.zip.old"));
    }

    // A restore cuts its dump by the rules of the catalogue's server, as the SQL manager cuts what is typed.
    void splitsStatements_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quoted semicolon") << "MySQL"
                                          << "insert into t values ('a;b');\r\nselect 1;"
                                          << QStringList{"insert into t values ('a;b')", "select 1"};
        QTest::newRow("escaped quote mysql") << "MySQL"
                                             << R"(insert into t values ('it\'s; x');x)"
                                             << QStringList{R"(insert into t values ('it\'s; x'))", "x"};
        QTest::newRow("doubled quote") << "PostgreSQL"
                                       << "select 'a'';b';c" << QStringList{"select 'a'';b'", "c"};
        QTest::newRow("postgres plain backslash")
            << "PostgreSQL"
            << R"(select 'C:\';select 2)" << QStringList{R"(select 'C:\')", "select 2"};
        QTest::newRow("postgres E text") << "PostgreSQL"
                                         << R"(select E'a\';b';c)" << QStringList{R"(select E'a\';b')", "c"};
        QTest::newRow("names and comments") << "MySQL"
                                            << "-- a;b\r\nselect `x;y` /* ; */ ;\"q;r\""
                                            << QStringList{"-- a;b\r\nselect `x;y` /* ; */", "\"q;r\""};
        QTest::newRow("trailing text")
            << "MySQL" << QString(QChar(0xFEFF)) + ";;select 3" << QStringList{"select 3"};
        // A function's body in dollar quotes is one text on PostgreSQL only.
        const QString function = "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE "
                                 "plpgsql;\r\nDO $x$ BEGIN PERFORM 'a;$$'; END $x$;\r\nselect 2";
        QTest::newRow("dollar quotes, PostgreSQL")
            << "PostgreSQL" << function
            << QStringList{"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql",
                           "DO $x$ BEGIN PERFORM 'a;$$'; END $x$", "select 2"};
        for (const char* provider : {"MySQL", "SQLite"})
            QTest::newRow(qPrintable(QString("dollar quotes, ") + provider))
                << provider << function
                << QStringList{"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1",
                               "END $$ LANGUAGE plpgsql", "DO $x$ BEGIN PERFORM 'a;$$'", "END $x$",
                               "select 2"};
    }
    void splitsStatements() {
        QFETCH(QString, provider);
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        const SqlStatements::Dialect dialect = provider == "MySQL"        ? SqlStatements::Dialect::MySQL
                                               : provider == "PostgreSQL" ? SqlStatements::Dialect::PostgreSQL
                                                                          : SqlStatements::Dialect::SQLite;
        QCOMPARE(SqlDump::Statements(script, dialect), expected);
    }

    void zipEntriesAndMethods() {
        QTemporaryDir dir;
        const QString base = dir.path();
        WriteFile(base + "/f_obal/a.JPG", QByteArray(4000, 'a'));
        WriteFile(base + "/f_obal/deep/b.txt", QByteArray(4000, 'b'));
        WriteFile(base + "/f_obal/c.zip", "zip");
        WriteFile(base + "/other.txt", "x");
        QVERIFY(ZipPatternHasMatch(base, "f_obal\\*.*"));
        QVERIFY(!ZipPatternHasMatch(base, "f_galerie/*.*"));
        const QList<ZipAddEntry> entries = ZipEntriesFor(base, "f_obal\\*.*", true);
        QStringList names;
        for (const ZipAddEntry& e : entries)
            names << e.name;
        QCOMPARE(names, (QStringList{"f_obal/a.JPG", "f_obal/c.zip", "f_obal/deep/b.txt"}));

        // An existing archive is replaced as a whole: its other entries do not survive.
        const QString archive = base + "/out.zip";
        QVERIFY(MakeZip(archive, {{"stale.txt", "old"}}));
        QString error;
        QList<int> percents;
        QStringList lines;
        QVERIFY2(WriteZip(
                     archive, entries,
                     [&](const ZipWriteEvent& e) {
                         if (e.kind == ZipWriteEvent::Progress) percents << e.percent;
                         if (e.kind == ZipWriteEvent::NewFile) lines << e.fileName;
                     },
                     &error),
                 qPrintable(error));
        const QMap<QString, int> methods = ZipMethods(archive);
        QCOMPARE(methods.keys(), (QStringList{"f_obal/a.JPG", "f_obal/c.zip", "f_obal/deep/b.txt"}));
        QCOMPARE(methods["f_obal/a.JPG"], ZIP_CM_STORE);
        QCOMPARE(methods["f_obal/c.zip"], ZIP_CM_STORE);
        QCOMPARE(methods["f_obal/deep/b.txt"], ZIP_CM_DEFLATE);
        QCOMPARE(lines, names);
        QVERIFY(!percents.isEmpty() && percents.last() == 100);
    }

    // Deflated entries are packed at the usual level, as the zip program packs them (the general purpose
    // flags of each central record say "normal"), pictures are stored, and other readers take the archive.
    void deflatesAtTheUsualLevel() {
        QTemporaryDir dir;
        const QString base = dir.path();
        QByteArray text;
        for (int i = 0; i < 5000; ++i)
            text += "řádek " + QByteArray::number(i * 7919 % 1000) + "\n";
        WriteFile(base + "/filmy.kvl7", text);
        WriteFile(base + "/filmy_obal/1.jpg", text);
        const QString archive = base + "/out.zip";
        QString error;
        QVERIFY2(
            WriteZip(archive,
                     {{base + "/filmy.kvl7", "filmy.kvl7"}, {base + "/filmy_obal/1.jpg", "filmy_obal/1.jpg"}},
                     {}, &error),
            qPrintable(error));
        const QMap<QString, int> methods = ZipMethods(archive);
        QCOMPARE(methods["filmy.kvl7"], ZIP_CM_DEFLATE);
        QCOMPARE(methods["filmy_obal/1.jpg"], ZIP_CM_STORE);
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        int records = 0;
        for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
            const quint16 flags = qFromLittleEndian<quint16>(bytes.constData() + at + 8);
            QCOMPARE(flags & 0x6, 0);
            ++records;
        }
        QCOMPARE(records, 2);
        if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
            QProcess unzip;
            unzip.start("unzip", {"-tq", archive});
            QVERIFY(unzip.waitForFinished(30000));
            QCOMPARE(unzip.exitCode(), 0);
        }
    }

    void failedWriteLeavesNoArchive() {
        QTemporaryDir dir;
        const QString archive = dir.path() + "/b.zip";
        WriteFile(archive, "the archive made yesterday");
        WriteFile(dir.path() + "/a.txt", "a");
        QString error;
        QVERIFY(!WriteZip(archive, {{dir.path() + "/a.txt", "a.txt"}, {dir.path() + "/gone.txt", "gone.txt"}},
                          {}, &error));
        QVERIFY(error.contains("gone.txt"));
        QCOMPARE(ReadFile(archive), QByteArray("the archive made yesterday"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.txt", "b.zip"}));

        // A file that vanishes while the archive is written (read only at the end) fails the same way.
        const QString late = dir.path() + "/late.txt";
        WriteFile(late, "late");
        QVERIFY(!WriteZip(
            dir.path() + "/c.zip", {{late, "late.txt"}},
            [&](const ZipWriteEvent& e) {
                if (e.kind == ZipWriteEvent::TotalSize) QFile::remove(late);
            },
            &error));
        QVERIFY(!QFile::exists(dir.path() + "/c.zip"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.txt", "b.zip"}));
    }

    void settingsArchive() {
        Folders f;
        const QString s = f.config.SettingsFolder;
        WriteFile(s + "app.ini", "[ftp]\r\nftp_host=prvni.example\r\n");
        WriteFile(s + "size.ini", "size");
        WriteFile(s + "gridsfont.ini", "not taken");
        WriteFile(f.config.FilterFilmFolder + "a.fini", "filter");
        WriteFile(f.config.SortMediumFolder + "s.rini", "sort");
        WriteFile(f.config.OverviewMediumFolder + "m.pini", "layout");
        WriteFile(f.config.ReportFilmFolder + "r.fr3", "report");
        WriteFile(f.config.ReportFilmAllFolder + "v.fr3", "report in vse");
        // No template in report/medium itself: its sub-folder does not come along either.
        WriteFile(f.config.ReportMediumAllFolder + "only.fr3", "not taken");
        QStringList names;
        for (const ZipAddEntry& e : Backup::SettingsEntries(f.config, {}))
            names << e.name;
        QCOMPARE(names,
                 (QStringList{"app.ini", "size.ini", "vfiltr/film/a.fini", "vrazeni/medium/s.rini",
                              "prehledy/medium/m.pini", "report/film/r.fr3", "report/film/vse/v.fr3"}));

        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        int restoredCalls = 0;
        TBackupWindowActions actions;
        actions.settingsRestored = [&] { ++restoredCalls; };
        TFzaloha dialog(nullptr, w.db.get(), f.config, actions);
        {
            DialogScript script;
            script.AutoOkMessages();
            QVERIFY(dialog.SBzalohanastaveniClick());
            QCOMPARE(script.MessageTexts(), QStringList{"Záloha nastavení byla v pořádku provedena."});
        }
        const QMap<QString, QByteArray> before = Files(s);
        WriteFile(s + "app.ini", "[ftp]\r\nftp_host=druhy.example\r\n");
        QFile::remove(f.config.FilterFilmFolder + "a.fini");
        f.config.Load();
        QCOMPARE(f.config.FtpHost, QString("druhy.example"));
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBobnovitnastaveniClick();
            QCOMPARE(script.Asked.first().text, MessageText(166));
            // The main window puts the restored layouts into effect; what waits for a restart is said.
            QCOMPARE(restoredCalls, 1);
            QCOMPARE(script.MessageTexts().last(), RestoredSettingsText());
            QVERIFY(script.MessageTexts().last().startsWith("Obnova nastavení byla v pořádku provedena."));
            QVERIFY(script.MessageTexts().last().contains("po novém spuštění programu"));
        }
        QCOMPARE(Files(s), before);
        QCOMPARE(f.config.FtpHost, QString("prvni.example"));
        // The restored files are their owner's alone, as the program writes them.
        for (const QString& name : ZipMethods(f.config.BackupFolder + "settings.zip").keys())
            QVERIFY2(!OthersPermissions(s + name), qPrintable(name));

        // The next backup is a new archive: a filter deleted since is not in it.
        QFile::remove(f.config.FilterFilmFolder + "a.fini");
        {
            DialogScript script;
            script.AutoOkMessages();
            QVERIFY(dialog.SBzalohanastaveniClick());
        }
        QVERIFY(!ZipMethods(f.config.BackupFolder + "settings.zip").contains("vfiltr/film/a.fini"));
    }

    void databaseRoundTrip_data() { TestEnv::AddProviderRows(); }
    void databaseRoundTrip() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString pictureBase = w.db->DbConfig->PictureBase;
        const QString pictureRoot = QFileInfo(pictureBase).absolutePath();
        Connection& conn = *w.db->UniDatabase;
        conn.Exec("update film set nazev = ? where id = 1",
                  {QString::fromUtf8("Kolja; 'uvozovky' \\ řádek\r\n2")});
        const QStringList tables = Snapshot(conn);
        QVERIFY(tables.size() > 20);
        QVERIFY(!tables.first().startsWith("<error>"));

        // Back up through the dialog under a typed name.
        TFzaloha dialog(nullptr, w.db.get(), f.config);
        {
            DialogScript script;
            script
                .ModalOf<TFradek>([](TFradek& d) {
                    d.Edit->setText("zaloha");
                    d.SBsaveClick();
                    return int(QDialog::Accepted);
                })
                .Button(QMessageBox::Yes)
                .AutoOkMessages();
            dialog.SBzalohovatClick();
            QCOMPARE(script.MessageTexts().last(), QString("Záloha byla v pořádku provedena."));
        }
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        QStringList names = ZipMethods(archive).keys();
        QVERIFY(names.contains("filmy_obal/1.jpg") && names.contains("filmy_obal/sub/2.txt") &&
                names.contains("filmy_galerie/g.png") && names.contains("filmy_potisk/p.bmp"));
        QVERIFY(!names.contains("filmy_obal/old.sql"));
        if (provider == "SQLite")
            QVERIFY(names.contains(QFileInfo(tmp.Params().database).fileName()));
        else
            QVERIFY(names.contains("filmy_obal/dump.sql"));
        // The dump was made in the temporary folder and is gone from there.
        QCOMPARE(QDir(f.config.TempFolder).entryList(QDir::Files), QStringList{});
        const QMap<QString, QByteArray> pictures = Files(pictureRoot);

        // Change the catalogue and its pictures.
        QVERIFY(conn.Exec("delete from f_herci"));
        QVERIFY(conn.Exec("update film set nazev = 'jiny' where id = 2"));
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "changed"));
        WriteFile(pictureBase + "_obal/1.jpg", "changed");
        QFile::remove(pictureBase + "_galerie/g.png");

        // Restore into the pictures' own folder.
        dialog.Edirectory->setText(pictureRoot);
        QString opened = "<none>";
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        restore.Edirectory->setText(pictureRoot);
        {
            DialogScript script;
            script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
            restore.SBobnovitClick();
            QVERIFY2(script.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena ze zálohy."),
                     qPrintable(script.MessageTexts().join('\n')));
        }
        QCOMPARE(Files(pictureRoot).keys(), pictures.keys());
        QCOMPARE(Files(pictureRoot), pictures);
        Connection again;
        QVERIFY(again.Open(tmp.Connection()));
        QCOMPARE(Snapshot(again), tables);
        if (provider == "SQLite") {
            QCOMPARE(opened, QFileInfo(tmp.Params().database).absoluteFilePath());
            QVERIFY(!window);
        } else {
            QCOMPARE(opened, QString("<none>"));
            QVERIFY(window);
            QCOMPARE(window->UQfilm->RecordCount(), 2);
            // Neither the unpacked dump nor the safety dump stays behind.
            QVERIFY(!QFile::exists(pictureBase + "_obal/dump.sql"));
            QCOMPARE(QDir(f.config.TempFolder).entryList(QDir::Files), QStringList{});
        }
    }

    // Every file of the picture folders goes into the archive, with or without a dot in its name and at any
    // depth, and comes back byte for byte in a new folder, readable by its owner alone.
    void pictureTreesRoundTrip_data() { TestEnv::AddProviderRows(); }
    void pictureTreesRoundTrip() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString b = w.db->DbConfig->PictureBase;
        QFile::remove(b + "_obal/old.sql"); // stays out of every archive by design
        QFile::remove(b + "_potisk/p.bmp");
        WriteFile(b + "_galerie/000001_1", "gallery picture of a converted catalogue");
        WriteFile(b + "_obal/sub/bez_pripony", "no dot");
        WriteFile(b + "_obal/.skryty", "hidden");
        // "\\" is a letter of a name here, not a folder.
        WriteFile(b + "_obal/zpět\\vpřed.jpg", "backslash in its name");
        // Names without a dot only, two folders down: the folder itself must still be found.
        WriteFile(b + "_potisk/a/b/000002_1", "print");
        auto pictures = [](const QString& root) {
            QMap<QString, QByteArray> out;
            const QMap<QString, QByteArray> all = Files(root);
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (it.key().startsWith("filmy_")) out.insert(it.key(), it.value());
            return out;
        };
        const QMap<QString, QByteArray> tree = pictures(QFileInfo(b).absolutePath());
        QCOMPARE(tree.size(), 8);

        TFzaloha dialog(nullptr, w.db.get(), f.config);
        {
            DialogScript script;
            script
                .ModalOf<TFradek>([](TFradek& d) {
                    d.Edit->setText("obrazky");
                    d.SBsaveClick();
                    return int(QDialog::Accepted);
                })
                .Button(QMessageBox::Yes)
                .AutoOkMessages();
            dialog.SBzalohovatClick();
            QCOMPARE(script.MessageTexts().last(), QString("Záloha byla v pořádku provedena."));
        }

        QTemporaryDir fresh;
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, nullptr));
        restore.Edirectory->setText(fresh.path());
        {
            DialogScript script;
            script.File(f.config.BackupFolder + "obrazky.zip").Button(QMessageBox::Yes).AutoOkMessages();
            restore.SBobnovitClick();
            QVERIFY2(script.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena ze zálohy."),
                     qPrintable(script.MessageTexts().join('\n')));
        }
        QCOMPARE(pictures(fresh.path()).keys(), tree.keys());
        QCOMPARE(pictures(fresh.path()), tree);
        if (provider == "SQLite")
            QVERIFY(QFile::exists(fresh.path() + "/" + QFileInfo(tmp.Params().database).fileName()));
        // The catalogue and its pictures, and the folders made for them, are their owner's alone.
        QStringList open;
        QDirIterator it(fresh.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); OthersPermissions(path)) open << path;
        QCOMPARE(open, QStringList{});
    }

    // A file catalogue restored into another folder: the restored copy is the one opened.
    void restoreElsewhereOpensTheCopy() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        const QString archive = f.config.BackupFolder + "kopie.zip";
        QString error;
        QVERIFY2(Backup::BuildDatabaseArchive(*w.db->UniDatabase, *w.db->DbConfig, {}, archive,
                                              f.config.TempFolder, f.config.ProgramFolder, {}, &error),
                 qPrintable(error));
        QTemporaryDir elsewhere;
        QString opened;
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha dialog(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        dialog.Edirectory->setText(elsewhere.path());
        DialogScript script;
        script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBobnovitClick();
        const QString copy = elsewhere.path() + "/" + QFileInfo(tmp.Params().database).fileName();
        QCOMPARE(opened, copy);
        QVERIFY(QFile::exists(copy) && QFile::exists(elsewhere.path() + "/filmy_obal/1.jpg"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted)); // the dialog does not outlive its window
    }

    // Enter at the backup's question makes the backup; Enter at a question whose "Ano" writes over something
    // (an archive of the typed name, the catalogue, the settings) answers "Ne" and changes nothing.
    void enterAtTheQuestions() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        TFzaloha dialog(nullptr, w.db.get(), f.config,
                        {[](TFdb*) { return true; }, [](const QString&) { QFAIL("nothing is restored"); }});
        auto backUp = [&](DialogScript& script) {
            script
                .ModalOf<TFradek>([](TFradek& d) {
                    d.Edit->setText("zaloha");
                    d.SBsaveClick();
                    return int(QDialog::Accepted);
                })
                .Enter()
                .AutoOkMessages();
            dialog.SBzalohovatClick();
        };
        {
            DialogScript script;
            backUp(script);
            QCOMPARE(script.Asked[1].defaultButton, QMessageBox::Yes);
            QCOMPARE(script.MessageTexts().last(), QString("Záloha byla v pořádku provedena."));
        }
        QVERIFY(ZipMethods(archive).contains(QFileInfo(tmp.Params().database).fileName()));
        const QByteArray made = ReadFile(archive);
        WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\n");
        QVERIFY(dialog.SBzalohanastaveniClick(true));
        QVERIFY(QFile::copy(f.config.TempFolder + "settings.zip", f.config.BackupFolder + "settings.zip"));
        {
            DialogScript script;
            backUp(script); // the same name again: the archive would be replaced
            QVERIFY(script.Asked[1].text.contains("Soubor již existuje a bude nahrazen."));
            QCOMPARE(script.Asked[1].defaultButton, QMessageBox::No);
            QCOMPARE(script.Asked.size(), 2);

            dialog.Edirectory->setText(QFileInfo(tmp.Params().database).absolutePath());
            script.File(archive).Enter();
            dialog.SBobnovitClick();
            QCOMPARE(script.Asked.size(), 4);
            QVERIFY(script.Asked[3].text.startsWith(MessageText(166)));
            QCOMPARE(script.Asked[3].defaultButton, QMessageBox::No);

            WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\nftp_host=zmena\r\n");
            script.Enter();
            dialog.SBobnovitnastaveniClick();
            QCOMPARE(script.Asked.size(), 5);
            QCOMPARE(script.Asked[4].defaultButton, QMessageBox::No);
            QCOMPARE(script.Unexpected.size(), 0);
        }
        QCOMPARE(ReadFile(archive), made);
        QCOMPARE(ReadFile(f.config.SettingsFolder + "app.ini"), QByteArray("[ftp]\r\nftp_host=zmena\r\n"));
        QVERIFY(w.db->UniDatabase->IsOpen());
    }

    // Refused archives change nothing and say why in Czech; the library's words, where there are any, follow
    // on a line of their own. An empty bad name stands for a file that is no archive at all.
    void hostileArchives_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("badName");
        QTest::addColumn<QString>("said");
        const QString outside = "Archiv obsahuje soubor, který by se zapsal mimo adresář obnovy: ";
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::newRow(QByteArray(p) + " parent") << p << "../x.txt" << outside + "../x.txt";
            QTest::newRow(QByteArray(p) + " absolute")
                << p << "/tmp/tavrino-absolute.txt" << outside + "/tmp/tavrino-absolute.txt";
            QTest::newRow(QByteArray(p) + " backslash parent") << p << "..\\x.txt" << outside + "..\\x.txt";
            QTest::newRow(QByteArray(p) + " no archive") << p << ""
                                                         << "Soubor %1 není čitelný archiv ZIP.\n";
        }
    }
    void hostileArchives() {
        QFETCH(QString, provider);
        QFETCH(QString, badName);
        QFETCH(QString, said);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        QTemporaryDir outer;
        const QString target = outer.path() + "/target";
        QDir().mkpath(target);
        const QString archive = f.config.BackupFolder + "zly.zip";
        if (badName.isEmpty())
            WriteFile(archive, "DROP TABLE film;");
        else
            QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", "DROP TABLE film;"}, {badName, "escaped"}}));
        const QStringList before = Snapshot(*w.db->UniDatabase);
        bool closed = false;
        TFzaloha dialog(nullptr, w.db.get(), f.config, {[&](TFdb*) { return closed = true; }, {}});
        dialog.Edirectory->setText(target);
        DialogScript script;
        script.File(archive).AutoOkMessages();
        dialog.SBobnovitClick();
        const QString text = script.MessageTexts().last();
        const QString expected = "Zálohu nelze obnovit, nic nebylo změněno.\n\n" +
                                 (said.contains("%1") ? said.arg(QDir::toNativeSeparators(archive)) : said);
        QVERIFY2(badName.isEmpty() ? text.startsWith(expected) && text.size() > expected.size()
                                   : text == expected,
                 qPrintable(text));
        QVERIFY(!closed);
        QVERIFY(!QFile::exists(outer.path() + "/x.txt") && !QFile::exists("/tmp/tavrino-absolute.txt"));
        QCOMPARE(Files(target).size(), 0);
        QCOMPARE(Snapshot(*w.db->UniDatabase), before);
    }

    // One rule for "\\" in an archive's names, at the check and at the unpacking: the program's own backup
    // brings back files whose names hold "\\" (even "..\\") under those names; an archive of the Windows
    // program (made on MS-DOS/Windows, folders separated by either sign) brings its files back in their
    // folders; and a ".." that its "\\" makes is refused before anything changes. Nothing lands outside the
    // folder restored into.
    void archiveNamesByOneRule_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("kind");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"})
            for (const char* k : {"own", "Windows program", "Windows parent"})
                QTest::addRow("%s %s", p, k) << p << k;
    }
    void archiveNamesByOneRule() {
        QFETCH(QString, provider);
        QFETCH(QString, kind);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString b = w.db->DbConfig->PictureBase;
        const QString archive = f.config.BackupFolder + "nazvy.zip";
        QMap<QString, QByteArray> expected; // below the folder restored into
        QString restoredCatalogue;
        if (kind == "own") {
            WriteFile(b + "_obal/..\\..\\x.jpg", "dots in its name");
            WriteFile(b + "_potisk/a\\b.jpg", "backslash in its name");
            if (provider == "SQLite") {
                restoredCatalogue = "kat\\alog.kvl7";
                const QString copy =
                    QFileInfo(tmp.Params().database).absolutePath() + "/" + restoredCatalogue;
                QVERIFY(QFile::copy(tmp.Params().database, copy));
                w.db->DbConfig->Database = copy;
                expected.insert(restoredCatalogue, ReadFile(copy));
            }
            const QMap<QString, QByteArray> all = Files(QFileInfo(b).absolutePath());
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (it.key().startsWith("filmy_") && it.key() != "filmy_obal/old.sql")
                    expected.insert(it.key(), it.value());
            QString error;
            QVERIFY2(Backup::BuildDatabaseArchive(*w.db->UniDatabase, *w.db->DbConfig, {}, archive,
                                                  f.config.TempFolder, f.config.ProgramFolder, {}, &error),
                     qPrintable(error));
        } else if (kind == "Windows program") {
            QVERIFY(MakeZip(
                archive,
                {{"filmy_obal\\000001_1.jpg", "first"}, {"filmy_obal/podslozka\\000002_1.jpg", "second"}},
                ZIP_OPSYS_DOS));
            expected = {{"filmy_obal/000001_1.jpg", "first"},
                        {"filmy_obal/podslozka/000002_1.jpg", "second"}};
        } else {
            QVERIFY(MakeZip(archive,
                            {{"filmy_obal\\000001_1.jpg", "first"}, {"filmy_obal/..\\..\\x.jpg", "escaped"}},
                            ZIP_OPSYS_DOS));
        }
        const QStringList tablesBefore = Snapshot(*w.db->UniDatabase);

        QTemporaryDir outer;
        const QString target = outer.path() + "/target";
        QDir().mkpath(target);
        std::unique_ptr<TFdb> window = std::move(w.db);
        QString opened = "<none>";
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        restore.Edirectory->setText(target);
        DialogScript script;
        script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        restore.SBobnovitClick();
        const QString said = script.MessageTexts().last();
        if (kind == "Windows parent") {
            QCOMPARE(said,
                     QString("Zálohu nelze obnovit, nic nebylo změněno.\n\nArchiv obsahuje soubor, který by "
                             "se zapsal mimo adresář obnovy: filmy_obal/..\\..\\x.jpg"));
            QVERIFY(window);
            QCOMPARE(Snapshot(*window->UniDatabase), tablesBefore);
        } else {
            QVERIFY2(said.startsWith("Databáze byla v pořádku obnovena ze zálohy."), qPrintable(said));
        }
        if (!restoredCatalogue.isEmpty()) QCOMPARE(opened, target + "/" + restoredCatalogue);
        QMap<QString, QByteArray> inTarget;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            inTarget.insert("target/" + it.key(), it.value());
        QCOMPARE(Files(outer.path()), inTarget);
    }

    // Archives made elsewhere, with either separator, run only their dump; other scripts stay files.
    void restoresForeignArchives_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("separator");
        for (const char* p : {"MySQL", "PostgreSQL"})
            for (const char* s : {"/", "\\"})
                QTest::newRow(QByteArray(p) + " " + s) << p << s;
    }
    void restoresForeignArchives() {
        QFETCH(QString, provider);
        QFETCH(QString, separator);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        script.replace("Obecná škola", "Renamed by dump");
        const QByteArray dump = "\xEF\xBB\xBF" + script.toUtf8();
        const QString archive = f.config.BackupFolder + "cizi.zip";
        QVERIFY(MakeZip(archive, {{"filmy_obal" + separator + "dump.sql", dump},
                                  {"filmy_obal" + separator + "extra.sql", "DROP TABLE medium;"},
                                  {"jina.sql", "DROP TABLE medium;"},
                                  {"filmy_obal" + separator + "x" + separator + "1.jpg", "pic"}}));
        QTemporaryDir target;
        TFzaloha dialog(nullptr, w.db.get(), f.config);
        dialog.Edirectory->setText(target.path());
        DialogScript answers;
        answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBobnovitClick();
        QVERIFY2(answers.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena"),
                 qPrintable(answers.MessageTexts().join('\n')));
        QVERIFY(answers.Asked[1].text.contains(tmp.Params().database)); // the question names the target
        QCOMPARE(TestDb::Value(conn, "select nazev from film where id = 2"), QString("Renamed by dump"));
        QVERIFY(TestDb::Count(conn, "select count(*) from medium") > 0);
        QCOMPARE(ReadFile(target.path() + "/filmy_obal/x/1.jpg"), QByteArray("pic"));
        QVERIFY(QFile::exists(target.path() + "/filmy_obal/extra.sql"));
        QVERIFY(!QFile::exists(target.path() + "/filmy_obal/dump.sql"));
    }

    // A restore that breaks off part way leaves the catalogue as it was, row for row, also when it is tried
    // again; each attempt keeps its own copy of the tables before it and says where it is. A server catalogue
    // gets a dump with a duplicate key in the film rows (on MySQL the tables before it are replaced by then),
    // a file catalogue an archive whose picture entry is damaged after the catalogue's own file.
    void failedRestoreLeavesTheCatalogueAsItWas_data() { TestEnv::AddProviderRows(); }
    void failedRestoreLeavesTheCatalogueAsItWas() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString dbName = tmp.Params().database;
        const QString dbFolder = QFileInfo(dbName).absolutePath();
        const QStringList before = Snapshot(*w.db->UniDatabase);
        QVERIFY(before.size() > 20 && !before.first().startsWith("<error>"));
        // Both attempts within one second: the second copy still gets a name of its own.
        Clock::SetFixed(QDateTime(QDate(2026, 12, 15), QTime(6, 30)));
        struct ClockReset {
            ~ClockReset() { Clock::Reset(); }
        } clockReset;

        const QString archive = f.config.BackupFolder + "vadna.zip";
        if (provider == "SQLite") {
            QByteArray noise; // bytes that do not pack, so the damage lands inside the entry's data
            quint32 x = 1;
            for (int i = 0; i < 20000; ++i)
                noise += char((x = x * 1103515245u + 12345u) >> 16);
            QVERIFY(MakeZip(
                archive, {{QFileInfo(dbName).fileName(), "not the catalogue"}, {"filmy_obal/1.jpg", noise}}));
            QFile zip(archive);
            QVERIFY(zip.open(QIODevice::ReadWrite));
            QByteArray bytes = zip.readAll();
            const qsizetype second = bytes.indexOf("PK\x03\x04", 4);
            QVERIFY(second > 0);
            auto u16 = [&](qsizetype at) { return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8; };
            const qsizetype data = second + 30 + u16(second + 26) + u16(second + 28); // name and extra field
            bytes[data + 5000] = char(bytes[data + 5000] ^ 0x55);
            zip.seek(0);
            zip.write(bytes);
        } else {
            QString script;
            QVERIFY(SqlDump::Script(*w.db->UniDatabase, &script));
            const QString insert = "INSERT INTO " + QString(provider == "MySQL" ? "`film`" : "\"film\"");
            const qsizetype at = script.indexOf(insert);
            QVERIFY(at > 0);
            const QString row = script.mid(at, script.indexOf("\r\n", at) + 2 - at);
            script.insert(at + row.size(), row);
            QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", "\xEF\xBB\xBF" + script.toUtf8()},
                                      {"filmy_obal/1.jpg", "cover of the archive"},
                                      {"filmy_galerie/nova.png", "new in the archive"}}));
        }
        // A server catalogue's pictures are restored into their own folder: a failed restore leaves them.
        const QString serverFolder = f.root.path() + "/server";
        const QMap<QString, QByteArray> pictures = Files(serverFolder);

        std::unique_ptr<TFdb> window = std::move(w.db);
        std::unique_ptr<FilmFixture::Window> reopened;
        QStringList copies;
        QList<QByteArray> copyBytes;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (!window) {
                reopened = std::make_unique<FilmFixture::Window>();
                QVERIFY(reopened->Open(tmp));
                window = std::move(reopened->db);
                SetUpPictures(*window, tmp, f.root.path() + "/server");
            }
            QString opened = "<none>";
            TFzaloha dialog(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
            dialog.Edirectory->setText(provider == "SQLite" ? dbFolder : serverFolder);
            DialogScript answers;
            answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBobnovitClick();
            const QString said = answers.MessageTexts().last();
            Connection conn;
            QVERIFY(conn.Open(tmp.Connection()));
            QCOMPARE(Snapshot(conn), before);
            if (provider == "SQLite") {
                QVERIFY2(said.startsWith("Obnova se nezdařila, soubory v adresáři"), qPrintable(said));
                QCOMPARE(opened, dbName);
                continue;
            }
            QVERIFY2(
                said.startsWith(provider == "MySQL"
                                    ? "Obnova tabulek se nezdařila. Tabulky databáze byly vráceny do stavu "
                                      "před obnovou."
                                    : "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny."),
                qPrintable(said));
            QCOMPARE(Files(serverFolder), pictures);
            QVERIFY2(said.contains("Soubory v adresáři " + QDir::toNativeSeparators(serverFolder) +
                                   " zůstaly beze změny."),
                     qPrintable(said));
            QCOMPARE(QDir(f.root.path()).entryList({".tavrino-unpack-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList{});
            const QStringList now = QDir(f.config.TempFolder).entryList({"pred_obnovou*.sql"}, QDir::Files);
            QCOMPARE(now.size(), attempt);
            for (const QString& name : now)
                if (!copies.contains(f.config.TempFolder + name)) copies << f.config.TempFolder + name;
            QVERIFY2(said.contains("Stav databáze před obnovou je uložen v souboru " +
                                   QDir::toNativeSeparators(copies.last()) + "."),
                     qPrintable(said));
            copyBytes << ReadFile(copies.last());
            QVERIFY(copyBytes.last().contains("Obecná škola"));
            QCOMPARE(OthersPermissions(copies.last()), QFileDevice::Permissions());
        }
        if (provider != "SQLite") {
            // The second attempt left the first one's copy as it was.
            QCOMPARE(copies.size(), 2);
            QCOMPARE(ReadFile(copies.first()), copyBytes.first());
        }
    }

    // Dumps of other tools set their session (autocommit off, another character set, other modes) and may
    // commit or begin transactions of their own. None of it reaches the catalogue's connection or the tables
    // put back: a dump that fails leaves the tables as they were, committed and in their own letters, and the
    // message says what happened; one that goes through is committed whole.
    void dumpsThatSetTheirSession_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("prelude"); // before the dump's first table
        QTest::addColumn<QString>("middle");  // between the film rows and the next table
        QTest::addColumn<bool>("fails");      // a later row is there twice
        QTest::addColumn<QString>("said");    // how the message begins, and what else it holds
        QTest::addColumn<QString>("mentions");
        const QString back =
            "Obnova tabulek se nezdařila. Tabulky databáze byly vráceny do stavu před obnovou.";
        const QString unchanged = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString restored = "Databáze byla v pořádku obnovena ze zálohy.";
        const QString commitBegin = "COMMIT;\r\nBEGIN;\r\n";
        QTest::newRow("MySQL session, fails")
            << "MySQL"
            << "SET autocommit=0;\r\nSET NAMES latin1;\r\nSET sql_mode='NO_AUTO_VALUE_ON_ZERO';\r\n"
            << commitBegin << true << back << "";
        QTest::newRow("MySQL character set, fails") << "MySQL"
                                                    << "SET NAMES latin1;\r\n"
                                                    << commitBegin << true << back << "";
        QTest::newRow("MySQL session, goes through")
            << "MySQL"
            << "SET autocommit=0;\r\nSET NAMES utf8;\r\nSET sql_mode='';\r\n"
            << commitBegin << false << restored << "";
        QTest::newRow("PostgreSQL commit inside, fails") << "PostgreSQL"
                                                         << "SET client_min_messages = warning;\r\n"
                                                         << commitBegin << true << unchanged << "";
        QTest::newRow("PostgreSQL commit inside, goes through") << "PostgreSQL"
                                                                << "BEGIN;\r\n"
                                                                << commitBegin << false << restored << "";
        QTest::newRow("PostgreSQL function in dollar quotes, goes through")
            << "PostgreSQL"
            << "CREATE FUNCTION obnova_f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;\r\n"
            << "" << false << restored << "";
        QTest::newRow("PostgreSQL rollback inside") << "PostgreSQL"
                                                    << ""
                                                    << "ROLLBACK;\r\n"
                                                    << true << unchanged << "ROLLBACK";
    }
    void dumpsThatSetTheirSession() {
        QFETCH(QString, provider);
        QFETCH(QString, prelude);
        QFETCH(QString, middle);
        QFETCH(bool, fails);
        QFETCH(QString, said);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        QString& script = d.script;

        script.replace("Obecná škola", "Obnovená škola");
        const QString q = provider == "MySQL" ? "`" : "\"";
        const qsizetype next = script.indexOf("DROP TABLE IF EXISTS " + q + "f_herci" + q);
        QVERIFY(next > 0);
        if (fails) {
            const qsizetype at = script.indexOf("INSERT INTO " + q + "f_herci" + q, next);
            QVERIFY(at > 0);
            script.insert(at, script.mid(at, script.indexOf("\r\n", at) + 2 - at));
        }
        script.insert(next, middle);
        // The last change comes after the last table definition, so no definition commits it.
        const QString dump = prelude + script + "UPDATE film SET nazev = 'Naposledy' WHERE id = 1;\r\n";
        QString text;
        QVERIFY(d.Restore(w.db.get(), "cizi.zip", dump, &text));
        QVERIFY2(text.startsWith(said) && text.contains(mentions), qPrintable(text));

        // Read on a connection of its own: only what was committed counts.
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        if (fails) {
            QCOMPARE(Snapshot(fresh), d.before);
        } else {
            QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Obnovená škola"));
            QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 1"), QString("Naposledy"));
            QCOMPARE(TestDb::Count(fresh, "select count(*) from booklet"), 2);
        }
        // The catalogue's own connection writes as before: committed, in its own letters.
        QVERIFY(conn.Exec("update film set nazev = ? where id = 2", {QString("Žluťoučký kůň")}));
        QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Žluťoučký kůň"));
    }

    // A dump restores into its own catalogue only. One that would switch to, make or drop another database or
    // schema (also in a comment MySQL runs), or drop even its own, is refused before anything changes, with
    // the statement named; one that gets its session elsewhere by other means is rolled back; one whose rows
    // land elsewhere is not reported as restored. Another database (MySQL) or schema (PostgreSQL) holding a
    // catalogue of its own stays as it was, except where the dump names its tables outright.
    void restoreWritesOnlyItsOwnCatalogue_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("prelude"); // %1 the catalogue's database, %2 the other one
        QTest::addColumn<bool>("qualified");  // the dump names the other database in front of its tables
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("mentions");
        const QString unchanged = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString restored = "Databáze byla v pořádku obnovena ze zálohy.";
        const QString refused = "Záloha obsahuje příkaz, který pracuje s jinou databází nebo schématem";
        const struct {
            const char* name;
            const char* provider;
            const char* prelude;
            bool qualified;
            bool restores;
            const char* mentions;
        } rows[] = {
            {"use", "MySQL", "USE `%2`;\r\n", false, false, "USE `%2`"},
            {"tool's header", "MySQL", "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%2`;\r\nUSE `%2`;\r\n",
             false, false, "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%2`"},
            {"use run from a comment", "MySQL", "/*!40000 USE `%2` */;\r\n", false, false, "/*!40000 USE"},
            {"drop", "MySQL", "DROP DATABASE IF EXISTS `%2`;\r\n", false, false, "DROP DATABASE IF EXISTS"},
            {"drop own", "MySQL", "DROP DATABASE `%1`;\r\nCREATE DATABASE `%1`;\r\nUSE `%1`;\r\n", false,
             false, "DROP DATABASE `%1`"},
            {"new schema", "MySQL", "CREATE SCHEMA `%2_novy`;\r\n", false, false, "CREATE SCHEMA"},
            {"own database", "MySQL", "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%1`;\r\nUSE `%1`;\r\n",
             false, true, ""},
            {"tables named elsewhere", "MySQL", "", true, false,
             "Příkazy zálohy proběhly, tabulky databáze ale neobsahují to, co záloha: V tabulce bonus je "
             "řádků"},
            {"search path", "PostgreSQL", "SET search_path = jina;\r\n", false, false,
             "SET search_path = jina"},
            {"search path with own", "PostgreSQL", "SET SESSION search_path TO public, \"jina\";\r\n", false,
             false, "SET SESSION search_path"},
            {"set schema", "PostgreSQL", "SET SCHEMA 'jina';\r\n", false, false, "SET SCHEMA 'jina'"},
            {"drop schema", "PostgreSQL", "DROP SCHEMA jina CASCADE;\r\n", false, false, "DROP SCHEMA jina"},
            {"search path by a function", "PostgreSQL",
             "SELECT set_config('search_path', 'jina', false);\r\n", false, false,
             "Příkazy zálohy přepnuly spojení z databáze %1 (schéma public) do databáze %1 "
             "(schéma jina)."},
            {"own schema", "PostgreSQL", "SET search_path = public;\r\n", false, true, ""},
        };
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QString(r.provider) + ", " + r.name))
                << r.provider << r.prelude << r.qualified << (r.restores ? restored : unchanged)
                << (QString(r.mentions).startsWith("Příkazy") || r.restores ? QString(r.mentions)
                                                                            : refused + "|" + r.mentions);
    }
    void restoreWritesOnlyItsOwnCatalogue() {
        QFETCH(QString, provider);
        QFETCH(QString, prelude);
        QFETCH(bool, qualified);
        QFETCH(QString, said);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        QString& script = d.script;

        // The other place holds a catalogue of its own, with its own rows.
        const bool mysql = provider == "MySQL";
        std::unique_ptr<TestEnv::TempDatabase> otherDatabase;
        Connection other;
        if (mysql) {
            otherDatabase = std::make_unique<TestEnv::TempDatabase>(provider);
            TAVRINO_REQUIRE_DB(*otherDatabase);
            QVERIFY(other.Open(otherDatabase->Connection()));
        } else {
            QVERIFY(conn.Exec("CREATE SCHEMA jina"));
            QVERIFY(other.Open(tmp.Connection()));
            QVERIFY(other.Exec("SET search_path TO jina") &&
                    other.Exec("SET client_min_messages TO warning"));
        }
        QString error;
        QVERIFY2(SqlDump::Run(other, QString(script).replace("Obecná škola", "Jiná škola"), {}, &error),
                 qPrintable(error));
        const QStringList otherBefore = Snapshot(other);
        QVERIFY(otherBefore.join('\n').contains("Jiná škola"));
        const QString own = tmp.Params().database;
        const QString elsewhere = mysql ? otherDatabase->Params().database : QString("jina");

        script.replace("Obecná škola", "Obnovená škola");
        if (qualified) {
            const QString in = "`" + elsewhere + "`.";
            script.replace("DROP TABLE IF EXISTS `", "DROP TABLE IF EXISTS " + in + "`")
                .replace("create table ", "create table " + in)
                .replace("INSERT INTO `", "INSERT INTO " + in + "`")
                .replace(QRegularExpression("(CREATE INDEX \\w+ ON )"), "\\1" + in);
        }
        QString text;
        QVERIFY(d.Restore(w.db.get(), "jinam.zip",
                          QString(prelude).replace("%1", own).replace("%2", elsewhere) + script, &text));
        QVERIFY2(text.startsWith(said), qPrintable(text));
        for (const QString& part :
             QString(mentions).replace("%1", own).replace("%2", elsewhere).split('|', Qt::SkipEmptyParts))
            QVERIFY2(text.contains(part), qPrintable(text + "\n--- lacks: " + part));

        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        if (said.startsWith("Databáze byla"))
            QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Obnovená škola"));
        else
            QCOMPARE(Snapshot(fresh), d.before);
        if (qualified)
            QCOMPARE(TestDb::Value(other, "select nazev from film where id = 2"), QString("Obnovená škola"));
        else
            QCOMPARE(Snapshot(other), otherBefore);
    }

    // A server's dump holds the float numbers as typed (the MariaDB driver reads them to six digits), and
    // running it gives every number back as it was.
    void dumpKeepsFloatNumbers_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void dumpKeepsFloatNumbers() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        QString error;
        QVERIFY2(TestDb::SetFloatEdges(conn, &error), qPrintable(error));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        for (const char* typed : {",2147483648,", ",-12345.67,", ",12345.67,", ",0.1,"})
            QVERIFY2(script.contains(QLatin1String(typed)), typed);
        for (const QString& sql : SqlDump::Statements(script, SqlStatements::DialectOf(conn)))
            QVERIFY2(conn.Exec(sql), qPrintable(sql + ": " + conn.LastError()));
        QCOMPARE(TestDb::StoredSingle(conn, "v_cislo2", "film where id=1"), 2147483648.0);
        QCOMPARE(TestDb::StoredSingle(conn, "v_cislo2", "film where id=2"), double(-12345.67f));
        QCOMPARE(TestDb::StoredSingle(conn, "nakupni_cena", "medium where id=1"), double(12345.67f));
        QCOMPARE(TestDb::StoredSingle(conn, "pujcovne", "medium where id=1"), double(0.1f));
    }

    // The check after a put-back: the tables against the copy, with the first table that differs named.
    void comparesTablesWithTheCopy_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void comparesTablesWithTheCopy() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QString copy;
        QVERIFY(SqlDump::Script(conn, &copy));
        QString difference;
        QVERIFY2(SqlDump::Matches(conn, QChar(0xFEFF) + copy, &difference), qPrintable(difference));
        QVERIFY(conn.Exec("update film set nazev = 'Obecna skola' where id = 2"));
        QVERIFY(!SqlDump::Matches(conn, copy, &difference));
        QCOMPARE(difference, QString("Tabulka film má jiný obsah než v kopii před obnovou."));
        QVERIFY(conn.Exec("update film set nazev = ? where id = 2", {QString("Obecná škola")}));
        QVERIFY(conn.Exec("delete from f_herci where pozice = 1"));
        QVERIFY(!SqlDump::Matches(conn, copy, &difference));
        QCOMPARE(difference, QString("V tabulce f_herci je řádků: 2, v kopii před obnovou: 3."));
    }

    // A restore whose files cannot all be written fails before any table changes: a file whose place in the
    // target is a folder, a picture folder nobody may write in (the owner of everything writes past the
    // permission bits, so that case needs another user), and one on a file system that takes no file at all.
    void restoreThatCannotPlaceItsFilesChangesNoTable_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("obstacle");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* obstacle :
                 {"folder in place of a file", "read-only folder", "read-only file system"})
                QTest::newRow(qPrintable(QString(provider) + ", " + obstacle)) << provider << obstacle;
    }
    void restoreThatCannotPlaceItsFilesChangesNoTable() {
        QFETCH(QString, provider);
        QFETCH(QString, obstacle);
        if (obstacle == "read-only folder" && geteuid() == 0)
            QSKIP("the owner of everything writes anywhere");
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        Connection& conn = *w.db->UniDatabase;
        const QStringList before = Snapshot(conn);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        script.replace("Obecná škola", "Obnovená škola");
        const QString target = f.root.path() + "/server";
        QString entry = "filmy_obal/sub";
        if (obstacle == "read-only folder") {
            entry = "filmy_obal/sub/3.jpg";
            QVERIFY(QFile::setPermissions(target + "/filmy_obal/sub", QFile::ReadOwner | QFile::ExeOwner));
        } else if (obstacle == "read-only file system") {
            entry = "filmy_galerie/mnt/3.jpg";
            QVERIFY(QFile::link("/proc", target + "/filmy_galerie/mnt"));
        }
        struct Writable {
            QString folder;
            ~Writable() {
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        } writable{target + "/filmy_obal/sub"};
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", script.toUtf8()}, {entry, "a file"}}));
        const QMap<QString, QByteArray> pictures = Files(target);
        const QString said = RestoreThroughDialog(w.db.get(), f.config, archive, target);
        QVERIFY2(said.startsWith("Obnova se nezdařila, soubory v adresáři " +
                                 QDir::toNativeSeparators(target) + " zůstaly beze změny."),
                 qPrintable(said));
        QCOMPARE(Snapshot(conn), before);
        QCOMPARE(Files(target), pictures);
    }

    void ftpUpload_data() {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }
    void ftpUpload() {
        QFETCH(bool, passive);
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("zalohy");
        QDir(server.Root()).mkpath("ro");
        QTemporaryDir local;
        WriteFile(local.path() + "/databaze.zip", QByteArray(300000, 'd'));
        WriteFile(local.path() + "/settings.zip", "settings");
        const QList<QPair<QString, QString>> files = {{local.path() + "/databaze.zip", "databaze.zip"},
                                                      {local.path() + "/settings.zip", "settings.zip"}};
        auto client = [&](const QString& password) { return server.Client(passive, password); };

        auto bad = client("spatne");
        QVERIFY(!bad->Connect());
        QCOMPARE(bad->LastError(), FtpClient::Error::Login);
        QVERIFY(!bad->ErrorText().contains("spatne"));

        auto ftp = client(server.password);
        QVERIFY2(ftp->Connect(), qPrintable(ftp->ErrorText()));
        QList<int> percents;
        Backup::Progress progress;
        progress.percent = [&](int p) { percents << p; };
        QStringList lines;
        progress.line = [&](const QString& l) { lines << l; };
        QStringList skipped;
        QString error;
        QVERIFY2(Backup::SendFiles(*ftp, "zalohy", files, progress, &skipped, &error), qPrintable(error));
        QCOMPARE(ReadFile(server.Root() + "/zalohy/databaze.zip"), QByteArray(300000, 'd'));
        QCOMPARE(ReadFile(server.Root() + "/zalohy/settings.zip"), QByteArray("settings"));
        QCOMPARE(lines, (QStringList{"<li>1/2 přenáším soubor databaze.zip </li>",
                                     "<li>2/2 přenáším soubor settings.zip </li>", ""}));
        QCOMPARE(percents.last(), 100);
        const QString commands = server.Commands().join('\n');
        QVERIFY2(passive ? commands.contains("EPSV") || commands.contains("PASV")
                         : commands.contains("EPRT") || commands.contains("PORT"),
                 qPrintable(commands));
        QVERIFY(server.Commands().join('\n').contains("AUTH")); // TLS was asked for first

        // A remote folder that cannot be entered stops the upload; nothing lands in the login folder.
        auto missing = client(server.password);
        QVERIFY(missing->Connect());
        QVERIFY(!Backup::SendFiles(*missing, "chybi", files, {}, &skipped, &error));
        QVERIFY(!QFile::exists(server.Root() + "/databaze.zip"));
        // A folder that refuses files fails the send.
        auto readOnly = client(server.password);
        QVERIFY(readOnly->Connect());
        QVERIFY(!Backup::SendFiles(*readOnly, "ro", files, {}, &skipped, &error));
        QCOMPARE(readOnly->LastError(), FtpClient::Error::Refused);
        QVERIFY(!readOnly->MakeDir("novy"));
        QVERIFY(ftp->MakeDir("novy") && QFileInfo(server.Root() + "/zalohy/novy").isDir());
        QVERIFY(ftp->MakeDir("novy")); // there already
        // A missing local file is skipped and named.
        skipped.clear();
        QVERIFY(
            Backup::SendFiles(*ftp, "", {{local.path() + "/none.zip", "none.zip"}}, {}, &skipped, &error));
        QCOMPARE(skipped, QStringList{local.path() + "/none.zip"});
        // TLS required: this server has none.
        auto tls = client(server.password);
        tls->RequireTls = true;
        QVERIFY(!tls->Connect());
    }

    void ftpBackupFromTheDialog() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("zalohy");
        QDir(server.Root()).mkpath("ro");
        WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\n");
        f.config.FtpHost = "127.0.0.1";
        f.config.FtpPort = server.Port();
        f.config.FtpUser = server.user;
        f.config.FtpPassword = server.password;
        f.config.FtpFolder = "zalohy";
        TFzaloha dialog(nullptr, w.db.get(), f.config);
        {
            // Sending replaces what the folder holds: Enter at the question sends nothing.
            DialogScript script;
            script.Enter().AutoOkMessages();
            dialog.SBzalohaftpClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked.first().defaultButton, QMessageBox::No);
            QVERIFY(QDir(server.Root() + "/zalohy").isEmpty());
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBzalohaftpClick();
            QCOMPARE(script.MessageTexts().last(), MessageText(191));
        }
        QCOMPARE(ReadFile(server.Root() + "/zalohy/databaze.zip"),
                 ReadFile(f.config.TempFolder + "databaze.zip"));
        QVERIFY(ZipMethods(server.Root() + "/zalohy/settings.zip").contains("app.ini"));
        // A folder that refuses files: said in Czech with the server's answer.
        dialog.NextInspector1->SetValue("Eaddr", "ro");
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBzalohaftpClick();
            const QString said = script.MessageTexts().last();
            QVERIFY2(said.startsWith(MessageText(190)) &&
                         said.contains("Server soubor nebo složku nepřijal") &&
                         said.contains("Odpověď serveru: 550 cannot store here"),
                     qPrintable(said));
        }
        // A wrong password is said as a failed connection, with the server's answer and without the password.
        dialog.NextInspector1->SetValue("Eheslo", "spatne");
        DialogScript script;
        script.Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBzalohaftpClick();
        const QString said = script.MessageTexts().last();
        QVERIFY2(said.startsWith(MessageText(188)) && said.contains("Server odmítl přihlášení") &&
                     said.contains("Odpověď serveru: 530 login incorrect") && !said.contains("spatne") &&
                     !said.contains("denied"),
                 qPrintable(said));
    }
};

TAVRINO_TEST(BackupTest)
#include "BackupTest.moc"
