#include "LendingFixture.h"
#include "lending/Historie.h"
#include "lending/LoanBook.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/PlacementStorage.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}
// The lists show times as the data layer renders them; the value is what counts here.
QTime TimeOf(const QString& text) {
    return QTime::fromString(text.left(8).trimmed(), text.indexOf(':') == 1 ? "H:mm:ss" : "HH:mm:ss");
}
} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::Reset(); }

    // Finished loans only: a returned loan of a medium with three films gives three rows by film and one by
    // medium for the contact, one row for the medium; an open loan shows nowhere; a medium never lent shows
    // an empty list; a history row whose contact is gone leaves the medium's history. Where both joined
    // tables have a column (datum, id), the history's own comes first and is the one shown.
    void finishedLoans_data() { TestEnv::AddProviderRows(); }
    void finishedLoans() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection c;
        QVERIFY(c.Open(db.Connection(), true));
        QString error;
        QVERIFY2(LendingFixture::Make(c, 2, &error), qPrintable(error));
        QVERIFY(c.Exec(QStringLiteral("update film set datum='2001-01-01'")));
        QVERIFY(c.Exec(QStringLiteral("update medium set datum='2002-02-02', carovy_kod='M3' where id=3")));
        LoanBook book(c);
        Clock::SetFixed(QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7)));
        QCOMPARE(book.LendMedium(QStringLiteral("3"), QStringLiteral("1"), 12.5f, {}), LoanBook::Lent);
        const QString loan = TestDb::Value(c, QStringLiteral("select id from z_item"));
        Clock::SetFixed(QDateTime(QDate(2026, 12, 5), QTime(17, 0, 0)));
        QCOMPARE(book.ReturnMedium(loan, QStringLiteral("3"), QStringLiteral("1"), QDate(2026, 12, 1),
                                   QTime(9, 5, 7), 12.5f),
                 LoanBook::Outcome::Done);
        // Still open: neither window shows it.
        QCOMPARE(book.LendMedium(QStringLiteral("2"), QStringLiteral("1"), 12.5f, {}), LoanBook::Lent);

        TFzhistorie contact(nullptr, c);
        contact.ContactId = QStringLiteral("1");
        contact.FormShow();
        QCOMPARE(contact.PC->currentWidget(), contact.TSfilm);
        QCOMPARE(contact.DBGhF->model()->rowCount(), 3);
        QCOMPARE(contact.UQhistorieF->Text(QStringLiteral("datum")), QStringLiteral("1.12.2026"));
        QCOMPARE(contact.UQhistorieF->Int(QStringLiteral("id")),
                 TestDb::Value(c, QStringLiteral("select id from z_historie")).toLongLong());
        QCOMPARE(Cell(contact.DBGhF, 0, 0), QStringLiteral("1.12.2026"));
        QCOMPARE(TimeOf(Cell(contact.DBGhF, 0, 1)), QTime(9, 5, 7));
        QCOMPARE(TimeOf(Cell(contact.DBGhF, 0, 5)), QTime(17, 0, 0));
        QStringList names;
        for (int r = 0; r < 3; ++r)
            names << Cell(contact.DBGhF, r, 2);
        names.sort();
        QCOMPARE(names, QStringList({"Alien", "Aliens", QString::fromUtf8("Vetřelec 3")}));

        contact.PC->setCurrentWidget(contact.TSmedium);
        QCOMPARE(contact.DBGhM->model()->rowCount(), 1);
        QCOMPARE(Cell(contact.DBGhM, 0, 0), QStringLiteral("1.12.2026"));
        QCOMPARE(Cell(contact.DBGhM, 0, 2), QStringLiteral("M3"));
        QCOMPARE(Cell(contact.DBGhM, 0, 4), QString::fromUtf8("Tři"));
        QCOMPARE(Cell(contact.DBGhM, 0, 5), QStringLiteral("5.12.2026"));
        QCOMPARE(TimeOf(Cell(contact.DBGhM, 0, 6)), QTime(17, 0, 0));

        // Sorting by a header: ascending, then descending on a second click.
        contact.PC->setCurrentWidget(contact.TSfilm);
        contact.DBGhF->horizontalHeader()->sectionClicked(2);
        QCOMPARE(Cell(contact.DBGhF, 0, 2), QStringLiteral("Alien"));
        contact.DBGhF->horizontalHeader()->sectionClicked(2);
        QCOMPARE(Cell(contact.DBGhF, 0, 2), QString::fromUtf8("Vetřelec 3"));
        QCOMPARE(contact.UQhistorieF->RecNo(), 0);

        TFfhistorie medium(nullptr, c);
        medium.MediumId = QStringLiteral("3");
        medium.FormShow();
        QCOMPARE(medium.DBGhistorie->model()->rowCount(), 1);
        QCOMPARE(Cell(medium.DBGhistorie, 0, 2), QStringLiteral("Jan"));
        QCOMPARE(Cell(medium.DBGhistorie, 0, 3), QString::fromUtf8("Novák"));
        medium.MediumId = QStringLiteral("2");
        medium.LoadHistory();
        QCOMPARE(medium.DBGhistorie->model()->rowCount(), 0);

        QVERIFY(c.Exec(QStringLiteral("delete from zakaznik where id=1")));
        medium.MediumId = QStringLiteral("3");
        medium.LoadHistory();
        QCOMPARE(medium.DBGhistorie->model()->rowCount(), 0);
    }

    // Each window comes back where it was last closed.
    void placementKept() {
        QTemporaryDir dir;
        TAppIniStorage store;
        store.SetFileName(dir.filePath(QStringLiteral("size.ini")));
        Connection none;
        DialogScript script;
        script.Modal([](QDialog& d) {
            d.resize(777, 333);
            return int(QDialog::Rejected);
        });
        script.Modal([](QDialog& d) { return d.size() == QSize(777, 333) ? 1 : 0; });
        script.Modal([](QDialog& d) { return d.size() == QSize(777, 333) ? 1 : 0; });
        TFzhistorie(nullptr, none, &store).Execute();
        QCOMPARE(TFzhistorie(nullptr, none, &store).Execute(), 1);
        QCOMPARE(TFfhistorie(nullptr, none, &store).Execute(), 0); // a window of its own
    }
};

TAVRINO_TEST(HistoryTest)
#include "HistoryTest.moc"
