#include "db/RowCheck.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QTest>
#include <limits>

// The stored row as a save reads it again inside its transaction.
class RowCheckTest : public QObject {
    Q_OBJECT
private slots:
    // A save's locked read of a row another copy of the program holds in its transaction waits once, for as
    // long as the server lets it, and then says in Czech who holds the row; it is not sent again. Once the
    // other copy lets go, the same read takes the row.
    void lockedReadOfHeldRow_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void lockedReadOfHeldRow() {
        QFETCH(QString, provider);
        // Film 1's row holds single-precision numbers, which MariaDB's rows are read apart for.
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        // Long enough for the wait window to show during each wait.
        QVERIFY(conn.Exec(provider == "MySQL" ? "set session innodb_lock_wait_timeout = 3"
                                              : "set lock_timeout = '3s'"));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        QVERIFY(other.Begin());
        QVERIFY(other.Exec("update film set nazev='Kolja' where id=1"));

        QVERIFY(conn.Begin());
        bool ok = true;
        QVariantMap row;
        int windows = 0;
        {
            const WaitPress seen(std::numeric_limits<int>::max());
            row = RowCheck::Read(conn, "film", "1", &ok, true);
            windows = seen.Shown();
        }
        QVERIFY(!ok);
        QVERIFY(row.isEmpty());
        QCOMPARE(windows, 1);
        QCOMPARE(
            conn.LastError(),
            QString::fromUtf8("Záznam má právě rozpracovaný jiný uživatel nebo jiná otevřená kopie programu. "
                              "Zkuste to prosím znovu za chvíli."));

        QVERIFY(other.Rollback());
        row = RowCheck::Read(conn, "film", "1", &ok, true);
        QVERIFY2(ok, qPrintable(conn.LastError()));
        QCOMPARE(row.value("nazev").toString(), QString("Kolja"));
        QVERIFY(conn.Rollback());
    }
};

TAVRINO_TEST(RowCheckTest)
#include "RowCheckTest.moc"
