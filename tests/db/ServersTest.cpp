/*
 * Logs in to a temporary database on each server through a plain QSqlDatabase, taking only the
 * connect options from Connection, and sends one accented row there and back.
 */
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Proves that the servers ./test starts are reachable through the Qt drivers the program uses.
class ServersTest : public QObject {
    Q_OBJECT
private slots:
    void serversAnswer_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << QStringLiteral("MySQL");
        QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
    }
    void serversAnswer() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        const auto& p = tmp.Params();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(provider == "MySQL" ? "QMYSQL" : "QPSQL", "probe");
            db.setHostName(p.host);
            db.setPort(p.port);
            db.setUserName(p.user);
            db.setPassword(p.password);
            db.setDatabaseName(p.database);
            // Must come before open(), because Qt reads the options only while opening the
            // connection.
            db.setConnectOptions(Connection::ConnectOptions(db.driverName()));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY(q.exec("create table t (id integer, nazev varchar(100))"));
            // Nine of the 20 characters lie outside ASCII, so text garbled on the way can show in
            // the comparison below.
            QVERIFY(q.exec(QString::fromUtf8("insert into t values (1, 'Příliš žluťoučký kůň')")));
            QVERIFY(q.exec("select nazev from t"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString::fromUtf8("Příliš žluťoučký kůň"));
            db.close();
        }
        // The block above has already destroyed db and q; Qt warns that the connection is still in
        // use if either outlives its removal.
        QSqlDatabase::removeDatabase("probe");
    }
};

TAVRINO_TEST(ServersTest)
#include "ServersTest.moc"
