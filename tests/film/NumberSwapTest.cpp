#include "SwapFixture.h"
#include "db/Dbhlavni.h"
#include "film/FilmNumberSwap.h"
#include "film/FilmPart.h"
#include "film/Zamen.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// Makes the second statement of the swap fail after the first has run.
class FailingSecondStatement : public FilmNumberSwap {
public:
    using FilmNumberSwap::FilmNumberSwap;
    int runs = 0;

protected:
    bool Run(const QString& sql, const QVariantList& values) override {
        if (++runs == 2) return conn_.Exec(QStringLiteral("update no_such_table set cislo=1"));
        return FilmNumberSwap::Run(sql, values);
    }
};

int RowOfFilm(DataSet& films, int id) {
    return TestDb::RowOfId(films, id);
}

} // namespace

class NumberSwapTest : public QObject {
    Q_OBJECT
private slots:
    // The rule on every provider: a plain swap, a target carried by two films, the film's own number, a
    // target nobody carries, refused numbers and a failure in the second statement.
    void swapRule_data() { TestEnv::AddProviderRows(); }
    void swapRule() {
        QFETCH(QString, provider);
        SWAP_CATALOGUE(tmp, conn, provider);
        FilmNumberSwap swap(conn);

        QCOMPARE(swap.Prepare(1, 2), FilmNumberSwap::Check::Ready);
        QVERIFY2(swap.Swap(1, 1, 2), qPrintable(swap.Error));
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("2,1,3,3"));

        QCOMPARE(swap.Prepare(2, 3), FilmNumberSwap::Check::SeveralCarryIt);
        QCOMPARE(swap.OthersCount, 2);
        QVERIFY2(swap.Swap(1, 2, 3), qPrintable(swap.Error));
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("2,3,1,1"));

        // Its own number changes nothing; a number nobody has is simply taken.
        QCOMPARE(swap.Prepare(1, 2), FilmNumberSwap::Check::Ready);
        QVERIFY(swap.Swap(2, 1, 2));
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("2,3,1,1"));
        QVERIFY(swap.Swap(2, 1, 40));
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("40,3,1,1"));

        for (qint64 target : {0, -5}) {
            QCOMPARE(swap.Prepare(1, target), FilmNumberSwap::Check::NotPositive);
            QVERIFY(!swap.Swap(40, 1, target));
            QVERIFY(!swap.Error.isEmpty());
        }
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("40,3,1,1"));

        FailingSecondStatement failing(conn);
        QVERIFY(!failing.Swap(3, 2, 40));
        QCOMPARE(failing.runs, 2);
        QVERIFY(!failing.Error.isEmpty());
        QVERIFY(!conn.InTransaction());
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("40,3,1,1"));
    }

    // The dialog from the film list: a sort in the dialog and a double click swap at once; afterwards the
    // list has its previous order and the renumbered film is current.
    void dialogSwapsAndRestoresList_data() { TestEnv::AddProviderRows(); }
    void dialogSwapsAndRestoresList() {
        QFETCH(QString, provider);
        SWAP_CATALOGUE(tmp, conn, provider);
        SwapFixture::Window w;
        QVERIFY(w.Open(tmp));
        DataSet& films = *w.db->UQfilm;
        QVERIFY(films.SetIndexFieldNames(QStringLiteral("cislo ASC;")));
        QVERIFY(films.Locate(QStringLiteral("id"), 1));

        QString panel;
        int shownNumber = 0;
        DialogScript script;
        script.ModalOf<TFzamen>([&](TFzamen& d) {
            panel = d.Pfilm->text();
            d.FormShow();
            shownNumber = d.SEcislo->value();
            d.DBGprehledSortColumn(1, false); // by name, descending: acts on the window's list
            d.DBGprehledCellClick(RowOfFilm(films, 2));
            if (d.SEcislo->value() != 2) return int(QDialog::Rejected);
            d.DBGprehledCellDblClick(RowOfFilm(films, 2));
            return d.result();
        });
        w.db->Film->PMFzamenitzaClick();
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(shownNumber, 1);
        QVERIFY(panel.contains(QStringLiteral("Záměna filmu číslo <b>1</b>")));
        QCOMPARE(SwapFixture::Numbers(conn), QStringLiteral("2,1,3,3"));
        QCOMPARE(films.IndexFieldNames(), QStringLiteral("cislo ASC;"));
        QCOMPARE(films.Int(QStringLiteral("id")), 1);
        QCOMPARE(films.Int(QStringLiteral("cislo")), 2);
    }

    // Refusals and the question keep the dialog open and change nothing until the user agrees.
    void dialogAsksAndRefuses_data() { TestEnv::AddProviderRows(); }
    void dialogAsksAndRefuses() {
        QFETCH(QString, provider);
        SWAP_CATALOGUE(tmp, conn, provider);
        SwapFixture::Window w;
        QVERIFY(w.Open(tmp));
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 1));

        DialogScript script;
        QStringList steps;
        script.ModalOf<TFzamen>([&](TFzamen& d) {
            d.FormShow();
            d.SEcislo->setValue(0);
            d.SBsaveClick();
            steps << SwapFixture::Numbers(conn) +
                         (d.result() ? QStringLiteral(" closed") : QStringLiteral(" open"));
            d.SEcislo->setValue(3);
            d.SBsaveClick(); // declined
            steps << SwapFixture::Numbers(conn) +
                         (d.result() ? QStringLiteral(" closed") : QStringLiteral(" open"));
            d.SBsaveClick(); // agreed
            steps << SwapFixture::Numbers(conn) +
                         (d.result() ? QStringLiteral(" closed") : QStringLiteral(" open"));
            return d.result();
        });
        script.Button(QMessageBox::Ok).Button(QMessageBox::No).Button(QMessageBox::Yes);
        w.db->Film->PMFzamenitzaClick();
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(steps, QStringList({QStringLiteral("1,2,3,3 open"), QStringLiteral("1,2,3,3 open"),
                                     QStringLiteral("3,2,1,1 closed")}));
        QCOMPARE(script.Asked.size(), 4); // the dialog, the refusal, the question twice
        QVERIFY(script.Asked[2].text.contains(QStringLiteral("2 filmů")));
    }
};

TAVRINO_TEST(NumberSwapTest)
#include "NumberSwapTest.moc"
