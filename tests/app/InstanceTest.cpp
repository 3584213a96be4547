#include "app/Instance.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QtConcurrent>

class InstanceTest : public QObject {
    Q_OBJECT
private slots:
    void dropRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("catalogue");
        QTest::newRow("plain") << "/home/a/filmy.kvl7" << true;
        QTest::newRow("upper case") << "/home/a/FILMY.KVL7" << true;
        QTest::newRow("mixed case") << "/home/a/Filmy.Kvl7" << true;
        QTest::newRow("backup copy") << "/home/a/film.kvl7.bak" << false;
        QTest::newRow("in folder name") << "/home/a/x.kvl7/film.txt" << false;
        QTest::newRow("text file") << "/home/a/film.txt" << false;
        QTest::newRow("older format") << "/home/a/film.kvl6" << false;
        QTest::newRow("no dot") << "/home/a/filmkvl7" << false;
        QTest::newRow("czech name") << "/home/a/Příliš žluťoučký.kvl7" << true;
    }
    void dropRule() {
        QFETCH(QString, path);
        QFETCH(bool, catalogue);
        QCOMPARE(IsCatalogueFileName(path), catalogue);
    }

    // The first claim wins; a later one is refused and its notification reaches the first, code first.
    void secondClaimHandsOver() {
        const QString key = "tavrino-test-" + QUuid::createUuid().toString(QUuid::Id128);
        TAppInstance first(key);
        QVERIFY(first.Claim());
        QSignalSpy notify(&first, &TAppInstance::UserNotify);
        QSignalSpy commandLine(&first, &TAppInstance::CmdLineReceived);
        QStringList order;
        connect(&first, &TAppInstance::UserNotify, this, [&] { order << "notify"; });
        connect(&first, &TAppInstance::CmdLineReceived, this, [&] { order << "cmdline"; });

        TAppInstance second(key);
        QVERIFY(!second.Claim());
        // The sender blocks while it writes, so run it beside this thread's event loop.
        auto sent = QtConcurrent::run([&] {
            return second.Notify(TAppInstance::ShowNotification, {"tavrino", "x"});
        });
        QTRY_COMPARE(notify.count(), 1);
        QVERIFY(sent.result());
        QCOMPARE(notify.first().at(0).toInt(), 100);
        QCOMPARE(commandLine.first().at(0).toStringList(), QStringList({"tavrino", "x"}));
        QCOMPARE(order, QStringList({"notify", "cmdline"}));
    }

    // A copy that ended without cleaning up does not keep later starts out.
    void releasedClaimCanBeTakenAgain() {
        const QString key = "tavrino-test-" + QUuid::createUuid().toString(QUuid::Id128);
        {
            TAppInstance first(key);
            QVERIFY(first.Claim());
        }
        TAppInstance again(key);
        QVERIFY(again.Claim());
        TAppInstance nobody(key + "-other");
        QVERIFY(!nobody.Notify(100, {}, 200)); // no one listens: not delivered, no hang
    }
};

TAVRINO_TEST(InstanceTest)
#include "InstanceTest.moc"
