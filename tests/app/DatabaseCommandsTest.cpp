/*
 * Drives the database commands of a real main window and checks what they leave behind in windows,
 * files and settings: new file databases, the two imports of older catalogues, reopening a file
 * through another path, and a saved PostgreSQL connection. A test first queues its answers in a
 * DialogScript and then fires the command, which meets those answers while it runs. The results
 * are read once the command has returned, from the window list, the script's record of what was
 * asked, and the disk. The answers must therefore be queued in full before the command starts, in
 * the order in which its dialogs of one kind come up.
 */
#include "app/Hlavni.h"
#include "db/Connectdb.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/Novadb.h"
#include "db/SavedConnections.h"
#include "db/Vyberform.h"
#include "lending/LendingPart.h"
#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/TaskDialog.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Keeps the MDI children that are a TFdb with Tag 100 and drops the others, in the order the main
// window lists them. The tests rely on that order being the order of opening: at(1) is the second
// database made and at(2) the third.
QList<TFdb*> DbWindows(TFTAVR& w) {
    QList<TFdb*> out;
    for (QWidget* child : w.MDIChildren())
        if (auto* db = qobject_cast<TFdb*>(child); db && db->Tag == 100) out << db;
    return out;
}

// Answers the new-database dialog with a file database in the folder.
std::function<int(TFnovadb&)> NewFile(const QString& folder, const QString& name) {
    // The folder and name are captured by value because the script calls the answer long after
    // NewFile has returned; references to its parameters would dangle by then.
    return [=](TFnovadb& d) {
        d.Edirectory->setText(folder);
        d.Efilename->setText(name);
        d.SBok->click();
        return int(QDialog::Accepted);
    };
}

// Gives the first column of the first row as text, so it serves for a name as well as for a count.
// A failed query or an empty result gives an empty string, which differs from the expected values
// and so fails the comparison.
QString CountOf(Connection& conn, const QString& sql) {
    QSqlQuery q = conn.Select(sql);
    return q.next() ? q.value(0).toString() : QString();
}
} // namespace

// The tests share no state: they make their own temporary folders and main window. The folders are
// declared before the window, so the window is destroyed first, while its files still exist.
class DatabaseCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Two new file databases; the second takes its code lists over from the first, which is open.
    void newDatabasesOpenAsWindows() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        // The apostrophe, the space and the accented letter are deliberate: a path pasted unquoted
        // into an SQL text would break on this folder.
        const QString folder = folders.DocumentsFolder() + "/Jana's sbírka";
        QVERIFY(QDir().mkpath(folder));
        {
            // The block ends this script before the next one is made, so answers for one command
            // cannot serve another.
            DialogScript script;
            script.ModalOf<TFnovadb>([&](TFnovadb& d) {
                // On failure QCOMPARE leaves its function with a plain return, which does not
                // compile in a lambda returning int. The inner void lambda, called at once, takes
                // that return; the failure is still recorded and the dialog still gets its answer.
                [&] { QCOMPARE(d.Edirectory->text(), w.AppConfig->DocumentsFolder); }();
                return NewFile(folder, "první")(d);
            });
            w.AnovadbExecute();
            // Only the new-database dialog was queued, so this also shows that the code-list
            // question is not asked while no other database is open.
            QCOMPARE(script.Unexpected.size(), 0);
        }
        QVERIFY(w.NewDatabaseCreated);
        QCOMPARE(DbWindows(w).size(), 1);
        TFdb* first = DbWindows(w).first();
        QCOMPARE(first->windowTitle(), folder + "/první.kvl7");
        QCOMPARE(w.ActiveMDIChild(), first);
        QVERIFY(!first->Lending->ThreadTimer->isActive()); // a new database has no loans to watch
        QCOMPARE(first->UQfilm->RecordCount(), 0);
        QCOMPARE(first->CodeListQuery(ListSql::CodeList::Typ)->RecordCount(), 10);
        // The command stores the folder of the new database, with a closing slash, as the
        // documents folder. The second dialog below is expected to start from that value.
        QCOMPARE(w.AppConfig->DocumentsFolder, folder + "/");
        // Cuts the genres of the first database down to one row that the defaults do not have. A
        // second database that took the lists over then has 1 genre, while one that kept its
        // defaults has 23.
        QVERIFY(first->UniDatabase->Exec("delete from c_zanr"));
        QVERIFY(first->UniDatabase->Exec("insert into c_zanr (nazev, vlastni_nazev, pozice, stav, barva) "
                                         "values ('Jediný žánr', 'J', 1, 1, 'clRed')"));

        // The second: the code-list question, the picker, then the new window.
        {
            DialogScript script;
            script.ModalOf<TFnovadb>([&](TFnovadb& d) {
                [&] { QCOMPARE(d.Edirectory->text(), folder + "/"); }(); // the folder of the last one
                return NewFile(folder, "druhá")(d);
            });
            // The dialog's widgets are read while it is up and compared after the command, when
            // the dialog may be gone and a failing QCOMPARE can leave the test normally.
            QString content, footer;
            bool footerIcon = false, nothingToUnfold = false;
            script.ModalOf<Ui::TTaskDialog>([&](Ui::TTaskDialog& q) {
                content = q.LContent->text();
                footer = q.LFooter->text();
                footerIcon = !q.IFooter->pixmap().isNull();
                // isHidden tells whether the button itself was hidden; isVisible would also be
                // false merely because the dialog is not on screen.
                nothingToUnfold = q.SBexpand->isHidden();
                return int(QMessageBox::Yes);
            });
            script.ModalOf<TFvyberform>([](TFvyberform& p) {
                // Only the first database is open at this point, so row 0 of the picker is that
                // one.
                p.LB->setCurrentRow(0);
                p.SBsave->click();
                return int(QDialog::Accepted);
            });
            w.AnovadbExecute();
            QCOMPARE(script.Unexpected.size(), 0);
            // Asked keeps the requests in order: 0 is the new-database dialog, 1 the code-list
            // question. value() gives a default entry if the question did not come, so the test
            // fails instead of reading past the end.
            QCOMPARE(script.Asked.value(1).caption,
                     QStringLiteral("Import číselníků z již existující databáze"));
            QCOMPARE(script.Asked.value(1).icon, Ui::Icon::Question);
            QCOMPARE(script.Asked.value(1).buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(content,
                     QStringLiteral("Chcete importovat číselníky z již existující otevřené databáze?"));
            QCOMPARE(footer,
                     QStringLiteral("Pokud zvolíte ano, můžete si vybrat z jaké otevřené databáze budou "
                                    "číselníky importovány"));
            QVERIFY(footerIcon);
            QVERIFY(nothingToUnfold);
        }
        QCOMPARE(DbWindows(w).size(), 2);
        TFdb* second = DbWindows(w).at(1);
        QCOMPARE(second->windowTitle(), folder + "/druhá.kvl7");
        // One row, not 24, means the import replaced the default genres instead of adding to them.
        QCOMPARE(CountOf(*second->UniDatabase, "select count(*) from c_zanr"), QStringLiteral("1"));
        QCOMPARE(CountOf(*second->UniDatabase, "select nazev from c_zanr"), QStringLiteral("Jediný žánr"));

        // A third one, the question answered No: the defaults stay.
        {
            DialogScript script;
            script.ModalOf<TFnovadb>(NewFile(folder, "třetí"));
            script.Button(QMessageBox::No);
            w.AnovadbExecute();
        }
        QCOMPARE(CountOf(*DbWindows(w).at(2)->UniDatabase, "select count(*) from c_zanr"),
                 QStringLiteral("23"));

        // Cancelled: nothing is created and the flag is cleared.
        {
            // Nothing is queued, so the new-database dialog gets no answer and counts as
            // cancelled. The flag was true after the first creation, so finding it false below
            // shows that the command resets it.
            DialogScript script;
            w.AnovadbExecute();
        }
        QVERIFY(!w.NewDatabaseCreated);
        QCOMPARE(DbWindows(w).size(), 3);
        // Set while the windows still exist: when w is destroyed at the end of the test no script
        // is alive to answer a question on closing.
        for (TFdb* db : DbWindows(w))
            db->setProperty("CloseWithoutAsking", true);
    }

    // "Import z verze 6.xx" into a new file whose conversion stops half-way: the new catalogue's window
    // closes, the file goes, the last database stays what it was, and the message says so.
    void failedConversionLeavesNoCatalogue() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.AppConfig->AutoOpen = false; // the last database is not opened at start
        w.show();
        const QString folder = folders.DocumentsFolder() + "/převod";
        QVERIFY(QDir().mkpath(folder));
        // Enough of a version-6 file to be taken for one, too little to be converted.
        const QString old = folder + "/stara.kvl6";
        {
            // The connection lives only in this block, so the file is closed before the import
            // opens it.
            ConnectionParams p;
            p.provider = "SQLite";
            p.database = old;
            Connection c;
            QVERIFY(c.Open(p, true));
            for (const char* sql : {"create table film (id integer)", "create table zaznam (id integer)",
                                    "create table info (jmeno text)"})
                QVERIFY2(c.Exec(sql), qPrintable(c.LastError()));
        }
        // A made-up path that the commands would have no reason to write themselves: if it is
        // still there at the end, the new catalogue was not recorded as the last database.
        w.AppConfig->AutoOpenType = 0;
        w.AppConfig->AutoOpenFile = "/jinde/posledni.kvl7";
        // This script stays alive to the end of the test because its messages are read after the
        // command. The file answer is used up during the click on SBvyber, so it has to be queued
        // before the action is triggered.
        DialogScript script;
        script.ModalOf<TFnovadb>(NewFile(folder, "nova"));
        script.ModalOf<QDialog>([](QDialog& chooser) {
            chooser.findChild<QPushButton*>("SBvyber")->click();
            return chooser.result();
        });
        script.File(old);
        script.AutoOkMessages();
        w.Aimportz6->trigger();
        // The flag stays true although the catalogue is deleted again: it reports that the
        // creation step succeeded, not that the file still exists.
        QVERIFY(w.NewDatabaseCreated);
        QVERIFY2(script.MessageTexts().size() == 1, qPrintable(script.MessageTexts().join("|")));
        QVERIFY2(script.MessageTexts().first().startsWith("Převod databáze se zastavil") &&
                     script.MessageTexts().first().contains(folder + "/nova.kvl7 byla smazána"),
                 qPrintable(script.MessageTexts().first()));
        QCOMPARE(DbWindows(w).size(), 0);
        QVERIFY(!QFile::exists(folder + "/nova.kvl7"));
        // The picture folders are named after the file without its extension, so nova.kvl7 has
        // nova_obal and its two siblings, and they must go with it.
        for (const char* pictures : {"/nova_obal", "/nova_potisk", "/nova_galerie"})
            QVERIFY2(!QDir(folder + pictures).exists(), pictures);
        QCOMPARE(w.AppConfig->AutoOpenFile, QString("/jinde/posledni.kvl7"));
    }

    // An old catalogue that cannot be read at all, through either import that makes a new catalogue: the
    // new catalogue goes again with the picture folders made for it, the last database stays what it was,
    // and the message says what the file is. A picture folder that was there before stays, empty or not.
    void unreadableFileLeavesNoCatalogue_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("foldersBefore");
        // Two versions, each with and without earlier folders, give four runs; the version picks
        // the import action, the old file's extension and the expected messages.
        for (int version : {6, 5}) {
            QTest::addRow("version %d", version) << version << false;
            QTest::addRow("version %d, folders there before", version) << version << true;
        }
    }
    void unreadableFileLeavesNoCatalogue() {
        QFETCH(int, version);
        QFETCH(bool, foldersBefore);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.AppConfig->AutoOpen = false;
        w.show();
        const QString folder = folders.DocumentsFolder() + "/převod";
        QVERIFY(QDir().mkpath(folder));
        // Not an SQLite database: a version-5 file in its own format, or anything else.
        const QString old = folder + (version == 5 ? "/stara.kvl" : "/stara.kvl6");
        {
            QFile f(old);
            // The bytes run 0, 7, 14 and so on, so the file lacks the text header that an SQLite
            // database starts with. It must not be empty, since SQLite accepts an empty file as an
            // empty database.
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i)
                bytes += char(i * 7 % 251);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        // One folder is left empty, one holds a file and nova_potisk is not made, so a single run
        // covers both kinds that must stay and one that the command made itself and must remove.
        if (foldersBefore) {
            QVERIFY(QDir().mkdir(folder + "/nova_obal"));
            QVERIFY(QDir().mkdir(folder + "/nova_galerie"));
            QFile kept(folder + "/nova_galerie/obrazek.jpg");
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("jpg") == 3);
        }
        w.AppConfig->AutoOpenType = 0;
        w.AppConfig->AutoOpenFile = "/jinde/posledni.kvl7";
        DialogScript script;
        script.ModalOf<TFnovadb>(NewFile(folder, "nova"));
        bool usableAgain = false;
        // One handler serves both import dialogs, as both have a button named SBvyber. The click
        // returns only after the file has been tried and refused, with the message confirmed by
        // the script.
        script.ModalOf<QDialog>([&](QDialog& d) {
            auto* choose = d.findChild<QPushButton*>("SBvyber");
            choose->click();
            // The version-5 dialog stays open after a refused file; the user leaves it.
            if (version == 5) {
                usableAgain = choose->isEnabled();
                d.findChild<QPushButton*>("SBstorno")->click();
            }
            return d.result();
        });
        script.File(old);
        script.AutoOkMessages();
        (version == 6 ? w.Aimportz6 : w.Aimportz5)->trigger();
        QVERIFY(w.NewDatabaseCreated);
        const QStringList messages = script.MessageTexts();
        // Version 6 reports the refusal and the deletion in one message. Version 5 gives two: the
        // refusal while its dialog is open, and the deletion after the user has left it.
        QVERIFY2(messages.size() == (version == 6 ? 1 : 2), qPrintable(messages.join("|")));
        if (version == 6) {
            QVERIFY2(
                messages.first().startsWith("Soubor " + old + " nelze převést: není to databáze SQLite\n") &&
                    messages.first().endsWith("Nic nebylo převedeno. Nová databáze " + folder +
                                              "/nova.kvl7 byla smazána."),
                qPrintable(messages.first()));
        } else {
            QVERIFY(usableAgain);
            QVERIFY2(
                messages.first().startsWith("Nemohu otevřít databázi " + old + ": není to databáze SQLite") &&
                    messages.first().contains("Import z verze 5.xx čte databázi SQLite"),
                qPrintable(messages.first()));
            QCOMPARE(messages.last(),
                     "Nic nebylo importováno, a tak byla nová databáze " + folder + "/nova.kvl7 smazána.");
        }
        QCOMPARE(DbWindows(w).size(), 0);
        QVERIFY(!QFile::exists(folder + "/nova.kvl7"));
        QVERIFY(!QDir(folder + "/nova_potisk").exists());
        // Compared with foldersBefore, this checks both directions: a folder from before must
        // survive, and one made for the new catalogue must be gone.
        QCOMPARE(QDir(folder + "/nova_obal").exists(), foldersBefore);
        QCOMPARE(QFile::exists(folder + "/nova_galerie/obrazek.jpg"), foldersBefore);
        if (!foldersBefore) QVERIFY(!QDir(folder + "/nova_galerie").exists());
        QCOMPARE(w.AppConfig->AutoOpenFile, QString("/jinde/posledni.kvl7"));
    }

    // A catalogue open in a window is never replaced by a new one, whatever spelling of its path the new
    // one is given; opening it again through such a path only brings its window forward.
    void openCatalogueIsNeverReplaced_data() {
        QTest::addColumn<QString>("spelling"); // the folder as typed, %1 the real one
        QTest::newRow("symlinked folder") << "link";
        QTest::newRow("double slash") << "%1//";
        QTest::newRow("dot dot") << "%1/../Filmy";
    }
    void openCatalogueIsNeverReplaced() {
        QFETCH(QString, spelling);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        const QString folder = folders.DocumentsFolder() + "/Filmy";
        QVERIFY(QDir().mkpath(folder));
        // With a folder D/Filmy the rows give D/Filmy// and D/Filmy/../Filmy, which are different
        // texts for the same place. The row "link" has no %1, so arg returns it unchanged and it
        // only selects the branch below.
        QString other = spelling.arg(folder);
        if (spelling == "link") {
            other = folders.DocumentsFolder() + "/odkaz";
            QVERIFY(QFile::link(folder, other));
        }
        {
            DialogScript script;
            script.ModalOf<TFnovadb>(NewFile(folder, "sbírka"));
            w.AnovadbExecute();
        }
        QCOMPARE(DbWindows(w).size(), 1);
        TFdb* open = DbWindows(w).first();
        // A marker row written through the open window. It would vanish if the file were replaced
        // by a fresh catalogue, which has only the default genres.
        QVERIFY(open->UniDatabase->Exec("insert into c_zanr (nazev, vlastni_nazev, pozice, stav, barva) "
                                        "values ('Můj žánr', 'M', 99, 1, 'clRed')"));
        {
            DialogScript script;
            script.ModalOf<TFnovadb>(NewFile(other, "sbírka"));
            script.Button(QMessageBox::No);  // no code lists from the open database
            script.Button(QMessageBox::Yes); // replace the existing file
            script.AutoOkMessages();
            w.AnovadbExecute();
            // The user agreed to replace the file and the command still refuses, so the protection
            // does not depend on the answer to that question.
            QVERIFY(!w.NewDatabaseCreated);
            QVERIFY2(script.MessageTexts().last().endsWith("pravděpodobně ji máte otevřenou."),
                     qPrintable(script.MessageTexts().join(" | ")));
        }
        QCOMPARE(DbWindows(w).size(), 1);
        // Looks at the file by its real path through a separate connection. The window's own
        // connection would not do: on Unix-like systems an open handle goes on reading a file that
        // has been deleted or replaced.
        Connection check;
        ConnectionParams p;
        p.provider = QStringLiteral("SQLite");
        p.database = folder + "/sbírka.kvl7";
        QVERIFY(check.Open(p, false));
        QCOMPARE(CountOf(check, "select count(*) from c_zanr where nazev='Můj žánr'"), QStringLiteral("1"));
        check.Close();

        // Opening the file through the other spelling shows the open window.
        const QString otherFile = QDir::fromNativeSeparators(other) + "/sbírka.kvl7";
        // The action has to take its path from the settings when it is triggered, as the entry is
        // changed after the window was made. No script is set up, since this route should ask
        // nothing.
        w.AppConfig->SpeedFiles[0] = otherFile;
        w.Aspeed[0]->trigger();
        QCOMPARE(DbWindows(w).size(), 1);
        QCOMPARE(w.ActiveMDIChild(), open);
        open->setProperty("CloseWithoutAsking", true);
    }

    // A saved connection of type 1 opens a PostgreSQL catalogue as a window; choosing it again only brings
    // that window to the front.
    void connectOpensPostgreSqlWindow() {
        TestEnv::TempDatabase db(QStringLiteral("PostgreSQL"));
        TAVRINO_REQUIRE_DB(db);
        const TestEnv::DbParams& p = db.Params();
        {
            // Prepares the catalogue on the server and closes the connection before the window
            // opens. Only the types with id 1 and 2 are left, so the count of 2 checked later
            // shows that the window reads this database and not a set of 10 defaults.
            Connection conn;
            QVERIFY(conn.Open(db.Connection()));
            QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, "t", "f", {}), Schema::CreationFailure::None);
            QVERIFY(conn.Exec("delete from c_typ where id > 2"));
        }
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        {
            IniFile ini(SavedConnections::FileName(w.AppConfig->ConnectionsFolder));
            TSavedConnection saved;
            saved.Name = "pg";
            saved.Type = 1;
            saved.Server = p.host;
            saved.Database = p.database;
            saved.Port = QString::number(p.port);
            saved.User = p.user;
            saved.Password = p.password;
            // Append gets the passphrase held by the main window's own settings, the one the
            // connect command has at hand for the stored password. UpdateFile then writes the
            // entry to disk, where the command looks for it.
            SavedConnections::Append(ini, saved, w.AppConfig->Passphrase);
            QVERIFY(ini.UpdateFile());
        }
        // Runs the command once and returns how many dialogs it raised. A result of 1 means just
        // the connection dialog, with no error message after it. No entry is picked before OK, so
        // the dialog must offer the saved connection by itself.
        auto connect = [&] {
            DialogScript script;
            script.ModalOf<TFconnectdb>([](TFconnectdb& d) {
                d.SBok->click();
                return int(QDialog::Accepted);
            });
            w.AconnectExecute();
            return script.Asked.size();
        };
        const int windowsBefore = w.OpenWindowCount;
        QCOMPARE(connect(), 1);
        QCOMPARE(DbWindows(w).size(), 1);
        TFdb* window = DbWindows(w).first();
        QCOMPARE(window->windowTitle(), p.database + "@" + p.host);
        QVERIFY(window->UniDatabase->IsPostgreSQL());
        QVERIFY(window->UQfilm->IsOpen());
        QCOMPARE(window->CodeListQuery(ListSql::CodeList::Typ)->RecordCount(), 2);
        // The counterpart of the new file database, whose timer is idle: a catalogue opened
        // through a connection has its loans watched from the start.
        QVERIFY(window->Lending->ThreadTimer->isActive());
        QCOMPARE(w.OpenWindowCount, windowsBefore + 1);

        // The dialog comes up again, but neither the window list nor OpenWindowCount may grow; a
        // count raised without a new window would no longer match the windows on screen.
        QCOMPARE(connect(), 1);
        QCOMPARE(DbWindows(w).size(), 1);
        QCOMPARE(w.OpenWindowCount, windowsBefore + 1);
        window->setProperty("CloseWithoutAsking", true);
    }
};

TAVRINO_TEST(DatabaseCommandsTest)
#include "DatabaseCommandsTest.moc"
