#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QTest>

// A MariaDB session is named by its id, which each server counts on its own from its start: the server it
// ran on is told apart from another that the same address may lead to by what the server says of itself, and
// no session is ended, or taken for gone, on a server that is not its own.
class SessionIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void sameServerRun_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("same");
        const QString usual = "db1 3306 /var/lib/mysql/ 1 NhAJCZulerxUrmvzqaS2LcR6+Z0=";
        QTest::newRow("the same") << usual << "1797579056" << true;
        QTest::newRow("uptime read a second later") << usual << "1797579057" << true;
        QTest::newRow("started again") << usual << "1797579058" << false;
        QTest::newRow("another host, same second")
            << "db2 3306 /var/lib/mysql/ 1 NhAJCZulerxUrmvzqaS2LcR6+Z0="
            << "1797579056" << false;
        QTest::newRow("another port") << "db1 3307 /var/lib/mysql/ 1 NhAJCZulerxUrmvzqaS2LcR6+Z0="
                                      << "1797579056" << false;
        QTest::newRow("another uid") << "db1 3306 /var/lib/mysql/ 1 Xq2kfN0pL8aaZ1c9cV4pQe0r3xM="
                                     << "1797579056" << false;
        QTest::newRow("not told") << ""
                                  << "1797579056" << false;
    }
    void sameServerRun() {
        QFETCH(QString, server);
        QFETCH(QString, since);
        QFETCH(bool, same);
        Connection::Session earlier;
        earlier.id = 12;
        earlier.since = "1797579056";
        earlier.server = server;
        Connection::Session now;
        now.id = 40;
        now.since = since;
        now.server = "db1 3306 /var/lib/mysql/ 1 NhAJCZulerxUrmvzqaS2LcR6+Z0=";
        QCOMPARE(Connection::SameServerRun(earlier, now), same);
    }

    // The two test servers, one on the other's start: a session of one is never one of the other.
    void serversToldApart() {
        TAVRINO_OPEN_DB(tmp, one, "MySQL");
        TAVRINO_OPEN_DB(foldedTmp, other, QString::fromLatin1(TestEnv::kFoldedMySQL));
        Connection::Session a = one.ServerSession();
        const Connection::Session b = other.ServerSession();
        QVERIFY(a.id > 0 && b.id > 0);
        QVERIFY2(a.server.contains(QString::number(tmp.Params().port)), qPrintable(a.server));
        QVERIFY(a.server != b.server);
        QVERIFY(Connection::SameServerRun(a, one.ServerSession()));
        a.since = b.since;
        QVERIFY(!Connection::SameServerRun(a, b));
    }

    // A session said to be of another server started in the same second: the wait for its end neither ends
    // the session of that id here nor takes it for gone, and says why.
    void sessionOfAnotherServerIsNotEnded() {
        TAVRINO_OPEN_DB(tmp, asker, "MySQL");
        Connection victim;
        QVERIFY(victim.Open(tmp.Connection()));
        Connection::Session elsewhere = victim.ServerSession();
        QVERIFY(elsewhere.id > 0);
        elsewhere.server += " jinde";
        QCOMPARE(int(asker.WaitUntilGone(elsewhere, 2000)), int(Connection::SessionState::Failed));
        QVERIFY2(asker.LastError().contains("jinému serveru"), qPrintable(asker.LastError()));
        const QString kept = QString("select count(*) from information_schema.processlist where id = %1")
                                 .arg(victim.ServerSession().id);
        QCOMPARE(TestDb::Count(asker, kept), 1);
        QCOMPARE(TestDb::Value(victim, "select connection_id()"), QString::number(victim.ServerSession().id));
    }
};

TAVRINO_TEST(SessionIdentityTest)
#include "SessionIdentityTest.moc"
