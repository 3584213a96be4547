#include "db/OpenDatabase.h"
#include "app/DbWindowAssembly.h"
#include "app/DbWindows.h"
#include "app/Hlavni.h"
#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "db/Connectdb.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/DemoCatalogue.h"
#include "db/SavedConnections.h"
#include "lending/LendingPart.h"
#include "platform/Ini.h"
#include "platform/UnnamedFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/TablesAside.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "support/CatalogueFixture.h"
#include "support/DialogScript.h"
#include "support/OldCatalogue.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using OpenDatabase::Target;

namespace {

// A catalogue in the test database: new and current, or of an older format (OldCatalogue).
bool MakeCatalogue(const TestEnv::TempDatabase& db, const OldCatalogue::Options* old, QString* error) {
    Connection conn;
    if (!conn.Open(db.Connection(), true)) return false;
    if (old) return OldCatalogue::Make(conn, *old, error);
    if (Schema::CreateSchemaWithCodeLists(conn, "x", "y", {}, error) != Schema::CreationFailure::None)
        return false;
    return conn.Exec(
        "insert into info (dbmajorver, dbminorver, appmajorver, appminorver, picturepath) values "
        "('11', '10', '7', '0', '')");
}

bool SetPicturePath(const TestEnv::TempDatabase& db, const QString& path) {
    Connection conn;
    return conn.Open(db.Connection()) && conn.Exec("update info set picturepath='" + path + "'");
}

QString Read(const TestEnv::TempDatabase& db, const QString& sql) {
    Connection conn;
    if (!conn.Open(db.Connection())) return "no connection";
    return OldCatalogue::Read(conn, sql);
}

// A main window in temporary folders.
struct Frame {
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    // Shown, as a frame whose tabs can be brought to the front; its start page is the first tab.
    Frame() {
        main = std::make_unique<TFTAVR>(folders.Environment());
        main->show();
        main->TimerOpenDb->stop(); // each test opens the last database itself
        // A catalogue with old loans shows them in a dialog about a second after it opens; a busy machine
        // gets there while a later open handles its events. No test here is about that check.
        main->AppConfig->WarnOverdueLoans = false;
        startCount = main->OpenWindowCount;
    }
    int startCount = 0;
    int Counted() const { return main->OpenWindowCount - startCount; }
    TMyAppConfig& Config() { return *main->AppConfig; }
    QList<TFdb*> Windows() const {
        QList<TFdb*> out;
        for (QMdiSubWindow* sub : main->MDItab->subWindowList(QMdiArea::CreationOrder))
            if (auto* w = qobject_cast<TFdb*>(sub->widget())) out << w;
        return out;
    }
    TFdb* Active() const { return qobject_cast<TFdb*>(main->ActiveMDIChild()); }
    void Run(QAction* sender) { main->AotevridbExecute(sender); }
    void UseServer(const TestEnv::TempDatabase& db) {
        const TestEnv::DbParams& p = db.Params();
        Config().AutoOpenType = 1;
        Config().AutoOpenFile = p.database;
        Config().AutoOpenServer = p.host;
        Config().AutoOpenPort = p.port;
        Config().AutoOpenUser = p.user;
        Config().AutoOpenPassword = p.password;
    }
    void CloseAll() {
        for (QMdiSubWindow* sub : main->MDItab->subWindowList()) {
            sub->widget()->setProperty("CloseWithoutAsking", true);
            sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QString Folder(const QString& path) {
    return QFileInfo(path).absolutePath() + "/";
}

bool PictureFoldersExist(const QString& base) {
    return QFileInfo(base + "_obal").isDir() && QFileInfo(base + "_potisk").isDir() &&
           QFileInfo(base + "_galerie").isDir();
}

// Where a catalogue on the test's server is opened: the server's address and account, as typed.
Target ServerTarget(const QString& provider, const TestEnv::TempDatabase& db) {
    Target t;
    t.provider = provider;
    t.database = db.Params().database;
    t.server = db.Params().host;
    t.port = db.Params().port;
    t.user = db.Params().user;
    t.password = db.Params().password;
    return t;
}

// The connection to the test database among the saved ones, named as the database (type 1: PostgreSQL).
void SaveConnection(Frame& f, IniFile& ini, const TestEnv::DbParams& p, int type) {
    TSavedConnection saved;
    saved.Name = p.database;
    saved.Type = type;
    saved.Server = p.host;
    saved.Database = p.database;
    saved.Port = QString::number(p.port);
    saved.User = p.user;
    saved.Password = p.password;
    SavedConnections::Append(ini, saved, f.Config().Passphrase);
}

// «Připojit se k databázi» with a connection saved for the catalogue (type 1 PostgreSQL, 0 MySQL), picked in
// its dialog.
bool ConnectThroughSavedConnection(Frame& f, DialogScript& script, const TestEnv::DbParams& p, int type) {
    IniFile ini(SavedConnections::FileName(f.Config().ConnectionsFolder));
    SaveConnection(f, ini, p, type);
    if (!ini.UpdateFile()) return false;
    script.ModalOf<TFconnectdb>([](TFconnectdb& d) {
        d.Tree->setCurrentItem(d.Tree->topLevelItem(0));
        d.SBok->click();
        return int(QDialog::Accepted);
    });
    f.main->AconnectExecute();
    return true;
}

} // namespace

class OpenDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void pictureBases() {
        QCOMPARE(OpenDatabase::FilePictureBase("/data/filmy/sbirka.kvl7"), QString("/data/filmy/sbirka"));
        // A name of five characters or fewer leaves the folder itself.
        QCOMPARE(OpenDatabase::FilePictureBase("/data/a.kv7"), QString("/data/"));
        QCOMPARE(OpenDatabase::ServerPictureBase("/srv/obrazky/sbirka"), QString("/srv/obrazky/sbirka"));
        QCOMPARE(OpenDatabase::ServerPictureBase("/srv/../etc/x"), QString());
        QCOMPARE(OpenDatabase::ServerPictureBase("/srv/obrazky/.."), QString());
        QCOMPARE(OpenDatabase::ServerPictureBase("obrazky/sbirka"), QString());
        QCOMPARE(OpenDatabase::ServerPictureBase("C:\\obrazky\\sbirka"), QString());
        QCOMPARE(OpenDatabase::ServerPictureBase(""), QString());
    }

    // Which database each command asks for, without opening anything.
    void choosing() {
        Frame f;
        TMyAppConfig& c = f.Config();
        const QString dir = f.folders.Root();
        const QString a = dir + "/a.kvl7", b = dir + "/b.kvl7";
        for (const QString& p : {a, b}) {
            QFile file(p);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        bool dropped = false;
        Target t;
        auto choose = [&](const QString& sender) {
            t = Target();
            return OpenDatabase::ChooseDatabase(nullptr, c, sender, dropped, b, &t);
        };
        DialogScript script;

        // A dropped file wins over the sender, and the dialog then starts in its folder.
        c.LastDbOpenFolder = "/elsewhere/";
        dropped = true;
        QVERIFY(choose("Aspeed1"));
        QCOMPARE(t.database, b);
        QVERIFY(!dropped);
        QCOMPARE(c.LastDbOpenFolder, Folder(b));

        // A slot with a file opens it without a dialog; a slot whose file is gone does nothing.
        c.SpeedFiles[2] = a;
        QVERIFY(choose("Aspeed3"));
        QCOMPARE(t.database, a);
        c.SpeedFiles[2] = dir + "/gone.kvl7";
        QVERIFY(!choose("Aspeed3"));
        QVERIFY(script.Asked.isEmpty());

        // Its set command always asks; cancelling leaves the slot as it was.
        script.Cancel();
        QVERIFY(!choose("Anastavspeed3"));
        QCOMPARE(c.SpeedFiles[2], dir + "/gone.kvl7");
        script.File(b);
        QVERIFY(choose("Anastavspeed3"));
        QCOMPARE(c.SpeedFiles[2], b);
        // An empty slot asks too and keeps the file chosen; a name without extension gets ".kvl7".
        c.SpeedFiles[6].clear();
        script.File(dir + "/a");
        QVERIFY(choose("Aspeed7"));
        QCOMPARE(t.database, a);
        QCOMPARE(c.SpeedFiles[6], a);
        QCOMPARE(script.Asked.last().filter, QString("*.kvl7 (*.kvl7)"));
        QCOMPARE(script.Asked.last().directory, Folder(b));

        // The demo and the last database file must exist, and a missing one is said so; the last database
        // of kind 5 is not tested.
        script.AutoOkMessages();
        auto toldBy = [&](const QString& sender) {
            const int before = script.MessageTexts().size();
            [&] { QVERIFY(!choose(sender)); }();
            return script.MessageTexts().mid(before);
        };
        c.DemoFolder = dir + "/demo/";
        QCOMPARE(toldBy("Aukazka"),
                 QStringList{QString("Ukázková databáze „%1“ nebyla nalezena. Program ji zřejmě nemá "
                                     "nainstalovanou.")
                                 .arg(dir + "/demo/" + DemoCatalogue::FileName)});
        // A last database that is gone is said so, by the menu command and by the opening at start;
        // with none remembered only the menu command says so.
        c.AutoOpenFile = dir + "/gone.kvl7";
        c.AutoOpenType = 0;
        const QStringList gone{QString("Poslední databáze „%1“ nebyla nalezena. Mohla být přesunuta, "
                                       "přejmenována nebo smazána.")
                                   .arg(dir + "/gone.kvl7")};
        QCOMPARE(toldBy("Aotevrilastdb"), gone);
        QCOMPARE(toldBy("TimerOpenDb"), gone);
        c.AutoOpenFile.clear();
        QCOMPARE(toldBy("TimerOpenDb"), QStringList());
        QCOMPARE(toldBy("Aotevrilastdb"), QStringList{"Zatím nebyla otevřena žádná databáze."});
        script.AutoOkMessages(false);
        c.AutoOpenFile = dir + "/gone.kvl7";
        c.AutoOpenType = 5;
        QVERIFY(choose("TimerOpenDb"));
        QCOMPARE(t.provider, QString("SQLite"));
        QCOMPARE(t.Caption(), dir + "/gone.kvl7");
        c.AutoOpenType = 1;
        c.AutoOpenFile = "filmy";
        c.AutoOpenServer = "db.example";
        QVERIFY(choose("Aotevrilastdb"));
        QCOMPARE(t.provider, QString("MySQL"));
        QCOMPARE(t.Caption(), QString("filmy@db.example"));

        // The open command itself asks; so does a sender the handler does not know.
        script.Cancel().File(a);
        QVERIFY(!choose("Aotevridb"));
        QVERIFY(choose(QString()));
        QCOMPARE(t.database, a);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Opening a file: the window protocol, the reuse of the open window, and the last database on close.
    void opensFileAndBringsItBack() {
        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        OldCatalogue::Options old; // a catalogue of the oldest format: it is upgraded on the way
        QString error;
        QVERIFY2(MakeCatalogue(db, &old, &error), qPrintable(error));
        const QString path = db.Params().database;
        const QString base = Folder(path) + QFileInfo(path).fileName().chopped(5);

        Frame f;
        DialogScript script;
        f.Config().SpeedFiles[1] = path;
        f.Run(f.main->Aspeed[1]);
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join("; ")));
        QCOMPARE(f.Windows().size(), 1);
        TFdb* w = f.Windows().first();
        QCOMPARE(f.Active(), w);
        QCOMPARE(w->Tag, 100);
        QCOMPARE(w->windowTitle(), path);
        QCOMPARE(w->DbConfig->Database, path);
        QCOMPARE(w->DbConfig->PictureBase, base);
        QVERIFY(PictureFoldersExist(base));
        QCOMPARE(f.Counted(), 1);
        QVERIFY(w->Lending->ThreadTimer->isActive());
        QVERIFY(!w->RestoreSortOnOpen);
        QVERIFY(f.main->SplashNovadb->isHidden());
        QCOMPARE(f.main->SplashNovadb->Title(), QString("Otevírám databázi"));
        QVERIFY(w->UQfilm->IsOpen());
        QCOMPARE(Read(db, "select dbmajorver, dbminorver from info"), QString("11|10"));

        // The same path again, from another command: the window comes to the front, nothing new opens.
        f.main->MDItab->setActiveSubWindow(f.main->MDItab->subWindowList().first());
        QVERIFY(f.Active() != w);
        script.File(path);
        f.Run(f.main->Aotevridb);
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.Active(), w);
        QCOMPARE(f.Counted(), 1);

        // Closing remembers it as the last database, which the start-up timer then opens again.
        f.Config().AutoOpenFile.clear();
        f.CloseAll();
        QCOMPARE(f.Windows().size(), 0);
        QCOMPARE(f.Config().AutoOpenType, 0);
        QCOMPARE(f.Config().AutoOpenFile, path);
        f.main->TimerOpenDb->start();
        f.main->TimerOpenDbTimer();
        QVERIFY(!f.main->TimerOpenDb->isActive());
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.Windows().first()->windowTitle(), path);
        f.CloseAll();
    }

    // The demo command and a dropped file, each on a fresh main window.
    void opensDemoAndDroppedFile() {
        Frame f;
        DialogScript script;
        script.AutoOkMessages();
        f.Run(f.main->Aukazka); // no demo installed: it is said, nothing opens
        QCOMPARE(f.Windows().size(), 0);
        QCOMPARE(script.MessageTexts().size(), 1);
        script.AutoOkMessages(false);
        script.Asked.clear();
        const QString demo = f.Config().DemoFolder + DemoCatalogue::FileName;
        QVERIFY(QDir().mkpath(f.Config().DemoFolder));
        QString error;
        QVERIFY2(DemoCatalogue::Create(demo, &error), qPrintable(error));
        f.Run(f.main->Aukazka);
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join("; ")));
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.Active()->windowTitle(), demo);
        QCOMPARE(f.Active()->UQfilm->RecordCount(), 7);

        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        QVERIFY2(MakeCatalogue(db, nullptr, &error), qPrintable(error));
        f.main->DroppedDatabasePending = true;
        f.main->DroppedDatabasePath = db.Params().database;
        f.Run(f.main->Aotevridb);
        QVERIFY(script.Asked.isEmpty());
        QCOMPARE(f.Windows().size(), 2);
        QCOMPARE(f.Active()->windowTitle(), db.Params().database);
        QVERIFY(!f.main->DroppedDatabasePending);
        QCOMPARE(f.Config().LastDbOpenFolder, Folder(db.Params().database));
        f.CloseAll();
    }

    // The three failures: the user is told, no window is left, and nothing is created on disk.
    void failuresLeaveNothing() {
        Frame f;
        DialogScript script;
        script.AutoOkMessages();
        const QString dir = f.folders.Root() + "/db";
        QVERIFY(QDir().mkpath(dir));
        QString error;

        // A last database of kind 5 whose file is gone: the connection fails, no file appears.
        f.Config().AutoOpenType = 5;
        f.Config().AutoOpenFile = dir + "/gone.kvl7";
        f.Run(f.main->Aotevrilastdb);
        QCOMPARE(script.MessageTexts(), QStringList{"Nepodařilo se otevřít databázi " + dir + "/gone.kvl7"});
        QCOMPARE(script.Asked.last().caption, QString("Chyba databáze"));
        QCOMPARE(script.Asked.last().icon, Ui::Icon::Critical);

        // An SQLite file that is no catalogue; and a catalogue of another program version, kept as it was.
        {
            Connection conn;
            ConnectionParams p;
            p.provider = "SQLite";
            p.database = dir + "/cizi.kvl7";
            QVERIFY(conn.Open(p, true));
            QVERIFY(conn.Exec("create table adresar (id integer)"));
        }
        TestEnv::TempDatabase old("SQLite");
        TAVRINO_REQUIRE_DB(old);
        OldCatalogue::Options six;
        six.appMajor = "6";
        QVERIFY2(MakeCatalogue(old, &six, &error), qPrintable(error));
        const QString oldPath = QFileInfo(old.Params().database).absoluteFilePath();
        QVERIFY(QFile::copy(oldPath, dir + "/stara.kvl7"));
        script.File(dir + "/cizi.kvl7");
        f.Run(f.main->Aotevridb);
        // A file that is no SQLite database at all is refused and left as it was.
        const QByteArray notes = "Filmy k půjčení\n";
        {
            QFile text(dir + "/poznamky.kvl7");
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(notes);
        }
        script.File(dir + "/poznamky.kvl7");
        f.Run(f.main->Aotevridb);
        {
            QFile text(dir + "/poznamky.kvl7");
            QVERIFY(text.open(QIODevice::ReadOnly));
            QCOMPARE(text.readAll(), notes);
        }
        // Slot 3 keeps the file chosen for it although it does not open.
        script.File(dir + "/stara.kvl7");
        f.Run(f.main->Anastavspeed[2]);
        QCOMPARE(f.Config().SpeedFiles[2], dir + "/stara.kvl7");
        const QString wrongVersion = "Nepodařilo se otevřít databázi, špatná verze databáze";
        QCOMPARE(script.MessageTexts().mid(1), (QStringList{wrongVersion, wrongVersion, wrongVersion}));
        QCOMPARE(script.Asked.last().caption, QString("Chyba"));
        {
            Connection conn;
            ConnectionParams p;
            p.provider = "SQLite";
            p.database = dir + "/stara.kvl7";
            QVERIFY(conn.Open(p));
            QCOMPARE(OldCatalogue::Read(conn, "select dbminorver, appmajorver from info"), QString("0|6"));
            QVERIFY(OldCatalogue::Read(conn, "select kolekce.delka from kolekce").startsWith("FAILED"));
        }

        // A catalogue whose lists cannot be loaded.
        TestEnv::TempDatabase broken("SQLite");
        TAVRINO_REQUIRE_DB(broken);
        QVERIFY2(MakeCatalogue(broken, nullptr, &error), qPrintable(error));
        {
            Connection conn;
            QVERIFY(conn.Open(broken.Connection()));
            QVERIFY(conn.Exec("drop table zakaznik"));
        }
        f.Config().SpeedFiles[4] = broken.Params().database;
        f.Run(f.main->Aspeed[4]);
        QCOMPARE(script.MessageTexts().last(), QString("Nepodařilo se otevřít databázi"));

        QCOMPARE(f.Windows().size(), 0);
        QCOMPARE(f.Counted(), 0);
        QVERIFY(f.main->SplashNovadb->isHidden());
        // Only the files put there; no picture folders beside the refused ones.
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"cizi.kvl7", "poznamky.kvl7", "stara.kvl7"}));
    }

    // A failing upgrade step: the user is told which, and the window does not open.
    void failedUpgradeIsReported() {
        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        OldCatalogue::Options o;
        o.dbMinor = "6";
        o.step = 6;
        QString error;
        QVERIFY2(MakeCatalogue(db, &o, &error), qPrintable(error));
        {
            Connection conn;
            QVERIFY(conn.Open(db.Connection()));
            QVERIFY(conn.Exec("drop table c_stav"));
        }
        Frame f;
        DialogScript script;
        script.AutoOkMessages();
        f.Config().SpeedFiles[0] = db.Params().database;
        f.Run(f.main->Aspeed[0]);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(
            script.MessageTexts().first().startsWith("Nepodařilo se převést databázi na novou verzi, krok 7"),
            qPrintable(script.MessageTexts().first()));
        QCOMPARE(f.Windows().size(), 0);
        QCOMPARE(Read(db, "select dbminorver from info"), QString("6"));
    }

    // A saved server connection goes through the same format test: an older catalogue is upgraded, one of
    // another program version is refused, and a picture path that climbs out of its folder is not used.
    void savedConnectionChecksVersion() {
        TestEnv::TempDatabase old("MySQL"), other("MySQL");
        TAVRINO_REQUIRE_DB(old);
        TAVRINO_REQUIRE_DB(other);
        OldCatalogue::Options o;
        o.dbMinor = "4";
        o.step = 4;
        OldCatalogue::Options six;
        six.appMajor = "6";
        QString error;
        QVERIFY2(MakeCatalogue(old, &o, &error), qPrintable(error));
        QVERIFY2(MakeCatalogue(other, &six, &error), qPrintable(error));
        Frame f;
        QVERIFY(SetPicturePath(old, f.folders.Root() + "/../sbirka"));
        {
            IniFile ini(SavedConnections::FileName(f.Config().ConnectionsFolder));
            for (const TestEnv::TempDatabase* db : {&old, &other})
                SaveConnection(f, ini, db->Params(), 0);
            QVERIFY(ini.UpdateFile());
        }
        DialogScript script;
        script.AutoOkMessages();
        auto connect = [&](int row) {
            script.ModalOf<TFconnectdb>([row](TFconnectdb& d) {
                d.Tree->setCurrentItem(d.Tree->topLevelItem(row));
                d.SBok->click();
                return int(QDialog::Accepted);
            });
            f.main->AconnectExecute();
        };
        connect(0);
        QCOMPARE(script.MessageTexts(), QStringList());
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.Windows().first()->DbConfig->PictureBase, QString());
        QCOMPARE(Read(old, "select dbmajorver, dbminorver from info"), QString("11|10"));
        QVERIFY(!QFileInfo::exists(QFileInfo(f.folders.Root() + "/../sbirka_obal").absoluteFilePath()));

        connect(1);
        QCOMPARE(script.MessageTexts(), QStringList{"Nepodařilo se otevřít databázi, špatná verze databáze"});
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(Read(other, "select dbminorver, appmajorver from info"), QString("0|6"));
        f.CloseAll();
    }

    // A server database: the last database of kind 1 and the window protocol through a target, with the
    // picture folders the database names, if it names a safe place.
    void opensServerDatabase_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void opensServerDatabase() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        OldCatalogue::Options old;
        old.dbMinor = "4";
        old.step = 4;
        QString error;
        QVERIFY2(MakeCatalogue(db, &old, &error), qPrintable(error));
        Frame f;
        const QString pictures = f.folders.Root() + "/obrazky/sbirka";
        QVERIFY(QDir().mkpath(f.folders.Root() + "/obrazky"));
        QVERIFY(SetPicturePath(db, f.folders.Root() + "/obrazky/../sbirka"));
        DialogScript script;
        f.UseServer(db);
        const QString caption = db.Params().database + "@" + db.Params().host;

        const Target t = ServerTarget(provider, db);
        // The last database is a MySQL one; PostgreSQL is reached through saved connections only, whose
        // command hands the protocol a target.
        auto open = [&] {
            if (provider == "MySQL")
                f.Run(f.main->Aotevrilastdb);
            else
                QVERIFY(DbWindows::OpenOrActivate(*f.main, t, "Připojuji se k databázi"));
        };
        open();
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join("; ")));
        QCOMPARE(f.Windows().size(), 1);
        TFdb* w = f.Active();
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->DbConfig->Database, db.Params().database);
        QCOMPARE(w->DbConfig->PictureBase, QString()); // ".." is refused
        QVERIFY(!QFileInfo::exists(f.folders.Root() + "/sbirka_obal"));
        QCOMPARE(Read(db, "select dbmajorver, dbminorver from info"), QString("11|10"));
        QCOMPARE(Read(db, "select count(*) from potisky"), QString("0"));

        QCOMPARE(f.main->SplashNovadb->Title(), QString("Připojuji se k databázi"));
        f.main->MDItab->setActiveSubWindow(f.main->MDItab->subWindowList().first());
        open();
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.Active(), w);
        QCOMPARE(f.Counted(), 1);
        f.CloseAll();
        if (provider == "MySQL") {
            QCOMPARE(f.Config().AutoOpenType, 1);
            QCOMPARE(f.Config().AutoOpenFile, db.Params().database);
        }

        // A safe absolute path gets its folders.
        QVERIFY(SetPicturePath(db, pictures));
        f.UseServer(db);
        TFdb* again = OpenDatabase::OpenDbWindow(
            f.main.get(), DbWindowAssembly::Make(f.main->AppConfig, f.main->SplashNovadb), t,
            "Připojuji se k databázi");
        QVERIFY(again);
        QCOMPARE(again->DbConfig->PictureBase, pictures);
        QVERIFY(PictureFoldersExist(pictures));
        delete again;
    }

    // A restore cut off on MySQL left its work beside the catalogue's tables on the server. Every way of
    // opening the catalogue drops it while the restore had not been accepted, and says once that the restore
    // was cut off; once it had been, it only clears away what went aside in the swap.
    void finishesAnInterruptedRestore_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("way");
        for (const char* way : {"Otevřít poslední databázi", "Připojit se k databázi", "target"}) {
            QTest::addRow("cut off while it ran, %s", way) << false << QString::fromUtf8(way);
            QTest::addRow("cut off after it was accepted, %s", way) << true << QString::fromUtf8(way);
        }
    }
    void finishesAnInterruptedRestore() {
        QFETCH(bool, accepted);
        QFETCH(QString, way);
        TestEnv::TempDatabase db("MySQL");
        TAVRINO_REQUIRE_DB(db);
        QString error;
        QVERIFY2(CatalogueFixture::Make(db, QDate(2026, 12, 13), &error), qPrintable(error));
        const QString films = Read(db, "select count(*) from film");
        {
            // What a restore does up to where it is cut off: the shadows made, the film table's emptied.
            Connection conn;
            QVERIFY(conn.Open(db.Connection()));
            QHash<QString, QString> into;
            bool changed = false;
            QVERIFY2(
                TablesAside::Prepare(conn, {"film", "medium", "lide"}, {"lide"}, &into, &changed, &error),
                qPrintable(error));
            QVERIFY(conn.Exec("delete from `" + into.value("film") + "`"));
            // Swapped in, and cut off before what went aside was dropped.
            if (accepted)
                QVERIFY(
                    conn.Exec("rename table film to _pred_obnovou_film, _z_obnovy_film to film, medium to "
                              "_pred_obnovou_medium, _z_obnovy_medium to medium, lide to _pred_obnovou_lide, "
                              "_z_obnovy_lide to lide, _obnova_probiha to _obnova_prijata"));
        }
        const TestEnv::DbParams& p = db.Params();
        Frame f;
        DialogScript script;
        script.AutoOkMessages();
        if (way == "Otevřít poslední databázi") {
            f.UseServer(db);
            f.Run(f.main->Aotevrilastdb);
        } else if (way == "Připojit se k databázi") {
            QVERIFY(ConnectThroughSavedConnection(f, script, p, 0));
        } else {
            QVERIFY(DbWindows::OpenOrActivate(*f.main, ServerTarget("MySQL", db), "Připojuji se k databázi"));
        }
        QCOMPARE(script.MessageTexts(),
                 accepted ? QStringList() : QStringList{TablesAside::PutBackOnOpenText()});
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(Read(db,
                      "select count(*) from information_schema.tables where table_schema = database() and "
                      "table_name like '\\_%'"),
                 QString("0"));
        QCOMPARE(Read(db, "select count(*) from film"), accepted ? QString("0") : films);
        // The window's lists show the catalogue as it stands now.
        QCoreApplication::processEvents();
        QCOMPARE(f.main->StatusPanel(0)->text(),
                 "Počet zobrazených filmů: <b>" + (accepted ? QString("0") : films) + "</b>");
        f.CloseAll();
    }

    // An open that the user gave up ("Zrušit") while another program restores the catalogue is the user's
    // choice: it is told as information under the open's own caption, not as an error, whichever way the
    // catalogue was opened, and no window is left.
    void givenUpOpenIsNoError_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Otevřít poslední databázi", "Připojit se k databázi", "target"})
            QTest::newRow(way) << QString::fromUtf8(way);
    }
    void givenUpOpenIsNoError() {
        QFETCH(QString, way);
        TestEnv::TempDatabase db("MySQL");
        TAVRINO_REQUIRE_DB(db);
        QString error;
        QVERIFY2(MakeCatalogue(db, nullptr, &error), qPrintable(error));
        // Another program's restore holds the catalogue's claim.
        Connection restorer;
        restorer.SetGateless(true);
        QVERIFY(restorer.Open(db.Connection()));
        bool taken = false;
        QVERIFY2(TablesAside::TakeClaim(restorer, 0, &taken, &error) && taken, qPrintable(error));
        Frame f;
        DialogScript script;
        script.AutoOkMessages();
        WaitPress press(300);
        if (way == "Otevřít poslední databázi") {
            f.UseServer(db);
            f.Run(f.main->Aotevrilastdb);
        } else if (way == "Připojit se k databázi") {
            QVERIFY(ConnectThroughSavedConnection(f, script, db.Params(), 0));
        } else {
            QVERIFY(
                !DbWindows::OpenOrActivate(*f.main, ServerTarget("MySQL", db), "Připojuji se k databázi"));
        }
        QCOMPARE(press.Pressed(), 1);
        QCOMPARE(press.Texts(), QStringList{TablesAside::GateWaitText()});
        QList<Ui::Request> told;
        for (const Ui::Request& r : script.Asked)
            if (r.kind == Ui::Request::Message) told << r;
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().caption, QString("Otevřít databázi"));
        QCOMPARE(told.first().icon, Ui::Icon::Information);
        QCOMPARE(told.first().text,
                 QString("Databáze %1 nebyla otevřena.\n%2")
                     .arg(way == "Připojit se k databázi" ? db.Params().database
                                                          : ServerTarget("MySQL", db).Caption(),
                          TablesAside::GateGivenUpText()));
        QCOMPARE(f.Windows().size(), 0);
        QVERIFY(f.main->SplashNovadb->isHidden());
    }

    // The progress window of an open stands over the middle of the main window, wherever that stands.
    void progressStandsOverTheMainWindow() {
        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        QString error;
        QVERIFY2(MakeCatalogue(db, nullptr, &error), qPrintable(error));
        Frame f;
        DialogScript script;
        const QPoint to(260, 140);
        f.main->move(to);
        QTRY_COMPARE(f.main->pos(), to);
        f.main->DroppedDatabasePending = true;
        f.main->DroppedDatabasePath = db.Params().database;
        f.Run(f.main->Aotevridb);
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join("; ")));
        QCOMPARE(f.Windows().size(), 1);
        // Where it stood while it was shown.
        ProgressWindow* splash = f.main->SplashNovadb;
        QCOMPARE(splash->Title(), QString("Otevírám databázi"));
        const QPoint off = splash->geometry().center() - f.main->mapToGlobal(f.main->rect().center());
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QString("%1, %2").arg(off.x()).arg(off.y())));
        f.CloseAll();
    }

    // PostgreSQL: another user's restore holds the catalogue's claim and its tables in its transaction while
    // this program opens the catalogue. «Zrušit» in the open's wait gives the whole open up at once, saying
    // so: no other wait follows, no window opens on lists that were never read, the open's statement ends on
    // the server, and the restore goes on to its end (no deadlock with what the open held).
    void openGivenUpBesideARestore() {
        TestEnv::TempDatabase db("PostgreSQL");
        TAVRINO_REQUIRE_DB(db);
        QString error;
        QVERIFY2(CatalogueFixture::Make(db, QDate(2026, 12, 13), &error), qPrintable(error));
        Connection conn, look;
        QVERIFY(conn.Open(db.Connection()));
        QVERIFY(look.Open(db.Connection()));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        UnnamedFile dump;
        QVERIFY2(dump.Create(dir.path(), &error), qPrintable(error));
        const QByteArray bytes = script.toUtf8();
        QVERIFY(dump.Append(bytes.constData(), bytes.size()));
        Frame f;
        DialogScript dialogs;
        dialogs.AutoOkMessages();
        const QString waiting =
            "select count(*) from pg_stat_activity where datname = current_database() and "
            "wait_event_type = 'Lock'";
        bool acted = false, opened = true;
        int pressed = 0;
        QStringList said;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            // The restore's transaction holds every table it filled until it commits after its check.
            if (title != "Ověřuji tabulky" || acted) return;
            acted = true;
            WaitPress press(0);
            opened =
                DbWindows::OpenOrActivate(*f.main, ServerTarget("PostgreSQL", db), "Připojuji se k databázi");
            pressed = press.Pressed();
            said = dialogs.MessageTexts();
            QTRY_COMPARE(OldCatalogue::Read(look, waiting), QString("0"));
        };
        const Backup::TableRestore restore = Backup::RestoreTables(conn, dump, progress);
        QVERIFY(acted);
        QVERIFY(!opened);
        QCOMPARE(pressed, 1);
        QCOMPARE(f.Windows().size(), 0);
        QCOMPARE(f.Counted(), 0);
        QCOMPARE(said.size(), 1);
        // The restore's claim holds the open at its gate, which says why, as on MariaDB.
        QCOMPARE(said[0], QString("Databáze %1 nebyla otevřena.\n%2")
                              .arg(ServerTarget("PostgreSQL", db).Caption(), TablesAside::GateGivenUpText()));
        QVERIFY2(restore.error.isEmpty(), qPrintable(restore.error));
        QCOMPARE(int(restore.outcome), int(Backup::TableRestore::Restored));
    }

    // Whichever way a catalogue is opened, the status bar counts the films its list shows.
    void statusCountsFilmsOfOpenedCatalogue_data() { TestEnv::AddProviderRows(); }
    void statusCountsFilmsOfOpenedCatalogue() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        QString error;
        QVERIFY2(CatalogueFixture::Make(db, QDate(2026, 12, 13), &error), qPrintable(error));
        const QString films = Read(db, "select count(*) from film");
        QVERIFY(films.toInt() > 0);
        const QString counted = "Počet zobrazených filmů: <b>" + films + "</b>";
        const TestEnv::DbParams& p = db.Params();
        Frame f;
        DialogScript script;
        const Target t = ServerTarget(provider, db);
        QVERIFY(DbWindows::OpenOrActivate(*f.main, t, "Připojuji se k databázi"));
        QCoreApplication::processEvents();
        QCOMPARE(f.main->StatusPanel(0)->text(), counted);
        f.CloseAll();
        QCOMPARE(f.main->StatusPanel(0)->text(), QString());
        if (provider == "SQLite") return;

        // A saved connection.
        QVERIFY(ConnectThroughSavedConnection(f, script, p, provider == "MySQL" ? 0 : 1));
        QCoreApplication::processEvents();
        QVERIFY2(script.MessageTexts().isEmpty(), qPrintable(script.MessageTexts().join("; ")));
        QCOMPARE(f.Windows().size(), 1);
        QCOMPARE(f.main->StatusPanel(0)->text(), counted);
        f.CloseAll();
    }
};

TAVRINO_TEST(OpenDatabaseTest)
#include "OpenDatabaseTest.moc"
