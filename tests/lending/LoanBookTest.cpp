/*
 * Checks LoanBook against real databases: lending, returning, reserving, cancelling and deleting
 * contacts, with the refusals and failures of each. Most tests make a fresh catalogue per data
 * row, take a text snapshot with State, call LoanBook and then either query the changed columns or
 * compare a new snapshot with the old one. The snapshot has to be taken after the preparing
 * statements and before the call under test. The clock is fixed for every test, so the written
 * dates and times can be compared as exact texts.
 */
#include "lending/LoanBook.h"
#include "LendingFixture.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>

using TestDb::Count;
using TestDb::Value;

namespace {
// Hour, minute and second all have one digit, so a time written without zero-padding would show as
// 9:5:7 instead of 09:05:07.
const QDateTime kLent(QDate(2026, 12, 13), QTime(9, 5, 7));
// Differs from kLent in both date and time, so a history row that mixed up the loan's moment with
// the return's would be noticed.
const QDateTime kReturned(QDate(2026, 12, 20), QTime(18, 0, 1));

// Everything a loan operation may change, as one comparable text.
QString State(Connection& c) {
    QStringList s;
    // The ids are those the fixture creates: media 1 to 3, films 1 to 4, contacts 1 to 3. A row
    // added to the fixture stays out of the comparison until these bounds grow. An untouched
    // medium 3 with two pieces gives "m3 ks=2 pujceno=0 reserve=0".
    for (int m = 1; m <= 3; ++m)
        s << QStringLiteral("m%1 ks=%2 pujceno=%3 reserve=%4")
                 .arg(m)
                 .arg(Value(c, QStringLiteral("select ks from medium where id=%1").arg(m)),
                      Value(c, QStringLiteral("select pujceno from medium where id=%1").arg(m)),
                      Value(c, QStringLiteral("select reserve from medium where id=%1").arg(m)));
    for (int f = 1; f <= 4; ++f)
        s << QStringLiteral("f%1 %2/%3")
                 .arg(f)
                 .arg(Value(c, QStringLiteral("select stat from film where id=%1").arg(f)),
                      Value(c, QStringLiteral("select cstat from film where id=%1").arg(f)));
    for (int z = 1; z <= 3; ++z)
        s << QStringLiteral("z%1 %2/%3")
                 .arg(z)
                 .arg(Value(c, QStringLiteral("select stat from zakaznik where id=%1").arg(z)),
                      Value(c, QStringLiteral("select cstat from zakaznik where id=%1").arg(z)));
    // Items and history enter by their number of rows only; the tests query the columns themselves
    // where the contents matter.
    s << QStringLiteral("items=%1 history=%2")
             .arg(Count(c, QStringLiteral("select count(*) from z_item")))
             .arg(Count(c, QStringLiteral("select count(*) from z_historie")));
    return s.join(QLatin1Char('\n'));
}

// A temporary database with one open connection. Members are destroyed in reverse order, so conn,
// declared after db, goes before the database it is open on.
struct Db {
    TestEnv::TempDatabase db;
    Connection conn;
    QString error;
    explicit Db(const QString& provider) : db(provider) {}
    bool Make(int pieces) {
        return conn.Open(db.Connection(), true) && LendingFixture::Make(conn, pieces, &error);
    }
};

// Finds an item by its kind, 0 for a loan and 1 for a reservation. The query sets no order, so the
// callers use it while a single item of that kind exists.
QString ItemId(Connection& c, int reserve) {
    return Value(c, QStringLiteral("select id from z_item where reserve=%1").arg(reserve));
}

// Crosses three providers, three media and two piece counts into 18 rows. The films column is the
// number of films expected on the medium, and has to match the fixture. Two pieces allow two loans
// and a refused third; none gives the refusal at once.
void AddMediaRows() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("medium");
    QTest::addColumn<int>("films");
    QTest::addColumn<int>("pieces");
    for (const char* p : {"SQLite", "MySQL", "PostgreSQL"})
        for (auto [medium, films] : {std::pair{1, 0}, {2, 1}, {3, 3}})
            for (int pieces : {0, 2})
                QTest::addRow("%s %d films ks %d", p, films, pieces) << p << medium << films << pieces;
}
} // namespace

class LoanBookTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, so a test that moves the clock to
    // kReturned does not pass that moment on to the next row.
    void init() { Clock::SetFixed(kLent); }
    void cleanup() { Clock::Reset(); }

    // Imported rows may hold no counters at all: a loan counts them from zero.
    void lendCountsFromEmptyCounters_data() { TestEnv::AddProviderRows(); }
    void lendCountsFromEmptyCounters() {
        QFETCH(QString, provider);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(2), qPrintable(d.error));
        Connection& c = d.conn;
        // In SQL null + 1 is null, so a plain increment would leave these counters empty. The loan
        // has to treat null as 0 to reach 1.
        QVERIFY(c.Exec("update film set stat=null, cstat=null"));
        QVERIFY(c.Exec("update zakaznik set stat=null, cstat=null"));
        LoanBook book(c);
        QVERIFY2(book.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 1.0f, {}) == LoanBook::Lent,
                 qPrintable(book.LastError()));
        // Medium 3 holds films 2, 3 and 4, and all three must go from empty to 1/1.
        QCOMPARE(Count(c, "select count(*) from film where medium_id=3 and stat=1 and cstat=1"), 3);
        QCOMPARE(Value(c, "select stat from zakaznik where id=1") + "/" +
                     Value(c, "select cstat from zakaznik where id=1"),
                 QString("1/1"));
    }

    // A loan takes a piece and counts on the contact and on every film of the medium; its return gives the
    // piece back and writes the history with the loan's own moment and price; a second return changes
    // nothing. A medium without a piece is refused and nothing is written.
    void lendAndReturn_data() { AddMediaRows(); }
    // Follows one medium through two loans, a refused third, one return and a repeated return.
    // With two pieces ks goes 2, 1, 0, stays 0 at the refusal, and ends at 1. Later checks build
    // on the rows left by earlier ones, so the order of the steps matters.
    void lendAndReturn() {
        QFETCH(QString, provider);
        QFETCH(int, medium);
        QFETCH(int, films);
        QFETCH(int, pieces);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(pieces), qPrintable(d.error));
        Connection& c = d.conn;
        LoanBook book(c);
        const QString id = QString::number(medium);
        const QString before = State(c);
        int asked = 0;
        // Counts the questions and answers yes, so a question asked without need would not stop
        // the loan but would show in asked.
        const auto ask = [&asked] { return ++asked, true; };

        const LoanBook::LendResult lent = book.LendMedium(id, QStringLiteral("1"), 12.5f, ask);
        QCOMPARE(asked, 0); // a reliable contact is not asked
        if (pieces == 0) {
            QCOMPARE(lent, LoanBook::NoPiece);
            QCOMPARE(State(c), before);
            // No item was written, so item 1 does not exist. Returning it must give Nothing and
            // must not raise ks from 0 to 1.
            QCOMPARE(book.ReturnMedium(QStringLiteral("1"), id, QStringLiteral("1"), kLent.date(),
                                       kLent.time(), 12.5f),
                     LoanBook::Outcome::Nothing);
            QCOMPARE(State(c), before);
            return;
        }
        QVERIFY2(lent == LoanBook::Lent, qPrintable(book.LastError()));
        QCOMPARE(Value(c, "select ks from medium where id=" + id).toInt(), pieces - 1);
        QCOMPARE(Value(c, "select pujceno from medium where id=" + id).toInt(), 1);
        QCOMPARE(Value(c, "select reserve from medium where id=" + id).toInt(), 0);
        // The two film counts work together: this one shows that the medium's films stand at 1/1,
        // the next that no other film was touched. For medium 1, which has no film, both are 0.
        QCOMPARE(Count(c, "select count(*) from film where medium_id=" + id + " and stat=1 and cstat=1"),
                 films);
        QCOMPARE(Count(c, "select count(*) from film where stat<>0 or cstat<>0"), films);
        QCOMPARE(Value(c, "select stat from zakaznik where id=1").toInt(), 1);
        QCOMPARE(Value(c, "select cstat from zakaznik where id=1").toInt(), 1);
        QCOMPARE(
            Count(c, "select count(*) from z_item where reserve=0 and zakaznik_id=1 and medium_id=" + id), 1);
        // The moment is written zero-padded, start and end alike; the price with two decimals.
        const QString loanId = ItemId(c, 0);
        // An open loan has no end yet, and its end columns hold the same moment as its start.
        for (const char* col : {"datum_pujcky", "datum_konce"})
            QCOMPARE(Value(c, QStringLiteral("select %1 from z_item").arg(QLatin1String(col))).left(10),
                     QStringLiteral("2026-12-13"));
        for (const char* col : {"cas_pujcky", "cas_konce"})
            QCOMPARE(Value(c, QStringLiteral("select %1 from z_item").arg(QLatin1String(col))).left(8),
                     QStringLiteral("09:05:07"));
        // Compared as a number, so the text form each provider gives the price does not matter.
        // 12.5 is exact in binary, so passing it as a float loses nothing.
        QCOMPARE(Value(c, "select pujcovne from z_item").toDouble(), 12.5);

        // A second loan while one piece is left; then none is left.
        QCOMPARE(book.LendMedium(id, QStringLiteral("1"), 12.5f, ask), LoanBook::Lent);
        // Taken with both pieces out, so the refused third loan is shown to add no item and to
        // raise no counter.
        const QString afterTwo = State(c);
        QCOMPARE(book.LendMedium(id, QStringLiteral("1"), 12.5f, ask), LoanBook::NoPiece);
        QCOMPARE(State(c), afterTwo);

        // The clock moves only now, after both loans. The history must therefore take v_datum and
        // v_cas from the return and datum and cas from the loan.
        Clock::SetFixed(kReturned);
        QCOMPARE(book.ReturnMedium(loanId, id, QStringLiteral("1"), kLent.date(), kLent.time(), 12.5f),
                 LoanBook::Outcome::Done);
        QCOMPARE(Value(c, "select ks from medium where id=" + id).toInt(), 1);
        // The flag follows the last change, although the other loan stays open.
        QCOMPARE(Value(c, "select pujceno from medium where id=" + id).toInt(), 0);
        QCOMPARE(Count(c, "select count(*) from z_item where id=" + loanId), 0);
        // The item left is the second loan: a return closes the one item it names, not every loan
        // of the same contact and medium.
        QCOMPARE(Count(c, "select count(*) from z_item"), 1);
        QCOMPARE(Count(c, "select count(*) from z_historie where zakaznik_id=1 and medium_id=" + id), 1);
        QCOMPARE(Value(c, "select datum from z_historie").left(10), QStringLiteral("2026-12-13"));
        QCOMPARE(Value(c, "select cas from z_historie").left(8), QStringLiteral("09:05:07"));
        QCOMPARE(Value(c, "select v_datum from z_historie").left(10), QStringLiteral("2026-12-20"));
        QCOMPARE(Value(c, "select v_cas from z_historie").left(8), QStringLiteral("18:00:01"));
        QCOMPARE(Value(c, "select pujcovne from z_historie").toDouble(), 12.5);
        // Returns change no counter.
        QCOMPARE(Value(c, "select cstat from zakaznik where id=1").toInt(), 2);

        // Returning the same loan again (a stale list, a double click) changes nothing.
        const QString afterReturn = State(c);
        // The item is already gone, so ks must stay 1. Adding a piece without checking that an
        // item was removed would make it 2.
        QCOMPARE(book.ReturnMedium(loanId, id, QStringLiteral("1"), kLent.date(), kLent.time(), 12.5f),
                 LoanBook::Outcome::Nothing);
        QCOMPARE(State(c), afterReturn);
    }

    // A reservation leaves the pieces and counters alone, also on a medium without a piece; it is closed
    // only by a cancellation, and only once. A return never closes a reservation, a cancellation never a
    // loan.
    void reserveAndCancel_data() { AddMediaRows(); }
    // Reserves a medium, tries to close the reservation as a loan, cancels it twice, and then
    // tries the reverse, cancelling a loan. Each refused step is framed by two snapshots.
    void reserveAndCancel() {
        QFETCH(QString, provider);
        QFETCH(int, medium);
        QFETCH(int, pieces);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(pieces), qPrintable(d.error));
        Connection& c = d.conn;
        LoanBook book(c);
        const QString id = QString::number(medium);
        // Contact 2 has ok 0. Unlike LendMedium, ReserveMedium takes no question to ask, so the
        // reservation goes through without one.
        QCOMPARE(book.ReserveMedium(id, QStringLiteral("2"), 12.5f), LoanBook::Outcome::Done);
        QCOMPARE(Value(c, "select reserve from medium where id=" + id).toInt(), 1);
        QCOMPARE(Value(c, "select ks from medium where id=" + id).toInt(), pieces);
        QCOMPARE(Value(c, "select pujceno from medium where id=" + id).toInt(), 0);
        QCOMPARE(
            Count(c, "select count(*) from z_item where reserve=1 and zakaznik_id=2 and medium_id=" + id), 1);
        QCOMPARE(Value(c, "select cas_pujcky from z_item").left(8), QStringLiteral("09:05:07"));
        QCOMPARE(Count(c, "select count(*) from film where stat<>0 or cstat<>0"), 0);
        QCOMPARE(Value(c, "select cstat from zakaznik where id=2").toInt(), 0);
        const QString reservationId = ItemId(c, 1);

        const QString reserved = State(c);
        // The id, medium and contact all fit the item; only its kind is wrong. The result is
        // Nothing, not Failed, as no matching loan was found.
        QCOMPARE(book.ReturnMedium(reservationId, id, QStringLiteral("2"), kLent.date(), kLent.time(), 12.5f),
                 LoanBook::Outcome::Nothing);
        QCOMPARE(State(c), reserved);

        QCOMPARE(book.CancelReservation(reservationId, id), LoanBook::Outcome::Done);
        QCOMPARE(Value(c, "select reserve from medium where id=" + id).toInt(), 0);
        QCOMPARE(Count(c, "select count(*) from z_item"), 0);
        // A cancelled reservation leaves no trace in the history, unlike a returned loan.
        QCOMPARE(Count(c, "select count(*) from z_historie"), 0);
        const QString cancelled = State(c);
        QCOMPARE(book.CancelReservation(reservationId, id), LoanBook::Outcome::Nothing);
        QCOMPARE(State(c), cancelled);

        // Without a piece no loan can be made, so the reverse check runs only for the rows with
        // two pieces.
        if (pieces > 0) {
            QCOMPARE(book.LendMedium(id, QStringLiteral("1"), 1.0f, {}), LoanBook::Lent);
            const QString lent = State(c);
            QCOMPARE(book.CancelReservation(ItemId(c, 0), id), LoanBook::Outcome::Nothing);
            QCOMPARE(State(c), lent);
        }
        // A medium that does not exist is neither reserved nor lent.
        const QString now = State(c);
        // The two calls report a missing medium differently: reserving gives Nothing, while
        // lending gives NoPiece, the same result as for a medium whose pieces are all out.
        QCOMPARE(book.ReserveMedium(QStringLiteral("99"), QStringLiteral("1"), 1.0f),
                 LoanBook::Outcome::Nothing);
        QCOMPARE(book.LendMedium(QStringLiteral("99"), QStringLiteral("1"), 1.0f, {}), LoanBook::NoPiece);
        QCOMPARE(State(c), now);
    }

    // The reliability question: asked once for ok 0 and for an empty ok, not for ok 1 or a contact without a
    // row (which is then not lent to); declining writes nothing.
    void reliability_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("asked");
        // The expected result travels as an int, so the enum needs no registration with Qt's meta
        // types to be a data column.
        QTest::addColumn<int>("result");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s unreliable declines", p) << p << "2" << false << 1 << int(LoanBook::Declined);
            QTest::addRow("%s unreliable goes on", p) << p << "2" << true << 1 << int(LoanBook::Lent);
            QTest::addRow("%s empty ok declines", p) << p << "3" << false << 1 << int(LoanBook::Declined);
            // The prepared answer is no, so a reliable contact who was asked by mistake would end
            // as Declined instead of Lent.
            QTest::addRow("%s reliable", p) << p << "1" << false << 0 << int(LoanBook::Lent);
            // No contact has id 77. Here too the answer no would give Declined if the question
            // were asked, so LendFailed with 0 questions shows that the missing row was noticed
            // without asking.
            QTest::addRow("%s no such contact", p) << p << "77" << false << 0 << int(LoanBook::LendFailed);
        }
    }
    void reliability() {
        QFETCH(QString, provider);
        QFETCH(QString, contact);
        QFETCH(bool, answer);
        QFETCH(int, asked);
        QFETCH(int, result);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(2), qPrintable(d.error));
        LoanBook book(d.conn);
        const QString before = State(d.conn);
        int questions = 0;
        QCOMPARE(int(book.LendMedium(QStringLiteral("3"), contact, 1.0f,
                                     [&] {
                                         ++questions;
                                         return answer;
                                     })),
                 result);
        QCOMPARE(questions, asked);
        // Declined and LendFailed must both leave the pieces, counters and items untouched.
        if (result != LoanBook::Lent) QCOMPARE(State(d.conn), before);
        // A medium without a piece is refused before anyone is asked.
        Db none(provider);
        QVERIFY2(none.Make(0), qPrintable(none.error));
        LoanBook empty(none.conn);
        questions = 0;
        QCOMPARE(empty.LendMedium(QStringLiteral("3"), contact, 1.0f, [&] { return ++questions, true; }),
                 LoanBook::NoPiece);
        QCOMPARE(questions, 0);
    }

    // A statement that fails in the middle leaves everything as it was, and says so.
    void failureRollsBack_data() { TestEnv::AddProviderRows(); }
    // Makes a chosen statement fail by renaming the table it needs, so the statements before it
    // have already run and must be undone. Each table gets its name back before State is called,
    // because State reads all of these tables.
    void failureRollsBack() {
        QFETCH(QString, provider);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(2), qPrintable(d.error));
        Connection& c = d.conn;
        LoanBook book(c);
        QCOMPARE(book.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 12.5f, {}), LoanBook::Lent);
        const QString loanId = ItemId(c, 0);
        QCOMPARE(book.ReserveMedium(QStringLiteral("3"), QStringLiteral("2"), 12.5f),
                 LoanBook::Outcome::Done);
        // Taken with one loan and one reservation open on medium 3, so ks is 1 and items=2. All
        // three failures below must come back to exactly this text.
        const QString before = State(c);

        // The history insert, the last statement of a return, fails.
        QVERIFY2(c.Exec("alter table z_historie rename to z_historie_off"), qPrintable(c.LastError()));
        QCOMPARE(book.ReturnMedium(loanId, QStringLiteral("3"), QStringLiteral("1"), kLent.date(),
                                   kLent.time(), 12.5f),
                 LoanBook::Outcome::Failed);
        QVERIFY(!book.LastError().isEmpty());
        // A transaction left open would also take in the rename that follows and the reads of
        // State, which could then show changes that were never committed.
        QVERIFY(!c.InTransaction());
        QVERIFY2(c.Exec("alter table z_historie_off rename to z_historie"), qPrintable(c.LastError()));
        QCOMPARE(State(c), before);

        // The film counters, the last statement of a loan, fail.
        QVERIFY2(c.Exec("alter table film rename to film_off"), qPrintable(c.LastError()));
        // One of the two pieces is still in, so this loan passes the check for a piece and gets as
        // far as the film counters.
        QCOMPARE(book.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 12.5f, {}), LoanBook::LendFailed);
        QVERIFY(!book.LastError().isEmpty());
        QVERIFY2(c.Exec("alter table film_off rename to film"), qPrintable(c.LastError()));
        QCOMPARE(State(c), before);

        // The medium flag, the last statement of a cancellation, fails.
        QVERIFY2(c.Exec("alter table medium rename to medium_off"), qPrintable(c.LastError()));
        // The reservation's id is read from z_item, which keeps its name, so only the cancellation
        // itself meets the missing table.
        QCOMPARE(book.CancelReservation(ItemId(c, 1), QStringLiteral("3")), LoanBook::Outcome::Failed);
        QVERIFY2(c.Exec("alter table medium_off rename to medium"), qPrintable(c.LastError()));
        QCOMPARE(State(c), before);

        // The same return works once the table is back.
        QCOMPARE(book.ReturnMedium(loanId, QStringLiteral("3"), QStringLiteral("1"), kLent.date(),
                                   kLent.time(), 12.5f),
                 LoanBook::Outcome::Done);
    }

    // A contact deleted on another connection takes no piece and gets no loan or reservation; the delete
    // itself refuses a contact that a loan names, whichever connection wrote the loan.
    void contactGoneOnAnotherConnection_data() { TestEnv::AddProviderRows(); }
    // Uses two connections to one database, each with its own LoanBook: contacts are deleted
    // through one and lent to through the other. This shows that LoanBook relies on the rows in
    // the database, not on what its own connection did earlier.
    void contactGoneOnAnotherConnection() {
        QFETCH(QString, provider);
        Db d(provider);
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(2), qPrintable(d.error));
        Connection other;
        QVERIFY2(other.Open(d.db.Connection(), false), qPrintable(other.LastError()));
        LoanBook here(d.conn), there(other);

        // Contact 3 has no loan or reservation yet, so nothing holds back the delete.
        QCOMPARE(there.DeleteContact(QStringLiteral("3")), LoanBook::Outcome::Done);
        // Has to follow the delete, as State also reads the counters of contact 3.
        const QString before = State(d.conn);
        QCOMPARE(here.LendMedium(QStringLiteral("3"), QStringLiteral("3"), 1.0f, {}), LoanBook::LendFailed);
        QVERIFY(!here.LastError().isEmpty());
        QCOMPARE(here.ReserveMedium(QStringLiteral("3"), QStringLiteral("3"), 1.0f),
                 LoanBook::Outcome::Failed);
        // A transaction left open here could hold locks that the other connection's next delete
        // would have to wait for.
        QVERIFY(!d.conn.InTransaction());
        QCOMPARE(State(d.conn), before);
        // Deleting a contact who is already gone gives Nothing, not Failed, the same result as a
        // delete refused because of a loan. The caller cannot tell the two apart by the outcome.
        QCOMPARE(there.DeleteContact(QStringLiteral("3")), LoanBook::Outcome::Nothing);

        // A loan and a reservation written here keep their contacts from a delete there.
        QCOMPARE(here.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 1.0f, {}), LoanBook::Lent);
        QCOMPARE(here.ReserveMedium(QStringLiteral("2"), QStringLiteral("2"), 1.0f), LoanBook::Outcome::Done);
        QCOMPARE(there.DeleteContact(QStringLiteral("1")), LoanBook::Outcome::Nothing);
        // Contact 2 has only a reservation, and that keeps the row just as a loan does.
        QCOMPARE(there.DeleteContact(QStringLiteral("2")), LoanBook::Outcome::Nothing);
        QCOMPARE(Count(other, "select count(*) from zakaznik where id in (1,2)"), 2);
    }

    // Ids are numbers: any other text is refused before a statement is built from it.
    void idsMustBeNumbers() {
        Db d(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(2), qPrintable(d.error));
        LoanBook book(d.conn);
        const QString before = State(d.conn);
        // Placed unquoted after "where id=", this text would make the condition true for every
        // row, so it must not reach a statement.
        QCOMPARE(book.LendMedium(QStringLiteral("3 or 1=1"), QStringLiteral("1"), 1.0f, {}),
                 LoanBook::LendFailed);
        QCOMPARE(book.ReturnMedium(QStringLiteral("1 or 1=1"), QStringLiteral("3"), QStringLiteral("1"), {},
                                   {}, 0),
                 LoanBook::Outcome::Failed);
        // A text that is not a number gives Failed, while a number without a matching item gives
        // Nothing, as the repeated cancellation above shows.
        QCOMPARE(book.CancelReservation(QStringLiteral("x"), QStringLiteral("3")), LoanBook::Outcome::Failed);
        QCOMPARE(State(d.conn), before);
    }

    // A loan written by an older version with a one-digit hour reads back as its time and is written into
    // the history zero-padded.
    void oldTimeFormRead() {
        // SQLite has no date or time type of its own, so it can keep '9:05:07' just as it was
        // written.
        Db d(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(d.db);
        QVERIFY2(d.Make(1), qPrintable(d.error));
        Connection& c = d.conn;
        // Sets medium 2 up as if its single piece were out, to match the item inserted next. The
        // return must then bring ks from 0 back to 1.
        QVERIFY(c.Exec("update medium set ks=0, pujceno=1 where id=2"));
        // Inserted directly, because a loan made through LoanBook would be written zero-padded and
        // the old form would not be tested.
        QVERIFY(c.Exec(
            "insert into z_item (zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,datum_konce,"
            "cas_konce,pujcovne) values ('1','2','2011-3-4','9:05:07','0','2011-3-4','9:05:07','20')"));
        DataSet loans;
        loans.SetConnection(&c);
        // The aliases shift the meaning of id: here it is the medium's id, while the item's own id
        // is zid. The return below takes them in the order item, medium, contact.
        loans.SetSql(QStringLiteral("select id as zid, medium_id as id, zakaznik_id as zakid, datum_pujcky, "
                                    "cas_pujcky, pujcovne from z_item"));
        QVERIFY2(loans.Open(), qPrintable(loans.LastError()));
        const QTime lentAt = loans.Value(QStringLiteral("cas_pujcky")).toTime();
        QCOMPARE(lentAt, QTime(9, 5, 7));
        // Only the time, ids and price come from the list; the date is given as a QDate. The
        // history must hold it as 2011-03-04, although the item says 2011-3-4.
        QCOMPARE(LoanBook(c).ReturnMedium(loans.Text(QStringLiteral("zid")), loans.Text(QStringLiteral("id")),
                                          loans.Text(QStringLiteral("zakid")), QDate(2011, 3, 4), lentAt,
                                          float(loans.Real(QStringLiteral("pujcovne")))),
                 LoanBook::Outcome::Done);
        // The whole text is compared, without cutting it to eight characters, so anything written
        // after the seconds would fail too.
        QCOMPARE(Value(c, "select cas from z_historie"), QStringLiteral("09:05:07"));
        QCOMPARE(Value(c, "select datum from z_historie"), QStringLiteral("2011-03-04"));
        QCOMPARE(Value(c, "select pujcovne from z_historie").toDouble(), 20.0);
        QCOMPARE(Value(c, "select ks from medium where id=2").toInt(), 1);
    }

    void timeText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QTime(9, 5, 7) << "09:05:07";
        QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
        // Rounding 58.999 seconds would give 23:59:59; the expected text shows that the
        // milliseconds are cut off.
        QTest::newRow("evening, milliseconds dropped") << QTime(23, 59, 58, 999) << "23:59:58";
    }
    void timeText() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        // The default locale applies to the whole process. TimeToSql must give the same text under
        // it, and the Czech locale is set afterwards for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // "9:05:07 AM" there
        QCOMPARE(LoanBook::TimeToSql(time), text);
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    }
};

TAVRINO_TEST(LoanBookTest)
#include "LoanBookTest.moc"
