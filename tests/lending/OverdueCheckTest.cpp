/*
 * Checks the search for overdue loans in two ways: called directly through FindOverdueLoans, and
 * run in the background by OverdueCheck, which reports through its found signal. MakeLoans fills a
 * fresh temporary database with loans dated back from a given day, and the search is then asked
 * about that day. The background tests attach to found before Start and call WaitFor before they
 * look at the end state.
 */
#include "lending/OverdueCheck.h"
#include "platform/db/Connection.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Loans of one contact: (medium, reserve, lent on), one film per medium.
bool MakeLoans(Connection& c, const QDate& today, const QList<std::tuple<int, int, int>>& loans) {
    const QStringList ddl = {
        "create table medium (id integer, nazev varchar(100))",
        "create table film (id integer, medium_id integer, cislo integer, nazev varchar(100), original_nazev "
        "varchar(100))",
        "create table zakaznik (id integer, jmeno varchar(50), prijmeni varchar(50))",
        "create table z_item (id integer, medium_id integer, zakaznik_id integer, reserve integer, pujcovne "
        "float, datum_pujcky DATE, cas_pujcky TIMESTAMP)",
        "insert into zakaznik values (1, 'Jan', 'Novák')"};
    for (const QString& s : ddl)
        if (!c.Exec(s)) return false;
    int id = 0;
    for (auto [medium, reserve, daysAgo] : loans) {
        ++id;
        const QString lent = today.addDays(-daysAgo).toString("yyyy-MM-dd");
        // For {1, 0, 7} the values are loan 1, medium 1, contact 1, reserve 0, pujcovne 0 and the
        // day a week before today. %4 occurs twice, so the date and the timestamp agree.
        if (!c.Exec(QStringLiteral("insert into medium values (%1, 'M%1')").arg(medium)) ||
            !c.Exec(QStringLiteral("insert into film values (%1, %1, %1, 'F%1', 'O%1')").arg(medium)) ||
            !c.Exec(QStringLiteral("insert into z_item values (%1, %2, 1, %3, 0, '%4', '%4 10:00:00')")
                        .arg(id)
                        .arg(medium)
                        .arg(reserve)
                        .arg(lent)))
            return false;
    }
    return true;
}
} // namespace

class OverdueCheckTest : public QObject {
    Q_OBJECT
private slots:
    void overdueRule_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("reserve");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("overdue");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            // The limit of 7 days is inclusive: lent 7 days ago is overdue, 6 days ago is not. A
            // row with reserve 1 is passed over even at 30 days.
            QTest::addRow("%s lent 7 days ago", p) << p << 0 << 7 << true;
            QTest::addRow("%s lent 6 days ago", p) << p << 0 << 6 << false;
            QTest::addRow("%s old reservation", p) << p << 1 << 30 << false;
        }
    }
    void overdueRule() {
        QFETCH(QString, provider);
        QFETCH(int, reserve);
        QFETCH(int, daysAgo);
        QFETCH(bool, overdue);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        // A fixed day keeps the result independent of the clock, since the search takes today as a
        // parameter.
        const QDate today(2026, 12, 13);
        Connection c;
        QVERIFY(c.Open(db.Connection(), true));
        QVERIFY2(MakeLoans(c, today, {{1, reserve, daysAgo}}), qPrintable(c.LastError()));
        QString error;
        // False alone could also mean that the search failed, so the empty error is checked next
        // to tell the two apart.
        QCOMPARE(FindOverdueLoans(db.Connection(), today, 7, &error), overdue);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The worker reaches the database through a connection of its own: the owner's connection may even be
    // closed, and the result arrives on the owner's thread.
    void workerHandsOverOnItsOwnConnection() {
        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        const QDate today = QDate::currentDate();
        Connection window;
        QVERIFY(window.Open(db.Connection(), true));
        QVERIFY(MakeLoans(window, today, {{1, 0, 10}}));
        window.Close();

        OverdueCheck check;
        // Attached before Start, or a fast worker could report before anyone listens.
        QSignalSpy found(&check, &OverdueCheck::found);
        Qt::HANDLE foundOn = nullptr;
        connect(&check, &OverdueCheck::found, this, [&] { foundOn = QThread::currentThreadId(); });
        QVERIFY(check.Start(db.Connection(), today, 7));
        // wait runs the event loop, which the handover to this thread depends on, for at most ten
        // seconds.
        QVERIFY(found.wait(10000));
        QCOMPARE(foundOn, QThread::currentThreadId());
        // found can arrive while the worker is still ending, so AllFinished is asked only after
        // WaitFor, and ClearFinished comes last.
        check.WaitFor();
        QVERIFY(check.AllFinished());
        check.ClearFinished();
    }

    void terminatedRunReportsNothing() {
        TestEnv::TempDatabase db("SQLite");
        TAVRINO_REQUIRE_DB(db);
        Connection c;
        QVERIFY(c.Open(db.Connection(), true));
        // A loan of 10 days is reported in a normal run, as in the test above, so the silence here
        // comes from Terminate.
        QVERIFY(MakeLoans(c, QDate::currentDate(), {{1, 0, 10}}));
        OverdueCheck check;
        QSignalSpy found(&check, &OverdueCheck::found);
        QVERIFY(check.Start(db.Connection(), QDate::currentDate(), 7));
        check.Terminate();
        check.WaitFor();
        // Lets the event loop run briefly, so a signal still queued from the worker would be
        // delivered and counted.
        QTest::qWait(50);
        QCOMPARE(found.count(), 0);
    }
};

TAVRINO_TEST(OverdueCheckTest)
#include "OverdueCheckTest.moc"
