/*
 * Builds the main window on temporary folders and checks the settings object it creates, including
 * a changed value that a second window reads back.
 */
#include "app/Hlavni.h"
#include "settings/Appconfig.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>

class MainSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void mainWindowBuildsTheSettings() {
        TestEnv::TempFolders folders;
        {
            TFTAVR w(folders.Environment());
            QVERIFY(w.AppConfig);
            QCOMPARE(w.AppConfig->DbMajorVersion, 11);
            QCOMPARE(w.AppConfig->DbMinorVersion, 10);
            // The default word is followed by up to 30 characters of the program folder, starting
            // at index 2: /tmp/abc would add mp/abc.
            QCOMPARE(w.AppConfig->Passphrase,
                     TMyAppConfig::DefaultPassphraseWord() + folders.ProgramFolder().mid(2, 30));
            QCOMPARE(w.AppConfig->SettingsFolder, folders.DataFolder() + "/Tavrino 2011/");
            QCOMPARE(w.AppConfig->FavouriteLinks[0].Url, QString("https://localhost/"));
            QCOMPARE(w.AppConfig->Styler, 13); // loaded
            w.AppConfig->Styler = 4;
            QVERIFY(w.AppConfig->Save());
        }
        // The first window is destroyed by now, so the 4 can only come from what Save() stored in
        // the shared folders.
        TFTAVR w(folders.Environment());
        QCOMPARE(w.AppConfig->Styler, 4);

        // A deployment may set its own word; the default stays the built-in one.
        AppEnvironment env = folders.Environment();
        env.passphraseWord = "JinySlov";
        TFTAVR other(env);
        QVERIFY(other.AppConfig->Passphrase.startsWith("JinySlov"));
    }
};

TAVRINO_TEST(MainSettingsTest)
#include "MainSettingsTest.moc"
