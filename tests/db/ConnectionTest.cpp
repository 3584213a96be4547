#include "support/DeadPorts.h"
#include "support/StallProxy.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include "platform/db/DataTable.h"
#include "platform/db/ServerRows.h"
#include "platform/db/TablesAside.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <poll.h>

namespace {
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The automatic id and picture column types of each provider, as a catalogue declares them.
QString AutoId(const QString& provider) {
    if (provider == "MySQL") return "id integer primary key AUTO_INCREMENT";
    if (provider == "PostgreSQL") return "id serial";
    return "id integer primary key";
}
QString PictureType(const QString& provider) {
    return provider == "PostgreSQL" ? "oid" : "blob";
}

int LargeObjectCount(Connection& conn) {
    return TestDb::Column(conn, "select count(*) from pg_largeobject_metadata").value(0).toInt();
}
} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void lastInsertId_data() { TestEnv::AddProviderRows(); }
    void lastInsertId() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QCOMPARE(conn.LastInsertId(), qint64(-1));
        QVERIFY(conn.Exec("create table lide (" + AutoId(provider) + ", jmeno varchar(50))"));
        QVERIFY(conn.Exec("create table f_lide (film_id integer, lide_id integer)"));
        QVERIFY(conn.Exec("insert into lide (jmeno) values ('Jan')"));
        QCOMPARE(conn.LastInsertId(), qint64(1));
        QVERIFY(conn.Exec("insert into lide (jmeno) values ('Petr')"));
        QVERIFY(conn.Exec("update lide set jmeno='Petr' where id=2"));
        QCOMPARE(conn.LastInsertId(), qint64(2));

        // Inside a transaction, on a fresh connection whose inserts took no automatic id yet: no id, and the
        // transaction is not harmed by asking.
        Connection other;
        QVERIFY(other.Open(conn.Params()));
        QVERIFY(other.Begin());
        QVERIFY(other.Exec("insert into f_lide values (1, 1)"));
        QCOMPARE(other.LastInsertId(), provider == "SQLite" ? qint64(1) : qint64(-1)); // SQLite: the row id
        QVERIFY2(other.Exec("insert into lide (jmeno) values ('Eva')"), qPrintable(other.LastError()));
        QCOMPARE(other.LastInsertId(), qint64(3));
        QVERIFY(other.Commit());
        QCOMPARE(TestDb::Column(conn, "select jmeno from lide where id=3"), QStringList{"Eva"});
    }

    // Rows of a result stay readable while other statements run on the same connection, as in a loop that
    // writes something for each row it reads.
    void selectWhileWriting_data() { TestEnv::AddProviderRows(); }
    void selectWhileWriting() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table film (id integer, nazev varchar(50), n varchar(2))"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(conn.Exec(QStringLiteral("insert into film values (%1, 'Film %1', null)").arg(i)));
        QVERIFY(conn.Begin());
        bool ok = false;
        QSqlQuery q = conn.Select("select id from film order by id", &ok);
        QVERIFY(ok);
        int seen = 0;
        while (q.next()) {
            ++seen;
            QVERIFY(conn.Exec(QStringLiteral("update film set n='F' where id=%1").arg(q.value(0).toInt())));
        }
        QVERIFY(conn.Commit());
        QCOMPARE(seen, 5);
        QCOMPARE(TestDb::Column(conn, "select count(*) from film where n='F'"), QStringList{"5"});
    }

    void boundValues_data() { TestEnv::AddProviderRows(); }
    void boundValues() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table t (id integer, nazev varchar(50))"));
        const QString text = U("x'); drop table t; -- \\ Žluťoučký");
        QVERIFY2(conn.Exec("insert into t values (?, ?)", {1, text}), qPrintable(conn.LastError()));
        QVERIFY(conn.Exec("insert into t values (?, ?)", {2, QVariant(QMetaType::fromType<QString>())}));
        QCOMPARE(TestDb::Column(conn, "select nazev from t order by id"), (QStringList{text, QString()}));
        QVERIFY(!conn.Exec("insert into neni values (?)", {1}));
    }

    void pictureRoundTrip_data() { TestEnv::AddProviderRows(); }
    void pictureRoundTrip() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table booklet (" + AutoId(provider) + ", film_id integer, booklet " +
                          PictureType(provider) + ", minibooklet " + PictureType(provider) + ")"));
        QVERIFY(conn.Exec("insert into booklet (film_id) values (1)"));
        QVERIFY(conn.Exec("insert into booklet (film_id) values (2)"));
        QByteArray jpeg;
        for (int i = 0; i < 60000; ++i)
            jpeg.append(char((i * 7 + i / 256) & 0xff)); // every byte value, NUL too
        jpeg.prepend("\xff\xd8\xff\xe0'\\");

        bool ok = false;
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1", &ok), QByteArray());
        QVERIFY(ok);
        QVERIFY2(conn.WritePicture("booklet", "booklet", "film_id=1", jpeg), qPrintable(conn.LastError()));
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1", &ok), jpeg);
        QVERIFY(ok);
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=2"), QByteArray());
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=99", &ok), QByteArray());
        QVERIFY(ok);
        conn.ReadPicture("neni", "booklet", "film_id=1", &ok);
        QVERIFY(!ok);

        // A query of one's own gets the bytes through the provider's expression.
        {
            QSqlQuery q = conn.Select("select film_id, " + conn.PictureBytesExpression("booklet.booklet") +
                                          " as bookletobr from booklet order by film_id",
                                      &ok);
            QVERIFY(ok);
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toByteArray(), jpeg);
        }

        // Replaced inside the caller's transaction, then rolled back: the old picture stays.
        QVERIFY(conn.Begin());
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "novy"));
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1"), QByteArray("novy"));
        QVERIFY(conn.Rollback());
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1"), jpeg);

        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "novy"));
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1"), QByteArray("novy"));
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", QByteArray()));
        QCOMPARE(TestDb::Column(conn, "select count(*) from booklet where booklet is null"),
                 QStringList{"2"});
        QVERIFY(!conn.WritePicture("booklet", "neni", "film_id=1", "x"));
    }

    // An oid names a large object: replacing or clearing a picture removes the object nobody names any more,
    // and keeps one that a copied row still names.
    void postgresLargeObjects() {
        TAVRINO_OPEN_DB(tmp, conn, "PostgreSQL");
        QVERIFY(conn.Exec("create table booklet (id serial, film_id integer, booklet oid)"));
        QVERIFY(conn.Exec("insert into booklet (film_id) values (1)"));
        const int before = LargeObjectCount(conn);
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "prvni"));
        QCOMPARE(LargeObjectCount(conn), before + 1);
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "druhy"));
        QCOMPARE(LargeObjectCount(conn), before + 1);
        // A duplicated film copies the row, oid included.
        QVERIFY(conn.Exec(
            "insert into booklet (film_id, booklet) select 2, booklet from booklet where film_id=1"));
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", QByteArray()));
        QCOMPARE(LargeObjectCount(conn), before + 1);
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=2"), QByteArray("druhy"));
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=2", QByteArray()));
        QCOMPARE(LargeObjectCount(conn), before);
    }

    void sqliteNoCaseIsCzech() {
        TAVRINO_OPEN_DB(tmp, conn, "SQLite");
        QVERIFY(conn.Exec("create table lide (id integer, prijmeni varchar(50))"));
        const QStringList names = {U("Žena"), U("auto"), U("chata"), U("Áda"),
                                   U("hrad"), U("čaj"),  U("zima"),  U("cesta")};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(conn.Exec(QStringLiteral("insert into lide values (%1, '%2')").arg(i).arg(names[i])));
        QCOMPARE(TestDb::Column(conn, "select prijmeni from lide order by prijmeni collate NOCASE"),
                 (QStringList{U("Áda"), U("auto"), U("cesta"), U("čaj"), U("hrad"), U("chata"), U("zima"),
                              U("Žena")}));

        struct Case {
            const char* value;
            const char* found;
        } cases[] = {
            {"ŽENA", "Žena"}, {"žena", "Žena"}, {"Zena", ""}, {"CHATA", "chata"}, {"Chata", "chata"},
            {"ČAJ", "čaj"},   {"caj", ""},      {"ada", ""},  {"áDA", "Áda"},
        };
        for (const Case& c : cases) {
            const QString sql = QStringLiteral("select prijmeni from lide where prijmeni='%1' collate NOCASE")
                                    .arg(U(c.value));
            const QStringList expected = *c.found ? QStringList{U(c.found)} : QStringList{};
            QCOMPARE(TestDb::Column(conn, sql), expected);
        }

        // Every handle has it: a second connection, as a worker would open.
        Connection other;
        QVERIFY(other.Open(conn.Params()));
        QCOMPARE(TestDb::Column(other, U("select count(*) from lide where prijmeni='ŽENA' collate NOCASE")),
                 QStringList{"1"});
    }

    // A worker opens its own connection with the same parameters; the connection of another thread refuses.
    void connectionPerThread_data() { TestEnv::AddProviderRows(); }
    void connectionPerThread() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table z_item (id integer, medium_id integer)"));
        QVERIFY(conn.Exec("insert into z_item values (1, 10)"));
        const ConnectionParams params = conn.Params();
        bool foreignRefused = false;
        QStringList workerRead;
        bool workerWrote = false;
        QThread* worker = QThread::create([&] {
            foreignRefused = !conn.Exec("insert into z_item values (99, 99)") &&
                             !conn.Select("select id from z_item").isActive();
            Connection own;
            if (!own.Open(params)) return;
            workerRead = TestDb::Column(own, "select medium_id from z_item");
            workerWrote = own.Exec("insert into z_item values (2, 20)");
        });
        worker->start();
        QVERIFY(worker->wait(60000));
        delete worker;
        QVERIFY(foreignRefused);
        QCOMPARE(workerRead, QStringList{"10"});
        QVERIFY(workerWrote);
        QCOMPARE(TestDb::Column(conn, "select medium_id from z_item order by id"), (QStringList{"10", "20"}));
    }

    // A failed open says in Czech why, naming the server; the library's own text follows on a line of its
    // own.
    void openFailures_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("sentence"); // %1 the server, %2 the user, %3 the database
        QTest::newRow("SQLite missing file") << "SQLite"
                                             << "file"
                                             << "";
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            QTest::addRow("%s wrong password", provider)
                << QString(provider) << "password" << U("Server %1 nepřijal jméno %2 nebo heslo.");
            QTest::addRow("%s missing database", provider)
                << QString(provider) << "database" << U("Databáze %3 na serveru %1 neexistuje.");
        }
    }
    void openFailures() {
        QFETCH(QString, provider);
        QFETCH(QString, what);
        QFETCH(QString, sentence);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        ConnectionParams p = tmp.Connection();
        if (what == "password") p.password = "spatne";
        if (what == "database") p.database += "_neni";
        if (what == "file") p.database += ".neni";
        Connection conn;
        QVERIFY(!conn.Open(p));
        QVERIFY(!conn.IsOpen());
        QVERIFY(!conn.LastError().isEmpty());
        if (!sentence.isEmpty()) {
            const QStringList lines = conn.LastError().split('\n');
            sentence.replace("%1", Connection::ServerName(p)).replace("%2", p.user).replace("%3", p.database);
            QCOMPARE(lines.first(), sentence);
            QCOMPARE(lines.size(), 2); // the detail
            QVERIFY(!lines.last().isEmpty());
        }
        QVERIFY(!conn.Exec("select 1"));
    }

    // A failed open and a connection lost under a statement give the server's own words as the detail, not
    // the driver's sentence that follows them (which says again, translated, only that the call failed).
    void connectionMessagesKeepTheServersWords_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void connectionMessagesKeepTheServersWords() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer)"));
        auto driverSays = [](const QString& message) {
            return message.contains("QMYSQL:") || message.contains("QPSQL:");
        };
        ConnectionParams wrong = tmp.Connection();
        wrong.password = "spatne";
        Connection refused;
        QVERIFY(!refused.Open(wrong));
        QVERIFY2(!driverSays(refused.LastError()), qPrintable(refused.LastError()));
        const QString serverWords = refused.LastError().section('\n', 1);
        QVERIFY2(
            serverWords.contains(provider == "MySQL" ? "Access denied" : "password authentication failed"),
            qPrintable(refused.LastError()));

        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        proxy.Restart();
        QVERIFY(!conn.Exec("insert into t values (1)"));
        const QStringList lines = conn.LastError().split('\n');
        QCOMPARE(lines.first(),
                 U("Spojení se serverem 127.0.0.1:") + QString::number(proxy.Port()) + U(" bylo přerušeno."));
        QCOMPARE(lines.last(), U("Při další akci se program k serveru připojí znovu."));
        QVERIFY2(!driverSays(conn.LastError()), qPrintable(conn.LastError()));
    }

    // A statement the server refuses on a connection that stands says so in Czech where the program knows the
    // cause (a row another session holds), and otherwise gives the server's own words without the driver's
    // sentence. The connection, and a transaction it is in, go on.
    // A MySQL connection gives the server no file of this computer, whatever a statement asks for; once it
    // takes one statement a call, a call that holds two runs neither.
    void mysqlFilesAndStatementsPerCall() {
        TAVRINO_OPEN_DB(tmp, conn, "MySQL");
        QTemporaryDir dir;
        const QString file = dir.path() + "/jmena.txt";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Jan\nPetr\n");
        }
        QVERIFY(conn.Exec("create table lide (jmeno varchar(50))"));
        QVERIFY(!conn.Exec("LOAD DATA LOCAL INFILE '" + file + "' INTO TABLE lide"));
        QVERIFY(conn.RefuseMultiStatements());
        QVERIFY(!conn.Exec("insert into lide values ('a'); insert into lide values ('b')"));
        QVERIFY2(conn.Exec("insert into lide values ('c')"), qPrintable(conn.LastError()));
        QCOMPARE(TestDb::Column(conn, "select jmeno from lide"), QStringList{"c"});
    }

    void statementErrors_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("way"); // "held row", "held row in a transaction", "unknown table"
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* way : {"held row", "held row in a transaction", "unknown table"})
                QTest::addRow("%s, %s", provider, way) << QString(provider) << QString(way);
    }
    void statementErrors() {
        QFETCH(QString, provider);
        QFETCH(QString, way);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer primary key, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        QVERIFY(setup.Exec("insert into t values (2, 0)"));
        const bool mysql = provider == "MySQL";
        Connection conn;
        QVERIFY(conn.Open(tmp.Connection()));
        // A save waits for a held row as long on both servers, then gives up.
        if (!mysql) QCOMPARE(TestDb::Value(conn, "show lock_timeout"), QString("50s"));
        QVERIFY(conn.Exec(mysql ? "set session innodb_lock_wait_timeout = 1" : "set lock_timeout = '1s'"));

        Connection other; // another copy of the program, in the middle of its save of film 1
        QVERIFY(other.Open(tmp.Connection()));
        QVERIFY(other.Begin());
        QVERIFY(other.Exec("update t set n=5 where id=1"));
        const bool transaction = way == "held row in a transaction";
        if (transaction) {
            QVERIFY(conn.Begin());
            QVERIFY(conn.Exec("update t set n=3 where id=2"));
        }
        const bool ran = way == "unknown table" ? conn.Exec("update chybi set n=1")
                                                : conn.Exec("update t set n=2 where id=1", {});
        QVERIFY(!ran);
        const QString error = conn.LastError();
        QVERIFY2(!error.contains("QMYSQL") && !error.contains("QPSQL"), qPrintable(error));
        if (way == "unknown table")
            QVERIFY2(error.contains("chybi"), qPrintable(error));
        else
            QCOMPARE(error, U("Záznam má právě rozpracovaný jiný uživatel nebo jiná otevřená kopie programu. "
                              "Zkuste to prosím znovu za chvíli."));
        QVERIFY(other.Rollback());
        QVERIFY2(conn.Exec("update t set n=4 where id=1"), qPrintable(conn.LastError()));
        if (transaction) QVERIFY2(conn.Commit(), qPrintable(conn.LastError()));
        QCOMPARE(TestDb::Column(setup, "select n from t order by id"),
                 (QStringList{"4", transaction ? "3" : "0"}));
    }

    // A server that cannot be reached fails the open within the connect time-out, with a Czech text naming
    // the server: a port that never answers waits out the time-out, a port that accepts nothing fails at
    // once.
    void unreachableServers_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("silent");
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            QTest::addRow("%s, port that never answers", provider) << QString(provider) << true;
            QTest::addRow("%s, port that accepts nothing", provider) << QString(provider) << false;
        }
    }
    void unreachableServers() {
        QFETCH(QString, provider);
        QFETCH(bool, silent);
        DeadPort dead(silent ? DeadPort::Silent : DeadPort::Closed);
        const int port = dead.Port();
        QVERIFY(port > 0);
        Connection conn;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!conn.Open(ConnectionParams{provider, "127.0.0.1", port, "film", "heslo", "filmy"}));
        const qint64 took = clock.elapsed();
        QVERIFY(!conn.IsOpen());
        const QString server = "127.0.0.1:" + QString::number(port);
        if (silent) {
            QCOMPARE(conn.LastError(), U("Server ") + server + U(" neodpověděl do 5 s."));
            QVERIFY2(took >= 4500 && took < 8000, qPrintable(QString::number(took)));
        } else {
            QVERIFY2(
                conn.LastError().startsWith(U("Server ") + server +
                                            U(" nepřijímá spojení: neběží, nebo čeká na jiném portu.\n")),
                qPrintable(conn.LastError()));
            QVERIFY2(took < 3000, qPrintable(QString::number(took)));
        }
    }

    // A server that stops answering while a statement runs fails it after the wait limit, with a Czech text
    // naming the server, whichever way the statement runs; once it answers again, the next statement
    // connects anew. The relay hangs for at most 30 s, so a statement without a limit comes back too late.
    void stalledServer_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("way");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* way : {"statement", "bound values", "select", "list rows", "transaction"})
                QTest::addRow("%s, %s", provider, way) << QString(provider) << QString(way);
    }
    void stalledServer() {
        QFETCH(QString, provider);
        QFETCH(QString, way);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit limit(3);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        const QString server = proxy.Server();

        if (way == "transaction") QVERIFY(conn.Begin());
        proxy.Pause(30000);
        QElapsedTimer clock;
        clock.start();
        bool ran = false;
        QString error;
        if (way == "statement") {
            ran = conn.Exec("update t set n=n+1");
        } else if (way == "bound values") {
            ran = conn.Exec("update t set n=? where id=?", {5, 1});
        } else if (way == "select") {
            conn.Select("select n from t", &ran);
        } else if (way == "list rows") {
            Table rows;
            ran = LoadTable(&conn, "select id, n from t", &rows, &error);
        } else if (way == "commit") {
            ran = conn.Commit();
        } else {
            ran = conn.Exec("update t set n=n+1");
        }
        const qint64 took = clock.elapsed();
        QVERIFY2(!ran, qPrintable(QString::number(took)));
        QVERIFY2(took >= 2500 && took < 20000, qPrintable(QString::number(took)));
        if (error.isEmpty()) error = conn.LastError();
        QVERIFY2(error.startsWith(U("Server ") + server + U(" neodpověděl do 3 s")), qPrintable(error));
        QVERIFY(conn.IsOpen());
        if (way == "transaction") {
            QVERIFY(!conn.Commit());
            QVERIFY(conn.Rollback());
        }

        // The rest of the action fails at once and says why, the next one connects again.
        clock.restart();
        QVERIFY(!conn.Exec("update t set n=10"));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(conn.LastError().startsWith(U("Server ") + server + U(" neodpověděl do 3 s")),
                 qPrintable(conn.LastError()));
        proxy.Resume();
        QTest::qWait(50);
        QVERIFY2(conn.Exec("update t set n=10"), qPrintable(conn.LastError()));
        // A commit whose wait was ended may still have been done: the relay hands on what it held before it
        // closes, as a network can.
        QCOMPARE(TestDb::Column(setup, way == "commit" ? "select n from t where id = 1" : "select n from t"),
                 QStringList{"10"});
    }

    // A server that does not answer: after about a second a window names it while the program's events go
    // on (a statement they would run on the waiting connection is refused), and its "Zrušit" gives the
    // connection up at once, in Czech. What a transaction did is not kept; the next action connects again.
    void cancelledWait_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("way");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* way : {"statement", "list rows", "transaction", "commit", "series"})
                QTest::addRow("%s, %s", provider, way) << QString(provider) << QString(way);
    }
    void cancelledWait() {
        QFETCH(QString, provider);
        QFETCH(QString, way);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        // Far above the time a cancelled wait may take, and short enough that a wait nobody can end fails
        // this test rather than the run.
        const ScopedWaitLimit limit(10);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        const QString server = proxy.Server();
        if (way == "transaction" || way == "commit") {
            QVERIFY(conn.Begin());
            QVERIFY(conn.Exec("insert into t values (2, 0)"));
        }

        // What a timer sees while the statement waits: it runs only while the program's events do.
        QElapsedTimer clock;
        qint64 shownAt = -1;
        QString shownText, refusal;
        bool refused = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (shownAt >= 0) return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->objectName() != QLatin1String(Ui::WaitWindowName)) continue;
                shownAt = clock.elapsed();
                if (auto* label = w->findChild<QLabel*>("Ltext")) shownText = label->text();
                refused = !conn.Exec("update t set n=7");
                refusal = conn.LastError();
            }
        });
        WaitPress press(500);
        proxy.Pause(30000);
        clock.start();
        look.start();
        bool ran = false;
        qsizetype failed = -1;
        QString error;
        if (way == "list rows") {
            Table rows;
            ran = LoadTable(&conn, "select id, n from t", &rows, &error);
        } else if (way == "commit") {
            ran = conn.Commit();
        } else if (way == "series") {
            // The window shows for the one statement that waits, not for a series as long as it goes on.
            ran = conn.ExecBytesSeries({"update t set n=n+1", "update t set n=n+1"}, {}, &failed);
        } else {
            ran = conn.Exec("update t set n=n+1");
        }
        const qint64 took = clock.elapsed();
        look.stop();
        proxy.Resume();
        if (error.isEmpty()) error = conn.LastError();

        QVERIFY2(!ran, qPrintable(QString::number(took)));
        if (way == "series") QCOMPARE(failed, 0);
        QCOMPARE(press.Pressed(), 1);
        QVERIFY2(shownAt >= 800 && shownAt < 3000, qPrintable(QString::number(shownAt)));
        QVERIFY2(shownText.contains(server), qPrintable(shownText));
        QVERIFY2(press.Ticks() >= 10, qPrintable(QString::number(press.Ticks())));
        QVERIFY(refused);
        QVERIFY2(refusal.contains(server), qPrintable(refusal));
        QVERIFY2(took < shownAt + 2500, qPrintable(QString::number(took)));
        if (way == "commit") {
            // Whether the commit reached the server cannot be known: the user is told so, not that it failed.
            QVERIFY2(error.startsWith(U("Čekání na odpověď serveru ") + server +
                                      U(" na zápis změny bylo zrušeno")),
                     qPrintable(error));
            QVERIFY2(error.contains(U("Nelze poznat, zda server změnu stihl uložit.")), qPrintable(error));
            QVERIFY(conn.CommitOutcomeUnknown());
            QVERIFY(!conn.InTransaction());
        } else {
            QVERIFY2(error.startsWith(U("Čekání na odpověď serveru ") + server + U(" bylo zrušeno")),
                     qPrintable(error));
        }
        QVERIFY2(error.contains(U("Při další akci se program k serveru připojí znovu")), qPrintable(error));
        QCOMPARE(error.contains(U("Rozpracovaná změna nebyla uložena.")), way == "transaction");
        if (way == "transaction") {
            QVERIFY(!conn.Commit());
            QVERIFY(conn.Rollback());
        }
        if (way == "statement") {
            // The next action connects again to a server that still says nothing: the same window shows
            // while the opening waits, and its "Zrušit" ends the opening at once too.
            proxy.Pause(30000);
            QTest::qWait(50);
            press.Reset();
            QVERIFY(!conn.Exec("update t set n=10"));
            proxy.Resume();
            QCOMPARE(press.Pressed(), 1);
            QVERIFY2(conn.LastError().startsWith(U("Čekání na odpověď serveru ") + server +
                                                 U(" bylo zrušeno, spojení s ním nebylo navázáno.")),
                     qPrintable(conn.LastError()));
        }

        QTest::qWait(50);
        QVERIFY2(conn.Exec("update t set n=10"), qPrintable(conn.LastError()));
        // A commit whose wait was ended may still have been done: the relay hands on what it held before it
        // closes, as a network can.
        QCOMPARE(TestDb::Column(setup, way == "commit" ? "select n from t where id = 1" : "select n from t"),
                 QStringList{"10"});
    }

    // A worker's connection stopped from another thread: the call it waits in ends at once (a statement
    // waiting for a row another session holds, an opening that a server never answers) as a wait given up,
    // every later call fails at once, and the session it had is ended on the server.
    void stoppedFromAnotherThread_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("way");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* way : {"statement", "opening"})
                QTest::addRow("%s, %s", provider, way) << QString(provider) << QString(way);
    }
    void stoppedFromAnotherThread() {
        QFETCH(QString, provider);
        QFETCH(QString, way);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer primary key, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        Connection holder;
        QVERIFY(holder.Open(tmp.Connection()));
        QVERIFY(holder.Begin());
        QVERIFY(holder.Exec("update t set n = 1 where id = 1"));
        DeadPort silent(DeadPort::Silent);
        ConnectionParams params = tmp.Connection();
        if (way == "opening") {
            params.server = "127.0.0.1";
            params.port = silent.Port();
        }
        const Connection::StopSwitch stop;
        std::atomic<bool> done{false};
        bool ran = true, after = true;
        QString error;
        Connection::Session session;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            Connection conn;
            conn.ObeyStop(stop);
            ran = conn.Open(params);
            if (ran) {
                session = conn.ServerSession();
                ran = conn.Exec("update t set n = 2 where id = 1");
            }
            error = conn.LastError();
            after = conn.Exec("update t set n = 3 where id = 1");
            done = true;
        }));
        worker->start();
        const QString waiting =
            provider == "MySQL"
                ? "select count(*) from information_schema.processlist where info like 'update t set n = 2%'"
                : "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and query like "
                  "'update t set n = 2%'";
        if (way == "opening")
            QTRY_COMPARE(silent.Clients(), 1);
        else
            QTRY_COMPARE(TestDb::Value(setup, waiting), QString("1"));
        stop.Stop();
        // Well below what either wait takes by itself: the connect time-out, the wait for a held row.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 3000);
        worker->wait();
        QVERIFY(!ran);
        QVERIFY2(error.startsWith(U("Čekání na odpověď serveru ")) && error.contains(U("bylo zrušeno")),
                 qPrintable(error));
        QVERIFY(!after);
        if (way == "statement") {
            QVERIFY(session.id > 0);
            const QString kept =
                provider == "MySQL"
                    ? "select count(*) from information_schema.processlist where id = " +
                          QString::number(session.id)
                    : "select count(*) from pg_stat_activity where pid = " + QString::number(session.id);
            QTRY_COMPARE(TestDb::Value(setup, kept), QString("0"));
        }
        QVERIFY(holder.Rollback());
        QCOMPARE(TestDb::Column(setup, "select n from t"), QStringList{"0"});
    }

    // A server that restarted: the statement that finds the connection gone fails in Czech, the next one
    // connects again. A transaction the restart cut stays failed to its end, and nothing of it is stored.
    void restartedServer_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void restartedServer() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        const QString lost =
            U("Spojení se serverem 127.0.0.1:") + QString::number(proxy.Port()) + U(" bylo přerušeno.");

        proxy.Restart();
        QVERIFY(!conn.Exec("update t set n=1"));
        QVERIFY2(conn.LastError().startsWith(lost), qPrintable(conn.LastError()));
        QTest::qWait(50);
        QVERIFY2(conn.Exec("update t set n=2"), qPrintable(conn.LastError()));
        QCOMPARE(TestDb::Column(setup, "select n from t"), QStringList{"2"});

        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("update t set n=3"));
        proxy.Restart();
        QVERIFY(!conn.Exec("update t set n=4"));
        QVERIFY(!conn.Exec("insert into t values (2, 5)"));
        QVERIFY2(conn.LastError().startsWith(lost), qPrintable(conn.LastError()));
        QVERIFY(!conn.Commit());
        conn.Rollback();
        QTest::qWait(50);
        QCOMPARE(TestDb::Column(conn, "select n from t"), QStringList{"2"});
    }

    // A read that finds the connection closed (the server restarted, or ended the session) connects again
    // and runs once more without a word, whichever way it reads. After a write of the same action, or
    // inside a transaction, it fails as any statement does: what was written may be gone with the
    // connection. So does a read whose answer was lost on its way back: it reached the server.
    void readAfterLoss_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("loss"); // "restart", "ended" by the server, or "answer lost"
        QTest::addColumn<QString>("way");  // "select" or "list rows"
        QTest::addColumn<QString>(
            "before"); // what the action did before the read: "", "write", "transaction"
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            for (const char* loss : {"restart", "ended", "answer lost"})
                for (const char* way : {"select", "list rows"})
                    QTest::addRow("%s, %s, %s", provider, loss, way)
                        << QString(provider) << QString(loss) << QString(way) << QString();
            for (const char* way : {"select", "list rows"})
                for (const char* before : {"write", "transaction"})
                    QTest::addRow("%s, %s after a %s", provider, way, before)
                        << QString(provider) << "restart" << QString(way) << QString(before);
        }
    }
    void readAfterLoss() {
        QFETCH(QString, provider);
        QFETCH(QString, loss);
        QFETCH(QString, way);
        QFETCH(QString, before);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 7)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        const bool mysql = provider == "MySQL";
        const QString session =
            TestDb::Value(conn, mysql ? "select connection_id()" : "select pg_backend_pid()");
        QTest::qWait(50); // a new action

        if (before == "write") QVERIFY(conn.Exec("update t set n=8 where id=1"));
        if (before == "transaction") QVERIFY(conn.Begin());
        if (loss == "restart") {
            proxy.Restart();
        } else if (loss == "answer lost") {
            proxy.LoseNextAnswer();
        } else {
            QVERIFY(setup.Exec((mysql ? "kill connection " : "select pg_terminate_backend(") + session +
                               (mysql ? "" : ")")));
            // Gone once the server lists it no more; the events of the action are not run meanwhile.
            const QString listed = mysql ? "select count(*) from information_schema.processlist where id="
                                         : "select count(*) from pg_stat_activity where pid=";
            for (int i = 0; i < 100 && TestDb::Count(setup, listed + session) > 0; ++i)
                QThread::msleep(50);
            QCOMPARE(TestDb::Count(setup, listed + session), 0);
            // The relay hands the end on to the program's end of the connection, which finds it closed then.
            pollfd closed{ServerRows::Socket(&conn), POLLRDHUP, 0};
            QVERIFY(closed.fd >= 0 && ::poll(&closed, 1, 10000) == 1);
        }
        bool ran = false;
        QString error, value;
        if (way == "select") {
            QSqlQuery q = conn.Select("select n from t", &ran);
            if (ran && q.next()) value = q.value(0).toString();
            error = conn.LastError();
        } else {
            Table rows;
            ran = LoadTable(&conn, "select n from t", &rows, &error);
            if (ran && rows.rows == 1) value = rows.columns[0].Value(0).toString();
        }
        if (before.isEmpty() && loss != "answer lost") {
            QVERIFY2(ran, qPrintable(error));
            QCOMPARE(value, QString("7"));
            // The rest of the action goes on as usual.
            QVERIFY2(conn.Exec("update t set n=9 where id=1"), qPrintable(conn.LastError()));
        } else {
            QVERIFY(!ran);
            QVERIFY2(error.startsWith(U("Spojení se serverem 127.0.0.1:") + QString::number(proxy.Port()) +
                                      U(" bylo přerušeno.")),
                     qPrintable(error));
            conn.Rollback();
            QTest::qWait(50);
            QVERIFY2(conn.Exec("update t set n=9 where id=1"), qPrintable(conn.LastError()));
        }
        QCOMPARE(TestDb::Column(setup, "select n from t"), QStringList{"9"});
    }

    // A commit whose answer never came may have been done by the server: the message says that nobody can
    // tell and how to find out, never that the change was not written.
    void commitAnswerLost_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("answer"); // "lost" on the way back, or the server stays "silent"
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* answer : {"lost", "silent"})
                QTest::addRow("%s, %s", provider, answer) << QString(provider) << QString(answer);
    }
    void commitAnswerLost() {
        QFETCH(QString, provider);
        QFETCH(QString, answer);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer, n integer)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit limit(3);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        const QString server = proxy.Server();

        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("insert into t values (1, 1)"));
        if (answer == "lost")
            proxy.LoseNextAnswer();
        else
            proxy.Cut();
        QVERIFY(!conn.Commit());
        const QString error = conn.LastError();
        QVERIFY2(error.startsWith(answer == "lost"
                                      ? U("Spojení se serverem ") + server +
                                            U(" bylo přerušeno během zápisu změny.")
                                      : U("Server ") + server + U(" neodpověděl do 3 s na zápis změny")),
                 qPrintable(error));
        QVERIFY2(error.contains(U("Nelze poznat, zda server změnu stihl uložit.")), qPrintable(error));
        for (const char* claim : {"nepodařilo", "nebyla uložena", "Unable to commit", "Could not commit"})
            QVERIFY2(!error.contains(U(claim)), qPrintable(error));
        // The rest of the action says the same.
        QVERIFY(!conn.Exec("update t set n=2"));
        QCOMPARE(conn.LastError(), error);
        conn.Rollback();
        // The server did write the change before its answer was lost, as the message allowed.
        if (answer == "lost") QCOMPARE(TestDb::Column(setup, "select n from t"), QStringList{"1"});
        QTest::qWait(50);
        QVERIFY2(conn.Exec("insert into t values (2, 2)"), qPrintable(conn.LastError()));
    }

    // A connection given up inside a transaction leaves its session on the server, holding the row it
    // changed, for as long as the server waits for a client that is gone. Connecting again ends that
    // session, so that a save of the same row after the outage goes through, on this connection and on
    // another.
    void givenUpSessionEnded_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void givenUpSessionEnded() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer primary key, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        QVERIFY(setup.Exec("insert into t values (2, 0)"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit limit(3);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));

        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("update t set n=1 where id=1"));
        proxy.Cut();
        QVERIFY(!conn.Exec("update t set n=1 where id=2"));
        conn.Rollback();
        QTest::qWait(50);

        // A save held up by the old session would fail at the wait limit.
        QVERIFY(conn.Begin());
        QVERIFY2(conn.Exec("update t set n=5 where id=1"), qPrintable(conn.LastError()));
        QVERIFY2(conn.Commit(), qPrintable(conn.LastError()));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        QVERIFY2(other.Exec("update t set n=6 where id=1"), qPrintable(other.LastError()));
        QCOMPARE(TestDb::Column(setup, "select n from t order by id"), (QStringList{"6", "0"}));
    }

    // Another copy of the program saves the row that a connection given up in its transaction holds: it goes
    // through within seconds, while the copy that gave up does nothing more. The server keeps that session
    // (the network between stalled, as the relay's cut does) until the program ends it from a connection of
    // its own, at once, whether the user ended the wait, the server did not answer in time, or the answer
    // was lost.
    void givenUpSessionLetsGoAtOnce_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("loss"); // "Zrušit", "time-out", "answer lost"
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* loss : {"Zrušit", "time-out", "answer lost"})
                QTest::addRow("%s, %s", provider, loss) << QString(provider) << QString::fromUtf8(loss);
    }
    void givenUpSessionLetsGoAtOnce() {
        QFETCH(QString, provider);
        QFETCH(QString, loss);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        QVERIFY(setup.Exec("create table t (id integer primary key, n integer)"));
        QVERIFY(setup.Exec("insert into t values (1, 0)"));
        QVERIFY(setup.Exec("insert into t values (2, 0)"));
        Connection other; // the other copy, with the program's own wait limit
        QVERIFY(other.Open(tmp.Connection()));
        const bool mysql = provider == "MySQL";
        QVERIFY(other.Exec(mysql ? "set session innodb_lock_wait_timeout = 15" : "set lock_timeout = '15s'"));
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit limit(loss == "time-out" ? 3 : 20);
        Connection conn;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("update t set n=1 where id=1"));

        {
            WaitPress press(loss == U("Zrušit") ? 300 : 60000);
            if (loss == "answer lost")
                proxy.LoseNextAnswer();
            else
                proxy.Cut();
            QVERIFY(!conn.Exec("update t set n=1 where id=2"));
            QCOMPARE(press.Pressed(), loss == U("Zrušit") ? 1 : 0);
        }

        QElapsedTimer clock;
        clock.start();
        QVERIFY2(other.Exec("update t set n=6 where id=1"), qPrintable(other.LastError()));
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(TestDb::Column(setup, "select n from t order by id"), (QStringList{"6", "0"}));
        conn.Rollback();
    }

    // Every connection to a MySQL catalogue passes its gate as it opens: while another program's restore
    // holds the catalogue it waits (its window says why, and "Zrušit" gives the open up; a worker waits
    // without one), and a restore whose program is gone is put back before anything reads the catalogue.
    void openWaitsForARestoreAndFinishesItsRemains_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"window", "Zrušit", "worker"})
            QTest::newRow(way) << QString::fromUtf8(way);
    }
    void openWaitsForARestoreAndFinishesItsRemains() {
        QFETCH(QString, way);
        TAVRINO_OPEN_DB(tmp, restorer, "MySQL");
        QVERIFY(restorer.Exec("create table t (id integer primary key)"));
        QVERIFY(restorer.Exec("insert into t values (1)"));
        Connection look; // opened before the restore begins, reads beside it
        QVERIFY(look.Open(tmp.Connection()));
        // A restore under way: it holds the claim and writes into a shadow of the table.
        bool taken = false;
        QString error;
        QVERIFY2(TablesAside::TakeClaim(restorer, 0, &taken, &error) && taken, qPrintable(error));
        QHash<QString, QString> into;
        bool changed = false;
        QVERIFY2(TablesAside::Prepare(restorer, {"t"}, {}, &into, &changed, &error), qPrintable(error));
        const QString shadowThere = QStringLiteral("select count(*) from information_schema.tables where "
                                                   "table_schema = database() and table_name = '%1'")
                                        .arg(into.value("t"));
        // A program of the restore that ends lets the claim go with its session.
        const auto restorerGone = [&restorer] { restorer.Close(); };

        Connection conn;
        bool opened = false;
        QString shownText;
        if (way == "worker") {
            QString notice;
            std::unique_ptr<QThread> worker(QThread::create([&] {
                Connection own;
                opened = own.Open(tmp.Connection());
                notice = own.TakeGateNotice();
            }));
            worker->start();
            QTRY_COMPARE(TestDb::Column(look,
                                        "select count(*) from information_schema.processlist where db = "
                                        "database() and info like 'select get_lock(%'"),
                         QStringList{"1"});
            QVERIFY(worker->isRunning());
            restorerGone();
            QVERIFY(worker->wait(60000));
            QVERIFY(opened);
            QCOMPARE(notice, TablesAside::PutBackOnOpenText());
        } else if (way == U("Zrušit")) {
            WaitPress press(300);
            QVERIFY(!conn.Open(tmp.Connection()));
            QCOMPARE(press.Pressed(), 1);
            QCOMPARE(press.Texts(), QStringList{TablesAside::GateWaitText()});
            QCOMPARE(conn.LastError(), TablesAside::GateGivenUpText());
            // Given up, it changed nothing: the restore goes on as it was.
            QCOMPARE(TestDb::Column(look, shadowThere), QStringList{"1"});
            QCOMPARE(TestDb::Column(look, "select count(*) from t"), QStringList{"1"});
            restorerGone();
            QVERIFY2(conn.Open(tmp.Connection()), qPrintable(conn.LastError()));
            QCOMPARE(conn.TakeGateNotice(), TablesAside::PutBackOnOpenText());
            opened = true;
        } else {
            QTimer watch;
            watch.setInterval(10);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!restorer.IsOpen() || !w->isVisible() ||
                        w->objectName() != QLatin1String(Ui::WaitWindowName))
                        continue;
                    if (auto* label = w->findChild<QLabel*>("Ltext")) shownText = label->text();
                    restorerGone();
                }
            });
            watch.start();
            opened = conn.Open(tmp.Connection());
            watch.stop();
            QVERIFY2(opened, qPrintable(conn.LastError()));
            QCOMPARE(shownText, TablesAside::GateWaitText());
            // Told once.
            QCOMPARE(conn.TakeGateNotice(), TablesAside::PutBackOnOpenText());
            QCOMPARE(conn.TakeGateNotice(), QString());
        }
        QVERIFY(opened);
        QCOMPARE(TestDb::Column(look, "select id from t"), QStringList{"1"});
        QCOMPARE(TestDb::Column(look, "select count(*) from information_schema.tables where table_schema = "
                                      "database() and table_name like '\\_%'"),
                 QStringList{"0"});
    }

    // The claim is the catalogue's as the server names it: on a server that folds the case of names, a
    // restore that opened the catalogue as "T…" and a user who opens it as "t…" meet at one claim; on
    // PostgreSQL the restore's claim holds the other user's open at the gate with the same words, and its
    // "Zrušit" gives the open up. A second restore is refused; once the restore's program is gone, the
    // catalogue opens.
    void claimIsTheCataloguesAsTheServerNamesIt_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << QStringLiteral("MySQL");
        QTest::newRow("MySQL, names folded") << QString::fromLatin1(TestEnv::kFoldedMySQL);
        QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
    }
    void claimIsTheCataloguesAsTheServerNamesIt() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        ConnectionParams typedOneWay = tmp.Connection();
        ConnectionParams typedOtherWay = tmp.Connection();
        if (provider == QLatin1String(TestEnv::kFoldedMySQL))
            typedOneWay.database = typedOneWay.database.toUpper();
        Connection restorer;
        QVERIFY2(restorer.Open(typedOneWay), qPrintable(restorer.LastError()));
        Connection look; // opened before the restore began
        QVERIFY2(look.Open(typedOtherWay), qPrintable(look.LastError()));
        bool taken = false;
        QString error;
        QVERIFY2(TablesAside::TakeClaim(restorer, 0, &taken, &error) && taken, qPrintable(error));

        bool claimed = false;
        QVERIFY2(TablesAside::ClaimedByOther(look, &claimed, &error), qPrintable(error));
        QVERIFY(claimed);
        QVERIFY2(TablesAside::TakeClaim(look, 0, &taken, &error), qPrintable(error));
        QVERIFY(!taken);
        {
            Connection conn;
            WaitPress press(300);
            QVERIFY(!conn.Open(typedOtherWay));
            QCOMPARE(press.Pressed(), 1);
            QCOMPARE(press.Texts(), QStringList{TablesAside::GateWaitText()});
            QCOMPARE(conn.LastError(), TablesAside::GateGivenUpText());
        }
        restorer.Close();
        Connection conn;
        QVERIFY2(conn.Open(typedOtherWay), qPrintable(conn.LastError()));
        QCOMPARE(conn.TakeGateNotice(), QString());
        QVERIFY2(TablesAside::TakeClaim(look, 0, &taken, &error), qPrintable(error));
        QVERIFY(taken);
        TablesAside::LetClaimGo(look);
    }
};

TAVRINO_TEST(ConnectionTest)
#include "ConnectionTest.moc"
