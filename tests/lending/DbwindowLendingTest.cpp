#include "LendingFixture.h"
#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QTest>

using LendingFixture::Count;
using LendingFixture::Value;

namespace {
struct Window {
    TestEnv::TempDatabase db;
    TFdb w;
    QString error;
    explicit Window(const QString& provider) : db(provider) {}
    bool Open(int pieces) {
        if (!w.UniDatabase->Open(LendingFixture::ParamsOf(db), true)) {
            error = w.UniDatabase->LastError();
            return false;
        }
        if (!LendingFixture::Make(*w.UniDatabase, pieces, &error)) return false;
        if (!w.OpenMediumQuery() || !w.OpenFilmQuery()) {
            error = w.UQfilm->LastError() + w.UQmedium->LastError();
            return false;
        }
        return true;
    }
    // The pieces a list row shows for the row with this id (-1 when the list has no such row).
    static int PiecesOf(DataSet* list, qint64 id) {
        for (int r = 0; r < list->RecordCount(); ++r)
            if (list->RowValue(r, list->FieldIndex(QStringLiteral("id"))).toLongLong() == id)
                return list->RowValue(r, list->FieldIndex(QStringLiteral("ks"))).toInt();
        return -1;
    }
};
} // namespace

class DbwindowLendingTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))); }
    void cleanup() { Clock::Reset(); }

    // After a loan and its return the medium's row and the rows of all its films show the new pieces; a
    // filtered film list is read again as a whole, a film list sorted by the pieces keeps its order.
    void listsFollowTheLoans_data() { TestEnv::AddProviderRows(); }
    void listsFollowTheLoans() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        DialogScript script;
        QVERIFY(w.UQfilm->SetIndexFieldNames(QStringLiteral("ks asc;id asc;")));

        QCOMPARE(w.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 12.5f), 0);
        QVERIFY(script.Asked.isEmpty());
        QCOMPARE(Window::PiecesOf(w.UQmedium, 3), 1);
        QCOMPARE(Window::PiecesOf(w.UQmedium, 2), 2);
        for (int film : {2, 3, 4})
            QCOMPARE(Window::PiecesOf(w.UQfilm, film), 1);
        QCOMPARE(Window::PiecesOf(w.UQfilm, 1), 2);
        // The re-read rows took their sorted places: the three films of the lent medium come first.
        QCOMPARE(w.UQfilm->RowValue(0, w.UQfilm->FieldIndex(QStringLiteral("id"))).toInt(), 2);
        QCOMPARE(w.UQfilm->RowValue(3, w.UQfilm->FieldIndex(QStringLiteral("id"))).toInt(), 1);

        // With the film list filtered, the whole list is read again; a medium hidden by the medium list's
        // filter is still refreshed.
        QVERIFY(w.UQfilm->SetFilter(QStringLiteral("id = 1")));
        QVERIFY(w.UQfilm->SetFiltered(true));
        QVERIFY(w.UQmedium->SetFilter(QStringLiteral("id = 1")));
        QVERIFY(w.UQmedium->SetFiltered(true));
        const QString loanId = Value(*w.UniDatabase, QStringLiteral("select id from z_item"));
        QCOMPARE(w.ReturnMedium(loanId, QStringLiteral("3"), QStringLiteral("1"), QDate(2026, 12, 13),
                                QTime(9, 5, 7), 12.5f),
                 0);
        QVERIFY(w.UQmedium->SetFiltered(false));
        QCOMPARE(Window::PiecesOf(w.UQmedium, 3), 2);
        QVERIFY(w.UQfilm->SetFiltered(false));
        for (int film : {2, 3, 4})
            QCOMPARE(Window::PiecesOf(w.UQfilm, film), 2);

        // A second return is nothing to do, and says so.
        QCOMPARE(w.ReturnMedium(loanId, QStringLiteral("3"), QStringLiteral("1"), QDate(2026, 12, 13),
                                QTime(9, 5, 7), 12.5f),
                 1);
        QCOMPARE(Count(*w.UniDatabase, QStringLiteral("select count(*) from z_historie")), 1);
    }

    // The question about an unreliable contact goes through the dialog seam: message 112, caption message 1,
    // Yes and No, no icon. No declines (result 2) and nothing is written.
    void unreliableContactIsAsked_data() { TestEnv::AddProviderRows(); }
    void unreliableContactIsAsked() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        DialogScript script;
        script.Button(QMessageBox::No).Button(QMessageBox::Yes);
        QCOMPARE(w.LendMedium(QStringLiteral("2"), QStringLiteral("2"), 1.0f), 2);
        QCOMPARE(script.Asked.size(), 1);
        QCOMPARE(script.Asked[0].text, MessageText(112));
        QCOMPARE(script.Asked[0].caption, MessageText(1));
        QCOMPARE(script.Asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(script.Asked[0].icon, Ui::Icon::None);
        QCOMPARE(Count(*w.UniDatabase, QStringLiteral("select count(*) from z_item")), 0);
        QCOMPARE(Window::PiecesOf(w.UQmedium, 2), 2);

        QCOMPARE(w.LendMedium(QStringLiteral("2"), QStringLiteral("2"), 1.0f), 0);
        QCOMPARE(script.Asked.size(), 2);
        QCOMPARE(Window::PiecesOf(w.UQmedium, 2), 1);
        QVERIFY(script.Unexpected.isEmpty());

        // Reserving asks nothing.
        QCOMPARE(w.ReserveMedium(QStringLiteral("2"), QStringLiteral("2"), 1.0f), 0);
        QCOMPARE(script.Asked.size(), 2);
        QCOMPARE(
            w.UQmedium->Locate(QStringLiteral("id"), 2) ? w.UQmedium->Int(QStringLiteral("reserve")) : -1, 1);
        const QString reservation =
            Value(*w.UniDatabase, QStringLiteral("select id from z_item where reserve=1"));
        QCOMPARE(w.CancelReservation(reservation, QStringLiteral("2"), QStringLiteral("2"), {}, {}, 0), 0);
        QCOMPARE(
            w.UQmedium->Locate(QStringLiteral("id"), 2) ? w.UQmedium->Int(QStringLiteral("reserve")) : -1, 0);
    }
};

TAVRINO_TEST(DbwindowLendingTest)
#include "DbwindowLendingTest.moc"
