#include "app/Hlavni.h"
#include "app/Instance.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {
QString UniqueKey() {
    return "tavrino-test-" + QUuid::createUuid().toString(QUuid::Id128);
}

// Starts the program itself as a second copy against the given guard key, with empty settings folders.
int RunSecondCopy(const QString& key, const QString& dataFolder) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVRINO_INSTANCE_KEY", key);
    env.insert("TAVRINO_DATA_DIR", dataFolder);
    env.insert("TAVRINO_DOCUMENTS_DIR", dataFolder + "/documents");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationDirPath() + "/tavrino", {});
    if (!second.waitForStarted(10000)) return -100;
    // The first copy answers from this thread's event loop, so wait while handling events.
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QTest::qWait(20);
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        return -101;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -102;
}
} // namespace

class TrayDropTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetTrayAvailableForTests(std::nullopt); }

    // A second start ends with 0 without touching the settings, and the running window comes back: from
    // the taskbar when minimised, from the tray when hidden there.
    void secondStartBringsFirstForward_data() {
        QTest::addColumn<bool>("inTray");
        QTest::newRow("minimised") << false;
        QTest::newRow("in the tray") << true;
    }
    void secondStartBringsFirstForward() {
        QFETCH(bool, inTray);
        TestEnv::TempFolders folders;
        const QString key = UniqueKey();
        TAppInstance guard(key);
        QVERIFY(guard.Claim());
        TFTAVR w(folders.Environment());
        w.AttachAppInstance(&guard);
        w.show();
        if (inTray) {
            SetTrayAvailableForTests(true);
            w.AdotrayExecute();
            QVERIFY(!w.isVisible());
            QVERIFY(w.Tray->isVisible());
        } else {
            w.showMinimized();
            QVERIFY(w.windowState() & Qt::WindowMinimized);
        }

        QTemporaryDir secondData;
        QCOMPARE(RunSecondCopy(key, secondData.path() + "/data"), 0);
        QTRY_VERIFY(w.isVisible() && !(w.windowState() & Qt::WindowMinimized));
        if (inTray) QVERIFY(!w.Tray->isVisible());
        // No settings were read or written by the second copy.
        QCOMPARE(QDir(secondData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void trayMenuAndRoundTrip() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        SetTrayAvailableForTests(true);
        w.Adotray->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(w.Tray && w.Tray->isVisible());
        QList<QAction*> menu = w.PMtray->actions();
        QCOMPARE(menu.size(), 3);
        QCOMPARE(menu[0]->text(), QString("Zobrazit aplikaci"));
        QCOMPARE(menu[1]->text(), QString("Seznam špionů"));
        QCOMPARE(menu[2]->text(), QString("Ukončit program"));
        menu[0]->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(!w.Tray->isVisible());
        // Notification codes other than 100 are ignored.
        w.Adotray->trigger();
        w.AppInstance1UserNotify(7);
        QVERIFY(!w.isVisible());
        w.TrayDblClick();
        QVERIFY(w.isVisible());
    }

    // "Ukončit program" from the tray menu while the window waits there ends the event loop and takes the
    // icon away; the tray's "Zobrazit aplikaci" and F1 afterwards find nothing to act on.
    void trayQuitEndsProgram() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        SetTrayAvailableForTests(true);
        w.Adotray->trigger();
        QVERIFY(!w.isVisible() && w.Tray->isVisible());
        QTimer::singleShot(0, &w, [&w] { w.PMtray->actions().at(2)->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        guard.stop();
        QVERIFY(!w.Tray->isVisible());
        QVERIFY(!w.AppConfig);
        w.PMtray->actions().at(0)->trigger();
        QVERIFY(!w.isVisible());
        w.Anapoveda->trigger(); // would read the freed settings
    }

    // Without a notification area the program would have no way back, so it stays where it is.
    void noTrayKeepsWindow() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        SetTrayAvailableForTests(false);
        w.Adotray->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(!w.Tray || !w.Tray->isVisible());
    }

    void droppedFiles_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one catalogue") << QStringList{"/data/Filmy.kvl7"} << true;
        QTest::newRow("upper case") << QStringList{"/data/FILMY.KVL7"} << true;
        QTest::newRow("two catalogues") << QStringList{"/data/a.kvl7", "/data/b.kvl7"} << false;
        QTest::newRow("backup copy") << QStringList{"/data/film.kvl7.bak"} << false;
        QTest::newRow("text file") << QStringList{"/data/film.txt"} << false;
    }
    void droppedFiles() {
        QFETCH(QStringList, files);
        QFETCH(bool, opens);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        DialogScript script; // whatever the open command asks is answered, never shown
        script.AutoOkMessages();
        QSignalSpy open(w.Aotevridb, &QAction::triggered);
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &drop);
        QCOMPARE(open.count(), opens ? 1 : 0);
        QCOMPARE(w.DroppedDatabasePath, opens ? files.first() : QString());
    }
};

TAVRINO_TEST(TrayDropTest)
#include "TrayDropTest.moc"
