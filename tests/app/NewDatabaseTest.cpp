#include "db/NewDatabase.h"
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/CodeListRows.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/InfoRow.h"
#include "db/Infodb.h"
#include "db/Novadb.h"
#include "db/SavedConnections.h"
#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "platform/ui/TaskDialog.h"
#include "settings/Appconfig.h"
#include "support/CatalogueProbe.h"
#include "support/DeadPorts.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {
const QDate Today(2026, 12, 13);

// The settings and environment a creation needs, in a temporary folder.
struct Fixture {
    QTemporaryDir dir;
    TMyAppConfig config;
    NewDatabase::Environment env;
    QStringList openFiles; // files an open window shows
    QStringList progress;
    Fixture() {
        config.ConnectionsFolder = dir.path() + QStringLiteral("/pripojeni/");
        QDir().mkpath(config.ConnectionsFolder);
        config.Passphrase = QStringLiteral("Kv7tR2m9/opt/tavrino");
        config.DbMajorVersion = 11;
        config.DbMinorVersion = 10;
        env.config = &config;
        env.today = Today;
        env.fileIsOpen = [this](const QString& f) { return openFiles.contains(f); };
        env.showProgress = [this](const QString& t) { progress << t; };
        env.hideProgress = [this] { progress << QStringLiteral("hidden"); };
    }
    // A folder whose name has an apostrophe and Czech letters.
    QString Folder() const {
        const QString f = dir.path() + QStringLiteral("/Jana's filmy – žluťoučký kůň");
        QDir().mkpath(f);
        return f;
    }
    QString IniFileName() const { return SavedConnections::FileName(config.ConnectionsFolder); }
};

void FillOwner(TFnovadb& d) {
    d.Ejmeno->setText(QStringLiteral("  Jan  "));
    d.Eprijmeni->setText(QStringLiteral("O'Brien"));
    d.Eemail->setText(QString());
    d.Eicq->setText(QStringLiteral("12345"));
    d.Ewww->setText(QStringLiteral("http://example.cz/?a='1'"));
    d.Eulice->setText(QStringLiteral("Dlouhá 5"));
    d.Eobec->setText(QStringLiteral("Žďár"));
    d.Epsc->setText(QStringLiteral("591 01"));
    d.Mpoznamka->setText(QStringLiteral("C:\\filmy\\ 'vlastní'"));
}

// Points the dialog at a server database of the test server.
void FillServer(TFnovadb& d, const TestEnv::DbParams& p, const QString& pictureFolder) {
    d.PC->setCurrentWidget(d.TSmysql);
    d.EmyslqlServer->setText(p.host);
    d.EmyslqlDatabase->setText(p.database);
    d.EmyslqlPort->setText(QString::number(p.port));
    d.EmyslqlJmeno->setText(p.user);
    d.EmyslqlHeslo->setText(p.password);
    d.Edpicture->setText(pictureFolder);
}

QString One(Connection& conn, const QString& sql) {
    const auto rows = CatalogueProbe::Rows(conn, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<none>") : rows.first().first();
}

QString CodeListSelect(const NewDatabase::CodeListTable& t) {
    return QStringLiteral("select nazev, vlastni_nazev, pozice, stav%1 from %2 order by id")
        .arg(t.colour ? QStringLiteral(", barva") : QString(), QLatin1String(t.name));
}
} // namespace

class NewDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void sqliteCatalogue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("base");
        QTest::newRow("default name") << "filmy"
                                      << "filmy.kvl7"
                                      << "filmy";
        QTest::newRow("extension inside") << "archiv.kvl7.stary"
                                          << "archiv.kvl7.stary"
                                          << "archiv";
        QTest::newRow("Czech name") << "Moje sbírka"
                                    << "Moje sbírka.kvl7"
                                    << "Moje sbírka";
    }
    void sqliteCatalogue() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, base);
        Fixture f;
        const QString folder = f.Folder();
        TFnovadb d;
        FillOwner(d);
        d.Efilename->setText(typed);
        d.Edirectory->setText(folder); // without the final "/"
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(NewDatabase::Create(d, conn, config, nullptr, f.env));
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join('|')));

        const QString path = folder + "/" + file;
        QCOMPARE(d.Efilename->text(), file);
        QCOMPARE(d.Edirectory->text(), folder + "/");
        QCOMPARE(config.Database, path);
        QCOMPARE(config.PictureBase, folder + "/" + base);
        QCOMPARE(f.config.DocumentsFolder, folder + "/");
        QCOMPARE(conn.Params().database, path);
        QVERIFY(conn.IsOpen());
        // The file, its three picture folders and nothing else (no half-made file left behind).
        QStringList expected{file, base + "_obal", base + "_potisk", base + "_galerie"};
        expected.sort();
        QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        present.sort();
        QCOMPARE(present, expected);
        QCOMPARE(f.progress, QStringList({"Nová databáze"}));

        const auto info = CatalogueProbe::Rows(conn, "select reset, dbmajorver, dbminorver, appmajorver, "
                                                     "appminorver, jmeno, prijmeni, email, icq, www, "
                                                     "picturepath, ulice, obec, psc, poznamka from info");
        QCOMPARE(info.size(), 1);
        QCOMPARE(info.first(), QStringList({"2026-12-13", "11", "10", "7", "0", "Jan", " O'Brien", " ",
                                            " 12345", "http://example.cz/?a='1'", folder + "/" + base,
                                            "Dlouhá 5", "Žďár", "591 01", "C:\\filmy\\ 'vlastní'"}));
        QCOMPARE(One(conn, "select count(*) from c_zanr"), QStringLiteral("23"));
        QCOMPARE(One(conn, "select count(*) from c_zeme"), QStringLiteral("273"));
    }

    // The existing file is replaced only after Yes, and only once the new one is complete; a file that an
    // open window shows is never replaced.
    void overwriteQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("openInWindow");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("No keeps the file") << int(QMessageBox::No) << false << false;
        QTest::newRow("Yes replaces it") << int(QMessageBox::Yes) << false << true;
        QTest::newRow("open in a window") << int(QMessageBox::Yes) << true << false;
    }
    void overwriteQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, openInWindow);
        QFETCH(bool, replaced);
        Fixture f;
        const QString folder = f.Folder();
        const QString path = folder + "/filmy.kvl7";
        {
            Connection old;
            QVERIFY(old.Open({QStringLiteral("SQLite"), {}, 0, {}, {}, path}, true));
            QVERIFY(old.Exec("create table stara (x integer)"));
        }
        if (openInWindow) f.openFiles << path;
        TFnovadb d;
        d.Edirectory->setText(folder + "/");
        Connection conn;
        TDbConfig config;
        DialogScript script;
        // The question says more than its content: an unfoldable warning and a footer.
        QString expanded, control, footer;
        bool folded = false, footerIcon = false;
        script.ModalOf<Ui::TTaskDialog>([&](Ui::TTaskDialog& q) {
            expanded = q.LExpanded->text();
            control = q.SBexpand->text();
            folded = q.LExpanded->isHidden() && !q.SBexpand->isHidden();
            footer = q.LFooter->text();
            footerIcon = !q.IFooter->pixmap().isNull();
            return answer;
        });
        QCOMPARE(NewDatabase::Create(d, conn, config, nullptr, f.env), replaced);
        QCOMPARE(expanded, QStringLiteral("Pokud zvolíte ano, bude databáze nevratně smazána"));
        QCOMPARE(control, QStringLiteral("více informací"));
        QVERIFY(folded);
        QCOMPARE(footer, QStringLiteral("Přepsání souboru s databází"));
        QVERIFY(footerIcon);
        QCOMPARE(script.Asked.first().icon, Ui::Icon::Question);
        QCOMPARE(script.MessageTexts().first(), "Opravdu chcete přepsat databázi " + path + "?");
        QCOMPARE(script.Asked.first().caption, QStringLiteral("Vytvoření nové databáze - dotaz"));
        QCOMPARE(script.Asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
        if (openInWindow) {
            QCOMPARE(script.MessageTexts().value(1),
                     "Nepovedla se smazat databáze " + path + ", pravděpodobně ji máte otevřenou.");
            QCOMPARE(script.Asked.value(1).caption, QStringLiteral("pozor"));
        } else {
            QCOMPARE(script.Asked.size(), 1);
        }
        QVERIFY(conn.IsOpen() == replaced);
        Connection check;
        QVERIFY(check.Open({QStringLiteral("SQLite"), {}, 0, {}, {}, path}));
        const QStringList tables = CatalogueProbe::TableNames(check);
        QCOMPARE(tables.contains("stara"), !replaced);
        QCOMPARE(tables.contains("info"), replaced);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void sqliteFolderMissing() {
        Fixture f;
        TFnovadb d;
        d.Edirectory->setText(f.dir.path() + "/chybí");
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(!NewDatabase::Create(d, conn, config, nullptr, f.env));
        QCOMPARE(script.MessageTexts(),
                 QStringList{"Nepodařilo se vytvořit databázi " + f.dir.path() +
                             "/chybí/filmy.kvl7\nAdresář " + f.dir.path() + "/chybí/ neexistuje."});
        QCOMPARE(script.Asked.first().caption, QStringLiteral("Chyba databáze"));
        QVERIFY(!conn.IsOpen());
    }

    // A name no file can have is refused with its reason before anything is made, and the dialog comes back.
    void unusableFileNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("slash") << "spatne/jmeno"
                               << "Název databáze \"spatne/jmeno\" nelze použít jako jméno souboru: nesmí "
                                  "obsahovat znak \"/\".";
        QTest::newRow("empty") << "  "
                               << "Zadejte název databáze.";
        const QString longName(124, QChar(0x17E)); // ž × 124: 248 bytes, 253 with ".kvl7"
        QTest::newRow("too long") << longName
                                  << "Název databáze \"" + longName +
                                         "\" nelze použít jako jméno souboru: je příliš dlouhý.";
        QTest::newRow("zero character") << QString("a") + QChar(0) + "b"
                                        << "Název databáze \"a" + QString(QChar(0)) +
                                               "b\" nelze použít jako jméno souboru: obsahuje neplatný znak.";
    }
    void unusableFileNames() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        Fixture f;
        const QString folder = f.Folder();
        TFnovadb d;
        d.Efilename->setText(typed);
        d.Edirectory->setText(folder);
        QCOMPARE(NewDatabase::NameProblem(d), reason);
        Connection conn;
        TDbConfig config;
        DialogScript script;
        NewDatabase::Failure failure = NewDatabase::Failure::None;
        QVERIFY(!NewDatabase::Create(d, conn, config, nullptr, f.env, &failure));
        QCOMPARE(failure, NewDatabase::Failure::Connection);
        QCOMPARE(script.MessageTexts(), QStringList{reason});
        QCOMPARE(script.Asked.first().caption, QStringLiteral("Chyba databáze"));
        QVERIFY(f.progress.isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // "Nová databáze" with a name that cannot be a file name says why while its dialog is open: the
    // question about taking over another database's code lists does not come first.
    void unusableNameIsSaidBeforeTheCodeListQuestion() {
        TestEnv::TempFolders folders;
        TFTAVR main(folders.Environment());
        main.show();
        main.TimerOpenDb->stop();
        // An open database window, whose code lists could be taken over.
        TFdb* other = DbWindowAssembly::Make(main.AppConfig, main.SplashNovadb);
        other->setWindowTitle("Filmy");
        other->Tag = TFdb::DbWindowTag;
        main.AddChildWindow(other, [&main](QWidget* w, CloseAction& a) { main.DbWindowClose(w, a); });
        ++main.OpenWindowCount;
        const QString folder = folders.DocumentsFolder();
        DialogScript script;
        script.AutoOkMessages();
        QStringList seen;
        auto attempt = [&](TFnovadb& d) {
            d.Efilename->setText("spatne/jmeno");
            d.Edirectory->setText(folder);
            d.SBok->click();
            seen
                << QStringLiteral("confirmed %1 shown %2").arg(d.Confirmed).arg(script.MessageTexts().size());
            if (d.Confirmed) return int(QDialog::Accepted);
            d.SBstorno->click();
            return int(QDialog::Rejected);
        };
        script.ModalOf<TFnovadb>(attempt);
        script.Button(QMessageBox::No); // the code-list question, should it come
        script.ModalOf<TFnovadb>([&](TFnovadb& d) {
            d.SBstorno->click();
            return int(QDialog::Rejected);
        });
        main.AnovadbExecute();
        QCOMPARE(seen, QStringList{"confirmed 0 shown 1"});
        QCOMPARE(
            script.MessageTexts(),
            QStringList{"Název databáze \"spatne/jmeno\" nelze použít jako jméno souboru: nesmí obsahovat "
                        "znak \"/\"."});
        QCOMPARE(script.Asked.value(1).caption, QStringLiteral("Chyba databáze"));
        QVERIFY(!main.NewDatabaseCreated);
    }

    // A new MariaDB catalogue: an empty existing database is replaced without a question, one with tables
    // only after Yes, and every creation that got past the question is remembered in pripojeni.ini.
    void mariaDbCatalogue() {
        TestEnv::TempDatabase db(QStringLiteral("MySQL"));
        TAVRINO_REQUIRE_DB(db);
        Fixture f;
        const QString pictures = f.Folder();
        const QString name = db.Params().database;
        const QString server = db.Params().host;
        const QString base = pictures + "/" + TFTAVR::SafeFileName(name + "@" + server);
        auto create = [&](DialogScript& script) {
            TFnovadb d;
            FillOwner(d);
            FillServer(d, db.Params(), pictures);
            Connection conn;
            TDbConfig config;
            const bool ok = NewDatabase::Create(d, conn, config, nullptr, f.env);
            if (ok) {
                [&] {
                    QCOMPARE(config.Database, name);
                    QCOMPARE(config.PictureBase, base);
                    QCOMPARE(conn.Params().database, name);
                    QCOMPARE(One(conn, "select count(*) from c_zanr"), QStringLiteral("23"));
                    // Four-byte characters are stored and found; the list look-ups mix no collations.
                    QCOMPARE(One(conn,
                                 "select concat(default_character_set_name, ' ', default_collation_name) "
                                 "from information_schema.schemata where schema_name=database()"),
                             QStringLiteral("utf8mb4 utf8mb4_czech_ci"));
                    const QString emoji = QString::fromUtf8("Kůň 🎬");
                    QVERIFY2(conn.Exec("insert into film (nazev) values (?)", {emoji}),
                             qPrintable(conn.LastError()));
                    QCOMPARE(One(conn, "select nazev from film"), emoji);
                    const QString id =
                        CodeListRows::FindOrAddCodeListItem(conn, 1, "c_edice", emoji, false, false);
                    QVERIFY(id != "-1");
                    QCOMPARE(CodeListRows::FindOrAddCodeListItem(conn, 1, "c_edice", emoji, false, false),
                             id);
                    QVERIFY(conn.Exec("delete from film"));
                    const auto info = CatalogueProbe::Rows(
                        conn, "select jmeno, prijmeni, email, picturepath, poznamka from info");
                    QCOMPARE(info,
                             (QList<QStringList>{{"Jan", " O'Brien", " ", base, "C:\\filmy\\ 'vlastní'"}}));
                }();
            }
            Q_UNUSED(script);
            return ok;
        };
        {
            DialogScript script;
            QVERIFY(create(script));
            QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        }
        for (const char* suffix : {"_obal", "_potisk", "_galerie"})
            QVERIFY(QDir(base + suffix).exists());
        IniFile ini(f.IniFileName());
        QCOMPARE(ini.ReadInteger("info", "pocet", -1), 1);
        QCOMPARE(ini.ReadString("0", "nazev"), name + "@" + server);
        QCOMPARE(ini.ReadString("0", "typ"), QStringLiteral("0"));
        QCOMPARE(ini.ReadString("0", "databaze"), name);
        QCOMPARE(ini.ReadString("0", "port"), QString::number(db.Params().port));
        QCOMPARE(ini.ReadString("0", "jmeno"), db.Params().user);
        QCOMPARE(DecryptStoredPassword(f.config.Passphrase, ini.ReadString("0", "heslo")),
                 db.Params().password);
        if (!db.Params().password.isEmpty()) QVERIFY(ini.ReadString("0", "heslo") != db.Params().password);

        // The database now has tables: No keeps it and writes nothing.
        {
            Connection probe;
            QVERIFY(CatalogueProbe::Open(db, probe));
            QVERIFY(probe.Exec("insert into film (nazev) values ('zůstane')"));
        }
        {
            DialogScript script;
            script.Button(QMessageBox::No);
            QVERIFY(!create(script));
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.MessageTexts().first().section('\n', 0, 0),
                     "Opravdu chcete přepsat databázi " + name + "?");
        }
        {
            Connection probe;
            QVERIFY(CatalogueProbe::Open(db, probe));
            QCOMPARE(One(probe, "select count(*) from film"), QStringLiteral("1"));
        }
        QCOMPARE(IniFile(f.IniFileName()).ReadInteger("info", "pocet", -1), 1);

        // Yes replaces it, and the same name is remembered a second time.
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            QVERIFY(create(script));
            QCOMPARE(script.Asked.size(), 1);
        }
        {
            Connection probe;
            QVERIFY(CatalogueProbe::Open(db, probe));
            QCOMPARE(One(probe, "select count(*) from film"), QStringLiteral("0"));
        }
        ini.Reload();
        QCOMPARE(ini.ReadInteger("info", "pocet", -1), 2);
        QCOMPARE(ini.ReadString("1", "nazev"), name + "@" + server);
    }

    // A server that refuses the connection and one that never answers: the message names the server and says
    // why, and nothing is saved.
    void serverUnreachable_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("refused") << false;
        QTest::newRow("never answers") << true;
    }
    void serverUnreachable() {
        QFETCH(bool, silent);
        DeadPort dead(silent ? DeadPort::Silent : DeadPort::Closed);
        const QString port = QString::number(dead.Port());
        Fixture f;
        TFnovadb d;
        d.PC->setCurrentWidget(d.TSmysql);
        d.EmyslqlServer->setText("127.0.0.1");
        d.EmyslqlPort->setText(port);
        d.EmyslqlJmeno->setText("nikdo");
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(!NewDatabase::Create(d, conn, config, nullptr, f.env));
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString first = "Nepodařilo se připojit na server nikdo@127.0.0.1\n";
        if (silent)
            QCOMPARE(script.MessageTexts().first(),
                     first + "Server 127.0.0.1:" + port + " neodpověděl do 5 s.");
        else
            QVERIFY2(script.MessageTexts().first().startsWith(
                         first + "Server 127.0.0.1:" + port +
                         " nepřijímá spojení: neběží, nebo čeká na jiném portu.\n"),
                     qPrintable(script.MessageTexts().first()));
        QCOMPARE(script.Asked.first().caption, QStringLiteral("Chyba připojení"));
        QVERIFY(!QFile::exists(f.IniFileName()));
    }

    void serverDatabaseNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "filmy" << true;
        QTest::newRow("Czech letters") << "sbírka_2024" << true;
        QTest::newRow("dollar") << "f$1" << true;
        QTest::newRow("statement") << "x; DROP DATABASE mysql" << false;
        QTest::newRow("backquote") << "a`b" << false;
        QTest::newRow("apostrophe") << "a'b" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("dot") << "a.b" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("digits only") << "2024" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("65 characters") << QString(65, 'a') << false;
        QTest::newRow("64 characters") << QString(64, 'a') << true;
        // The servers' own databases: "replacing" one would drop what the server runs on.
        for (const char* system : {"mysql", "sys", "performance_schema", "information_schema", "postgres",
                                   "template0", "template1", "MySQL", "Information_Schema"})
            QTest::addRow("system %s", system) << QString(system) << false;
        QTest::newRow("containing a system name") << "mysql_filmy" << true;
    }
    void serverDatabaseNames() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(NewDatabase::IsAcceptableServerDatabaseName(name), accepted);
        if (accepted) return;
        // Refused before anything is connected or written.
        Fixture f;
        TFnovadb d;
        d.PC->setCurrentWidget(d.TSmysql);
        d.EmyslqlDatabase->setText(name);
        d.EmyslqlServer->setText("127.0.0.1");
        d.EmyslqlPort->setText("1");
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(!NewDatabase::Create(d, conn, config, nullptr, f.env));
        QCOMPARE(script.Asked.size(), 1);
        QVERIFY(script.MessageTexts().first().contains("nelze použít"));
        QVERIFY(!QFile::exists(f.IniFileName()));
    }

    // A system schema is refused by name before the server is asked anything, also on a server where it
    // exists and has tables (where the overwrite question would otherwise come, and one Yes would drop it).
    void systemSchemaRefusedOnTheServer() {
        TestEnv::TempDatabase db(QStringLiteral("MySQL"));
        TAVRINO_REQUIRE_DB(db);
        Fixture f;
        TFnovadb d;
        FillServer(d, db.Params(), f.Folder());
        d.EmyslqlDatabase->setText("mysql");
        Connection conn;
        TDbConfig config;
        DialogScript script;
        script.Button(QMessageBox::No); // the overwrite question, should it come
        QVERIFY(!NewDatabase::Create(d, conn, config, nullptr, f.env));
        QCOMPARE(script.Asked.size(), 1);
        QVERIFY2(script.MessageTexts().first().contains("nelze použít"),
                 qPrintable(script.MessageTexts().first()));
        QVERIFY(!QFile::exists(f.IniFileName()));
    }

    // The fifteen lists come over from an open database of another provider, texts that need escaping
    // included; the countries and barcode parts keep the defaults.
    void takeOverCodeLists_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::newRow("PostgreSQL into SQLite") << "SQLite"
                                                << "PostgreSQL";
        QTest::newRow("SQLite into MariaDB") << "MySQL"
                                             << "SQLite";
        QTest::newRow("MariaDB into SQLite") << "SQLite"
                                             << "MySQL";
    }
    void takeOverCodeLists() {
        QFETCH(QString, target);
        QFETCH(QString, source);
        TestEnv::TempDatabase src(source);
        TAVRINO_REQUIRE_DB(src);
        std::unique_ptr<TestEnv::TempDatabase> dst;
        if (target != "SQLite") {
            dst = std::make_unique<TestEnv::TempDatabase>(target);
            TAVRINO_REQUIRE_DB(*dst);
        }
        Connection from;
        QVERIFY(CatalogueProbe::Open(src, from));
        QCOMPARE(Schema::CreateSchemaWithCodeLists(from, "t", "f", {}), Schema::CreationFailure::None);
        QVERIFY(from.Exec("delete from c_bonus"));
        QVERIFY(from.Exec("insert into c_bonus (nazev, vlastni_nazev, pozice, stav) values (?, ?, 7, 1)",
                          {"Rock'n'roll \\ akční", "R'n'R"}));
        QVERIFY(from.Exec(
            "insert into c_zanr (nazev, vlastni_nazev, pozice, stav, barva) values (?, ?, 30, 0, ?)",
            {"Film d'auteur", "auteur\\", "$00112233"}));
        QVERIFY(from.Exec("delete from c_kanal"));

        Fixture f;
        TFnovadb d;
        if (dst)
            FillServer(d, dst->Params(), f.Folder());
        else
            d.Edirectory->setText(f.Folder());
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(NewDatabase::Create(d, conn, config, &from, f.env));
        QVERIFY2(script.Asked.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        const QStringList columns{"nazev", "vlastni_nazev", "pozice", "stav", "barva"};
        for (const auto& t : NewDatabase::TakeOverTables()) {
            QList<QStringList> expected = CatalogueProbe::Rows(from, CodeListSelect(t));
            // An SQLite source keeps texts longer than the column; a server gets them cut to fit.
            if (target != "SQLite")
                for (QStringList& row : expected)
                    for (int i = 0; i < row.size(); ++i)
                        if (const int w = InfoRow::TextWidth(t.name, columns[i]); w > 0 && row[i] != "NULL")
                            row[i] = row[i].left(w);
            QCOMPARE(CatalogueProbe::Rows(conn, CodeListSelect(t)), expected);
        }
        QCOMPARE(One(conn, "select count(*) from c_kanal"), QStringLiteral("0"));
        QCOMPARE(One(conn, "select count(*) from c_zeme"), QStringLiteral("273"));
        QCOMPARE(One(conn, "select count(*) from c_barcode"), QStringLiteral("29"));
    }

    // A row the new server database refuses while the lists are taken over fails the creation, with a
    // message, instead of leaving the list short and reporting success.
    void refusedTakeOverRowIsReported() {
        TestEnv::TempDatabase src(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(src);
        TestEnv::TempDatabase dst(QStringLiteral("MySQL"));
        TAVRINO_REQUIRE_DB(dst);
        Connection from;
        QVERIFY(CatalogueProbe::Open(src, from));
        QCOMPARE(Schema::CreateSchemaWithCodeLists(from, "t", "f", {}), Schema::CreationFailure::None);
        // SQLite keeps a position no server integer column holds.
        QVERIFY(from.Exec("insert into c_bonus (nazev, vlastni_nazev, pozice, stav) values ('Velký', 'V', "
                          "99999999999, 1)"));
        Fixture f;
        TFnovadb d;
        FillServer(d, dst.Params(), f.Folder());
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(!NewDatabase::Create(d, conn, config, &from, f.env));
        QCOMPARE(script.MessageTexts(),
                 QStringList{"Nepodařilo se převzít číselníky do databáze " + dst.Params().database});
        QVERIFY(!conn.IsOpen());
    }

    // A creation abandoned after its picture folders were made (here: the lists to take over cannot be
    // read) takes them away again; a folder that was there before stays.
    void abandonedCreationTakesItsFolders_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("MySQL") << "MySQL";
    }
    void abandonedCreationTakesItsFolders() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase src(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(src);
        std::optional<TestEnv::TempDatabase> server;
        if (provider != "SQLite") {
            server.emplace(provider);
            TAVRINO_REQUIRE_DB(*server);
        }
        Connection from; // without tables
        QVERIFY(CatalogueProbe::Open(src, from));
        Fixture f;
        const QString folder = f.Folder();
        TFnovadb d;
        QString base;
        if (provider == "SQLite") {
            d.Efilename->setText("filmy");
            d.Edirectory->setText(folder);
            base = folder + "/filmy";
        } else {
            FillServer(d, server->Params(), folder);
            base =
                folder + "/" + TFTAVR::SafeFileName(server->Params().database + "@" + server->Params().host);
        }
        QVERIFY(QDir().mkpath(base + "_potisk"));
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QVERIFY(!NewDatabase::Create(d, conn, config, &from, f.env));
        QVERIFY2(script.MessageTexts().value(0).startsWith("Nepodařilo se převzít číselníky"),
                 qPrintable(script.MessageTexts().join('|')));
        QVERIFY(config.MadePictureFolders.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(base).fileName() + "_potisk"});
    }

    // The info row's statements keep every text as typed on all three providers.
    void infoRowStatements_data() { TestEnv::AddProviderRows(); }
    void infoRowStatements() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, "t", "f", {}), Schema::CreationFailure::None);
        QHash<QString, QString> owner{{"jmeno", "Jan"}, {"prijmeni", "D'Artagnan"}, {"poznamka", "a\\b 'c'"}};
        const QString path = "/home/jan/Jana's \\ sbírka/filmy";
        QVERIFY2(conn.Exec(InfoRow::InsertStatement(provider, Today, {"11", "10", "7", "0"}, owner, path)),
                 qPrintable(conn.LastError()));
        QCOMPARE(CatalogueProbe::Rows(conn, "select jmeno, prijmeni, picturepath, poznamka from info"),
                 (QList<QStringList>{{"Jan", " D'Artagnan", path, "a\\b 'c'"}}));

        // The dialog shows the versions and saves what is typed, trimmed.
        std::unique_ptr<TFdb> windowWindow{DbWindowAssembly::Make()};
        TFdb& window = *windowWindow;
        QVERIFY(window.UniDatabase->Open(db.Connection()));
        TFinfodb dialog(&window);
        dialog.FormShow();
        QCOMPARE(dialog.Lverdb->text(), QStringLiteral("11.10"));
        QCOMPARE(dialog.Lverapp->text(), QStringLiteral("7.0"));
        QCOMPARE(dialog.Eprijmeni->text(), QStringLiteral(" D'Artagnan"));
        const QString longName(40, QChar(0x17E)); // ž × 40: longer than the column's 30
        dialog.Eprijmeni->setText("  " + longName + "  ");
        dialog.Mpoznamka->setText("O'Neil\\");
        dialog.Eobec->setText("Ústí");
        dialog.f21->trigger();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString stored = provider == "SQLite" ? longName : longName.left(30);
        QCOMPARE(CatalogueProbe::Rows(conn, "select jmeno, prijmeni, obec, poznamka from info"),
                 (QList<QStringList>{{"Jan", stored, "Ústí", "O'Neil\\"}}));
    }

    void infoDialogWithoutRow() {
        TAVRINO_OPEN_DB(db, conn, QStringLiteral("SQLite"));
        QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, "t", "f", {}), Schema::CreationFailure::None);
        std::unique_ptr<TFdb> windowWindow{DbWindowAssembly::Make()};
        TFdb& window = *windowWindow;
        QVERIFY(window.UniDatabase->Open(db.Connection()));
        TFinfodb dialog(&window);
        dialog.FormShow();
        QCOMPARE(dialog.Lverdb->text(), QStringLiteral("6.00"));
        QCOMPARE(dialog.Ejmeno->text(), QString());
        dialog.Ejmeno->setText("Jan");
        dialog.SBuloz->click();
        QCOMPARE(One(conn, "select count(*) from info"), QStringLiteral("0"));
    }

    // A database that cannot be reached brings the dialog back with what the user typed; the dialog opens
    // whole on the screen, title bar and all, every time and on either page.
    void unreachableDatabaseKeepsTheDialog() {
        DeadPort dead(DeadPort::Closed);
        TestEnv::TempFolders folders;
        TFTAVR main(folders.Environment());
        main.show();
        main.TimerOpenDb->stop();
        DialogScript script;
        script.AutoOkMessages();
        QStringList seen;
        auto onScreen = [](TFnovadb& d) {
            d.show();
            QTest::qWaitForWindowExposed(&d);
            const QRect room = d.screen()->availableGeometry();
            const bool whole = room.contains(d.frameGeometry()) && d.geometry().top() - room.top() >= 30;
            d.hide();
            return whole;
        };
        script.ModalOf<TFnovadb>([&](TFnovadb& d) {
            seen << QStringLiteral("first on screen %1").arg(onScreen(d));
            d.PC->setCurrentWidget(d.TSmysql);
            d.EmyslqlServer->setText("127.0.0.1");
            d.EmyslqlPort->setText(QString::number(dead.Port()));
            d.EmyslqlJmeno->setText("nikdo");
            d.EmyslqlDatabase->setText("sbirka");
            d.Ejmeno->setText("Jan");
            seen << QStringLiteral("server page on screen %1").arg(onScreen(d));
            d.SBok->click();
            return int(QDialog::Accepted);
        });
        script.ModalOf<TFnovadb>([&](TFnovadb& d) {
            seen << QStringLiteral("again on screen %1").arg(onScreen(d));
            seen << d.PC->currentWidget()->objectName() + " " + d.EmyslqlServer->text() + " " +
                        d.EmyslqlPort->text() + " " + d.EmyslqlJmeno->text() + " " +
                        d.EmyslqlDatabase->text() + " " + d.Ejmeno->text();
            d.SBstorno->click();
            return int(QDialog::Rejected);
        });
        main.AnovadbExecute();
        QCOMPARE(seen,
                 (QStringList{"first on screen 1", "server page on screen 1", "again on screen 1",
                              "TSmysql 127.0.0.1 " + QString::number(dead.Port()) + " nikdo sbirka Jan"}));
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().startsWith("Nepodařilo se připojit na server nikdo@127.0.0.1"));
        QVERIFY(!main.NewDatabaseCreated);
        QCOMPARE(script.Unexpected.size(), 0);
    }

    void newDatabaseDialog() {
        TFnovadb d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Nová databáze"));
        QCOMPARE(d.PC->currentWidget(), d.TSsqlite);
        QVERIFY(d.TSsqlite->isAncestorOf(d.GBinfo));
        d.PC->setCurrentWidget(d.TSmysql);
        QVERIFY(d.TSmysql->isAncestorOf(d.GBinfo));
        QVERIFY(!d.FileDatabase());
        QVERIFY(!d.CBtyp->isEnabled());
        QCOMPARE(d.EmyslqlHeslo->echoMode(), QLineEdit::Password);
        d.PC->setCurrentWidget(d.TSsqlite);
        QVERIFY(d.TSsqlite->isAncestorOf(d.GBinfo));
        d.SBok->click();
        QVERIFY(d.Confirmed);
    }
};

TAVRINO_TEST(NewDatabaseTest)
#include "NewDatabaseTest.moc"
