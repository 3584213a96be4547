/*
 * Checks how a portable.ini in the program folder switches the product to its portable variant and
 * how the name and version texts are built. Each test makes its own temporary folders and passes
 * their environment to TMMappinfo or to the main window. The setting is put in place before the
 * object is constructed, and the last test follows it through to the window title.
 */
#include "app/Appinfo.h"
#include "app/Hlavni.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>

class AppinfoTest : public QObject {
    Q_OBJECT
private slots:
    void portableIni_data() {
        QTest::addColumn<QString>("content"); // empty: no file
        QTest::addColumn<bool>("portable");
        QTest::newRow("no file") << QString() << false;
        QTest::newRow("portable=1") << "[app]\r\nportable=1\r\n" << true;
        QTest::newRow("portable=0") << "[app]\r\nportable=0\r\n" << false;
        // Upper case in the section and key must still match, and a number other than 1, here 5,
        // also counts as true.
        QTest::newRow("other number") << "[APP]\r\nPortable=5\r\n" << true;
        QTest::newRow("no key") << "[app]\r\nother=1\r\n" << false;
        QTest::newRow("other section") << "[x]\r\nportable=1\r\n" << false;
        QTest::newRow("not a number") << "[app]\r\nportable=ano\r\n" << false;
    }
    void portableIni() {
        QFETCH(QString, content);
        QFETCH(bool, portable);
        TestEnv::TempFolders folders;
        // isNull, not isEmpty: only the QString() row skips the file. The block's end closes f, so
        // the text is on disk before TMMappinfo reads it.
        if (!content.isNull()) {
            QFile f(folders.ProgramFolder() + "portable.ini");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        TMMappinfo info("Tavrino 2011", "7", "0", folders.Environment());
        QCOMPARE(info.Portable, portable);
        QCOMPARE(info.ProductName, portable ? QString("Tavrino 2011 Portable") : QString("Tavrino 2011"));
        QCOMPARE(info.VersionText(), QString("7.0"));
        QCOMPARE(info.FullVersionText(), QString("7.0.7.0"));
        QVERIFY(info.ProgramFolder.endsWith('/'));
        QVERIFY(info.UpdateInfoUrl.endsWith("/tavr2011/tavr7.inf"));
    }

    void betaTexts() {
        TestEnv::TempFolders folders;
        TMMappinfo info("Tavrino 2011", "7", "0", folders.Environment());
        // Set after construction, so both texts have to reflect Beta at the time of the call.
        info.Beta = true;
        QCOMPARE(info.VersionText(), QString("7.0 beta 7.0"));
        QCOMPARE(info.FullVersionText(), QString("7.0 beta 7.0"));
    }

    void mainWindowCaption() {
        TestEnv::TempFolders folders;
        {
            TFTAVR w(folders.Environment());
            QCOMPARE(w.windowTitle(), QString("Tavrino 2011 7.0"));
        }
        // The first window is already destroyed here; the changed setting is seen by a newly built
        // one.
        folders.SetPortable("1");
        TFTAVR w(folders.Environment());
        QCOMPARE(w.windowTitle(), QString("Tavrino 2011 Portable 7.0"));
    }
};

TAVRINO_TEST(AppinfoTest)
#include "AppinfoTest.moc"
