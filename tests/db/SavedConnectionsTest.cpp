/*
 * Exercises a numbered list of database connections kept in an INI file: section info holds the
 * count pocet, and sections 0, 1, 2 and so on hold one connection each. The dialog tests click
 * through TFconnectdb, with a DialogScript set up before each click because the editor and the
 * message boxes open modally inside it. Results are then read back through a separate IniFile, so
 * the checks cover what reached the disk as well as what the tree shows. Other tests hand
 * SavedConnections an IniFile with no path to probe counts and defaults, or connect to a
 * PostgreSQL server and to a port that stays silent.
 */
#include "db/SavedConnections.h"
#include "db/Connectdb.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "support/CatalogueProbe.h"
#include "support/DeadPorts.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Has to be the same for writing and for reading: the dialog stores passwords encrypted with it
// and ReadForConnect decrypts them with it.
const QString Passphrase = QStringLiteral("klic1234/opt/tavrino");

// An editor answer: fills name, server, database, port, user and password and saves.
std::function<int(TFeditconnect&)> Fill(const QString& name,
                                        const QString& password = QStringLiteral("tajné")) {
    // Captured by value, because the script runs the lambda at a later click, when the temporaries
    // bound to name and password are gone.
    return [=](TFeditconnect& e) {
        e.Enazev->setText(name);
        e.Eserver->setText(QStringLiteral("db.example"));
        // Derived from the name, třetí giving třetí_db, so a test can tell that a whole section
        // moved and not just its nazev.
        e.Edatabase->setText(name + QStringLiteral("_db"));
        e.Eport->setText(QStringLiteral("3307"));
        e.Ejmeno->setText(QStringLiteral("film"));
        e.Eheslo->setText(password);
        e.SBapp->click();
        return int(QDialog::Accepted);
    };
}

// Lists column 0 of the top-level items in display order, so one comparison checks names, order
// and number together.
QStringList TreeTexts(const TFconnectdb& d) {
    QStringList out;
    for (int i = 0; i < d.Tree->topLevelItemCount(); ++i)
        out << d.Tree->topLevelItem(i)->text(0);
    return out;
}
} // namespace

// The slots share no file: each works in its own temporary directory, on an IniFile without a
// path, or on a connection filled in by hand. They can therefore run alone or in any order.
class SavedConnectionsTest : public QObject {
    Q_OBJECT
private slots:
    // Adds three connections and deletes the middle one, the case that shows renumbering: sections
    // 0, 1, 2 must become 0, 1, with the old section 2 moved down whole. Deleting the last one
    // would pass without any moving.
    void deletesKeepSectionsDense() {
        QTemporaryDir dir;
        const QString file = SavedConnections::FileName(dir.path());
        // Nothing has been written into the new directory yet, so the dialog opens on an empty
        // list and its three buttons have nothing to act on.
        TFconnectdb d(file, Passphrase);
        QVERIFY(!d.SBok->isEnabled() && !d.SBedit->isEnabled() && !d.SBsmaz->isEnabled());
        {
            DialogScript script;
            // Answers are used up in the order they are queued, one for each click below. They
            // must be in place before the first click, which does not return until its modal
            // editor has closed.
            script.ModalOf<TFeditconnect>(Fill("první")).ModalOf<TFeditconnect>(Fill("druhé"));
            script.ModalOf<TFeditconnect>(Fill("třetí"));
            d.SBadd->click();
            d.SBadd->click();
            d.SBadd->click();
            QVERIFY(script.Unexpected.isEmpty());
        }
        QCOMPARE(TreeTexts(d), QStringList({"první", "druhé", "třetí"}));
        QVERIFY(d.SBok->isEnabled() && d.SBedit->isEnabled() && d.SBsmaz->isEnabled());

        // Cancelled: nothing changes.
        d.Tree->setCurrentItem(d.Tree->topLevelItem(1));
        {
            // The script lives in its own block, so the next one starts with no answers and no
            // recorded texts left over from this click.
            DialogScript script;
            script.Button(QMessageBox::Cancel);
            d.SBsmaz->click();
        }
        QCOMPARE(SavedConnections::Names(IniFile(file)), QStringList({"první", "druhé", "třetí"}));

        {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            // Item 1 is still current from the cancelled attempt, so this click deletes druhé.
            d.SBsmaz->click();
            QCOMPARE(script.MessageTexts(), QStringList{"Opravdu odstranit připojení?"});
            QCOMPARE(script.Asked.first().caption, QStringLiteral("Opravdu smazat?"));
        }
        // Holds the file as it stands now. The deletions made further down by the dialog reach
        // this object only through Reload.
        IniFile ini(file);
        // The default -1 cannot be taken for a count, so a missing pocet fails here instead of
        // passing as zero.
        QCOMPARE(ini.ReadInteger("info", "pocet", -1), 2);
        QVERIFY(!ini.SectionExists("2"));
        QCOMPARE(ini.ReadString("0", "nazev"), QStringLiteral("první"));
        QCOMPARE(ini.ReadString("1", "nazev"), QStringLiteral("třetí"));
        QCOMPARE(ini.ReadString("1", "databaze"), QStringLiteral("třetí_db"));
        // The password was stored while třetí was section 2 and must still decrypt now that it is
        // section 1.
        QCOMPARE(SavedConnections::ReadForConnect(ini, 1, Passphrase).Password, QStringLiteral("tajné"));
        QCOMPARE(TreeTexts(d), QStringList({"první", "třetí"}));

        // Deleting the rest leaves an empty, counted file and nothing to connect, edit or delete.
        for (int i = 0; i < 2; ++i) {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            // Index 0 both times: once první is gone, třetí has become the first item.
            d.Tree->setCurrentItem(d.Tree->topLevelItem(0));
            d.SBsmaz->click();
        }
        ini.Reload();
        QCOMPARE(ini.ReadInteger("info", "pocet", -1), 0);
        QVERIFY(!ini.SectionExists("0") && !ini.SectionExists("1"));
        QVERIFY(!d.SBok->isEnabled() && !d.SBedit->isEnabled() && !d.SBsmaz->isEnabled());

        // A list shown again reads the file afresh.
        TFconnectdb again(file, Passphrase);
        QCOMPARE(again.Tree->topLevelItemCount(), 0);
    }

    // Edits the second of two connections and expects only its name to change: the section number,
    // the type and the stored password text stay as they were.
    void editKeepsPositionTypeAndEncryptsPasswords() {
        QTemporaryDir dir;
        const QString file = SavedConnections::FileName(dir.path());
        {
            // A hand-edited file: the second connection is a PostgreSQL one (typ 1).
            IniFile ini(file);
            TSavedConnection a;
            a.Name = "A";
            a.Password = "x";
            TSavedConnection b;
            b.Name = "B";
            b.Type = 1;
            b.Password = "heslo";
            // The order of the calls gives the section numbers: A becomes 0 and B becomes 1, the
            // index that the checks below use.
            SavedConnections::Append(ini, a, Passphrase);
            SavedConnections::Append(ini, b, Passphrase);
            // The dialog opens the file by its path, so both sections have to be on disk before it
            // is constructed.
            QVERIFY(ini.UpdateFile());
        }
        const QString storedBefore = IniFile(file).ReadString("1", "heslo");
        QVERIFY(!storedBefore.isEmpty() && storedBefore != "heslo");

        TFconnectdb d(file, Passphrase);
        d.Tree->setCurrentItem(d.Tree->topLevelItem(1));
        // The editor's state is copied out and compared after it has closed, because QVERIFY and
        // QCOMPARE contain a plain return, which a lambda returning int cannot hold.
        QString shownType, shownPassword;
        bool typeLocked = false;
        {
            DialogScript script;
            script.ModalOf<TFeditconnect>([&](TFeditconnect& e) {
                shownType = e.CBtyp->currentText();
                shownPassword = e.Eheslo->text();
                typeLocked = !e.CBtyp->isEnabled();
                e.Enazev->setText("B2");
                e.SBapp->click();
                return int(QDialog::Accepted);
            });
            d.SBedit->click();
        }
        QCOMPARE(shownType, QStringLiteral("PostgreSQL"));
        QVERIFY(typeLocked);
        QCOMPARE(shownPassword, QStringLiteral("heslo"));
        const IniFile ini(file);
        QCOMPARE(ini.ReadInteger("info", "pocet", -1), 2);
        QCOMPARE(ini.ReadString("1", "nazev"), QStringLiteral("B2"));
        // The editor was given a new name only, so a save that wrote a default type would show up
        // here.
        QCOMPARE(ini.ReadInteger("1", "typ", -1), 1);
        QCOMPARE(ini.ReadString("1", "heslo"), storedBefore); // the same password, the same stored text
        QCOMPARE(TreeTexts(d), QStringList({"A", "B2"}));

        // Storno in the editor writes nothing.
        {
            DialogScript script;
            script.ModalOf<TFeditconnect>([](TFeditconnect& e) {
                // A name is typed in before cancelling, so that a cancel which saved anyway would
                // raise the count to 3.
                e.Enazev->setText("nic");
                e.SBstorno->click();
                return int(QDialog::Rejected);
            });
            d.SBadd->click();
        }
        QCOMPARE(IniFile(file).ReadInteger("info", "pocet", -1), 2);
        QCOMPARE(d.Tree->topLevelItemCount(), 2);
    }

    void missingSectionsReadAsDefaults() {
        IniFile ini;
        // Three connections are promised, but only section 1 gets written. Section 0 is the gap
        // and still counts; section 2 lies past the end, so two names come back.
        ini.WriteString("info", "pocet", "3");
        ini.WriteString("1", "nazev", "jediný");
        ini.WriteString("1", "port", "33a");
        // A gap reads as defaults; a count beyond the last section that exists is not believed.
        QCOMPARE(SavedConnections::Names(ini), QStringList({"nepojmenovany", "jediný"}));
        // Index 2 has no section at all. Reading it is allowed and gives the default for each
        // field, which ToParams then turns into usable parameters.
        const TSavedConnection c = SavedConnections::ReadForConnect(ini, 2, Passphrase);
        const ConnectionParams p = SavedConnections::ToParams(c);
        QCOMPARE(p.provider, QStringLiteral("MySQL"));
        QCOMPARE(p.server, QStringLiteral("localhost"));
        QCOMPARE(p.database, QStringLiteral("filmy"));
        QCOMPARE(p.port, 0);
        QCOMPARE(p.user, QStringLiteral("root"));
        QCOMPARE(p.password, QString());
        // The two readers differ for a missing user: connecting falls back on root, while the
        // editor gets an empty field.
        QCOMPARE(SavedConnections::ReadForEdit(ini, 2, Passphrase).User, QString());
        // The text 33a gives 0 and not 33: a port has to be a number as a whole.
        QCOMPARE(SavedConnections::ToParams(SavedConnections::ReadForConnect(ini, 1, Passphrase)).port, 0);
    }

    // pocet is only as good as the sections behind it: a hostile count costs nothing.
    void countFollowsTheSections_data() {
        QTest::addColumn<QString>("pocet");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<int>("count");
        // The expected count is the smaller of pocet and the highest section number plus one, and
        // never below zero. Here that is 1 + 1 = 2, and walking up to pocet would mean two billion
        // steps.
        QTest::newRow("largest int") << "2147483647" << QStringList{"0", "1"} << 2;
        QTest::newRow("negative") << "-5" << QStringList{"0"} << 0;
        // A lower pocet wins: section 1 exists but is not counted.
        QTest::newRow("smaller than the sections") << "1" << QStringList{"0", "1"} << 1;
        // Sections 1 and 2 are missing, yet they count as entries because section 3 lies behind
        // them: 3 + 1 = 4.
        QTest::newRow("gap") << "5" << QStringList{"0", "3"} << 4;
        // QString::toInt would accept 01, +2 and a 3 with a leading blank, but a section counts
        // only under its plain decimal name, so just 0 is left.
        QTest::newRow("names that only look like numbers") << "9" << QStringList{"0", "01", "+2", " 3"} << 1;
        QTest::newRow("none") << "100" << QStringList{} << 0;
    }
    void countFollowsTheSections() {
        QFETCH(QString, pocet);
        QFETCH(QStringList, sections);
        QFETCH(int, count);
        IniFile ini;
        ini.WriteString("info", "pocet", pocet);
        // A single key is enough to make a section exist.
        for (const QString& s : sections)
            ini.WriteString(s, "nazev", "x" + s);
        QCOMPARE(SavedConnections::Count(ini), count);
        QCOMPARE(SavedConnections::Names(ini).size(), count);
    }

    // The file holds the server passwords: whatever writes it leaves it readable by its owner alone.
    void fileIsTheOwnersOnly() {
        QTemporaryDir dir;
        const QString file = SavedConnections::FileName(dir.path());
        TFconnectdb d(file, Passphrase);
        {
            DialogScript script;
            script.ModalOf<TFeditconnect>([](TFeditconnect& e) {
                e.Enazev->setText("server");
                e.Eheslo->setText("tajne");
                e.SBapp->click();
                return int(QDialog::Accepted);
            });
            d.SBadd->click();
        }
        // Read first to prove that the file was written: QFileInfo reports no permissions for a
        // missing file, and the check below would then pass for nothing.
        QCOMPARE(IniFile(file).ReadString("0", "nazev"), QStringLiteral("server"));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QVERIFY(!(QFileInfo(file).permissions() & others));
    }

    // A saved connection of type 1 reaches a PostgreSQL catalogue; its picture folders come from its info
    // row.
    void typeOneConnectsToPostgreSql() {
        TestEnv::TempDatabase db(QStringLiteral("PostgreSQL"));
        TAVRINO_REQUIRE_DB(db);
        QTemporaryDir pictures;
        // The apostrophe, the blank, the accented letter and the @ must come through the info row
        // and into the folder names unchanged.
        const QString base = pictures.path() + QStringLiteral("/Jana's sbírka@server");
        {
            Connection conn;
            QVERIFY(CatalogueProbe::Open(db, conn));
            QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, "t", "f", {}), Schema::CreationFailure::None);
            QVERIFY(conn.Exec("insert into info (picturepath) values (?)", {base}));
        }
        QTemporaryDir dir;
        const QString file = SavedConnections::FileName(dir.path());
        {
            IniFile ini(file);
            // Written key by key and not through Append, which pins down the key names and the
            // number that stands for PostgreSQL.
            ini.WriteString("info", "pocet", "1");
            ini.WriteString("0", "nazev", "pg");
            ini.WriteString("0", "typ", "1");
            ini.WriteString("0", "server", db.Params().host);
            ini.WriteString("0", "databaze", db.Params().database);
            ini.WriteString("0", "port", QString::number(db.Params().port));
            ini.WriteString("0", "jmeno", db.Params().user);
            // ReadForConnect decrypts heslo, so the plain password may not be written here.
            ini.WriteString("0", "heslo", EncryptStoredPassword(Passphrase, db.Params().password));
            QVERIFY(ini.UpdateFile());
        }
        TDbConfig config;
        Connection conn;
        DialogScript script;
        QVERIFY(SavedConnections::Connect(SavedConnections::ReadForConnect(IniFile(file), 0, Passphrase),
                                          conn, config, nullptr));
        QVERIFY(conn.IsPostgreSQL());
        QCOMPARE(config.Database, db.Params().database);
        QCOMPARE(config.PictureBase, base);
        // The test made only the parent folder, so these three exist because Connect created them.
        for (const char* suffix : {"_obal", "_potisk", "_galerie"})
            QVERIFY(QDir(base + suffix).exists());
        QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from c_zanr").first().first(),
                 QStringLiteral("23"));

        // A wrong password: the message, and no connection.
        TSavedConnection wrong = SavedConnections::ReadForConnect(IniFile(file), 0, Passphrase);
        // Only the password is off, so the server is still reached and the message must blame the
        // login, not the network.
        wrong.Password += "x";
        Connection conn2;
        QVERIFY(!SavedConnections::Connect(wrong, conn2, config, nullptr));
        // The script has been in place since before the successful connect, so one message in all
        // also shows that the first connect reported nothing.
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString server = db.Params().host + ":" + QString::number(db.Params().port);
        QVERIFY2(script.MessageTexts().first().startsWith(
                     "Nepodařilo se připojit k databázi " + db.Params().database + "\nServer " + server +
                     " nepřijal jméno " + db.Params().user + " nebo heslo.\n"),
                 qPrintable(script.MessageTexts().first()));
        QVERIFY(!conn2.IsOpen());
    }

    // A saved server that never answers: the window is held no longer than the connect time-out, and the
    // message names the server.
    void silentServer_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("MySQL") << 0;
        QTest::newRow("PostgreSQL") << 1;
    }
    void silentServer() {
        QFETCH(int, type);
        DeadPort silent(DeadPort::Silent);
        TSavedConnection saved;
        saved.Type = type;
        // Given as a number because the MySQL client library on Unix takes localhost to mean the
        // local socket and ignores the port.
        saved.Server = "127.0.0.1";
        saved.Port = QString::number(silent.Port());
        saved.Database = "filmy";
        saved.User = "film";
        saved.Password = "heslo";
        Connection conn;
        TDbConfig config;
        DialogScript script;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!SavedConnections::Connect(saved, conn, config, nullptr));
        // The message names a limit of 5 s. The bound of 8 s leaves room for a slow machine, yet
        // fails if the full wait were run twice, which takes 10 s.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(script.MessageTexts(),
                 QStringList{"Nepodařilo se připojit k databázi filmy\nServer 127.0.0.1:" + saved.Port +
                             " neodpověděl do 5 s."});
        QCOMPARE(script.Asked.first().caption, QStringLiteral("Chyba databáze"));
    }
};

TAVRINO_TEST(SavedConnectionsTest)
#include "SavedConnectionsTest.moc"
