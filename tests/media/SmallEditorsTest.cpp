/*
 * Drives four small edit dialogs without running their modal loops: a test sets the widgets, calls
 * the click handlers directly and reads Accepted and the output fields. The bonus and prize
 * dialogs also need a catalogue window, because FormShow fills their lists from its database and
 * the confirm handler then reads the chosen row. FormShow therefore has to come after the input
 * ids are set and before confirming.
 */
#include "MediaFixture.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "film/Addbonus.h"
#include "film/Addceny.h"
#include "film/Addshlednuto.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FieldErrorHint.h"
#include "support/DialogScript.h"
#include "support/FakeCodeLists.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using TestDb::Value;

class SmallEditorsTest : public QObject {
    Q_OBJECT
private slots:
    void textLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text") << "Filtr 1" << false << true;
        QTest::newRow("a blank is text") << " " << false << true;
        QTest::newRow("empty refused") << "" << false << false;
        QTest::newRow("empty allowed") << "" << true << true;
    }
    void textLine() {
        QFETCH(QString, text);
        QFETCH(bool, allowEmpty);
        QFETCH(bool, accepted);
        TFradek d;
        QCOMPARE(d.windowTitle(), QString("Editace"));
        QVERIFY(d.Check->isHidden());
        d.AllowEmpty = allowEmpty;
        d.Edit->setText(text);
        d.SBsaveClick();
        QCOMPARE(d.Accepted, accepted);
        QCOMPARE(d.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Cancelling the same object after a successful save shows that the cancel handler clears
        // Accepted itself.
        d.SBstornoClick();
        QVERIFY(!d.Accepted);
    }

    void lastSeen() {
        TFaddshlednuto d;
        QCOMPARE(d.SEkrat->value(), 0);
        QVERIFY(!d.Accepted);
        d.SBvytvorClick();
        QVERIFY(d.Accepted);
    }

    // Stars, the required name, a hidden kind falling back to the first shown one, and an empty list of kinds
    // that keeps the dialog open.
    void bonusItem() {
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        // The row is hidden before the window opens, so its id can be given to the dialog as a
        // choice the list does not offer.
        QVERIFY(conn.Exec("update c_bonus set stav=0 where id=" + TestDb::FirstId(conn, "c_bonus")));
        MediaFixture::Window w;
        QVERIFY(w.Open(tmp));
        TFaddbonus d(nullptr, *w.db);
        d.GenreId = TestDb::FirstId(conn, "c_bonus"); // hidden now
        d.FormShow();
        QVERIFY(d.CBzanr->count() > 0);
        QCOMPARE(d.CBzanr->currentIndex(), 0);
        // Kept from the item data, because GenreId is compared after the save with this id and not
        // with a list position.
        const QString firstShown = QString::number(d.CBzanr->currentData().toInt());

        d.SetStars(3);
        QCOMPARE(d.LitStars(), 3);
        d.Stars[3]->click(); // the unlit fourth star
        QCOMPARE(d.LitStars(), 4);
        d.SBnehodnoceno->click();
        QCOMPARE(d.LitStars(), 0);
        // Stars counts from 0, so after the reset to no stars a click on index 1 lights two, and
        // the save gives Rating 2.
        d.Stars[1]->click();

        d.SBvytvorClick();
        QVERIFY(!d.Accepted);
        QVERIFY(d.NameError->IsRaised());
        QCOMPARE(d.NameError->Hint(), QString::fromUtf8("Musíte mít vypněný název"));
        d.Enazev->setText("Trailer");
        d.SBvytvorClick();
        QVERIFY(d.Accepted);
        QCOMPARE(d.Rating, 2);
        QCOMPARE(d.GenreId, firstShown);

        QVERIFY(conn.Exec("update c_bonus set stav=0"));
        // The update went through conn, so the window has to query its code list again before
        // FormShow can see that no kind is left.
        QVERIFY(w.db->OpenCodeListQuery(ListSql::CodeList::Bonus));
        TFaddbonus empty(nullptr, *w.db);
        empty.FormShow();
        QCOMPARE(empty.CBzanr->count(), 0);
        empty.Enazev->setText("Trailer");
        DialogScript script;
        // The name is filled in, so the single message counted below comes from the missing kind.
        script.AutoOkMessages();
        empty.SBvytvorClick();
        QVERIFY(!empty.Accepted);
        QCOMPARE(script.MessageTexts().size(), 1);
    }

    // The prize's lists keep the chosen competition through an edit of the code list; a cancelled edit
    // leaves the list as it was.
    void prize() {
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        MediaFixture::Window w;
        QVERIFY(w.Open(tmp));
        TFaddceny d(nullptr, *w.db);
        d.CompetitionId = Value(conn, "select max(id) from c_soutez");
        d.CategoryId = "999999"; // not a row: the first one is chosen
        d.FormShow();
        QCOMPARE(QString::number(d.CBsoutez->currentData().toInt()), d.CompetitionId);
        QCOMPARE(d.CBkategorie->currentIndex(), 0);
        const int competitions = d.CBsoutez->count();

        FakeCodeLists editing;
        w.db->CodeListEditor = &editing;
        // QCOMPARE returns from its function without a value on failure, which a lambda returning
        // bool cannot do, hence the inner void lambda.
        editing.edit = [&](const QString& table, bool, bool) {
            [&] { QCOMPARE(table, QString("c_soutez")); }();
            return false;
        };
        d.SBsoutezClick();
        QCOMPARE(d.CBsoutez->count(), competitions);

        // The editor's result decides: false left the list alone above, true makes the dialog load
        // it again. The new row may shift positions, so the choice is compared by id.
        editing.edit = [&](const QString&, bool, bool) {
            return conn.Exec(
                QString::fromUtf8("insert into c_soutez (nazev,vlastni_nazev,stav,pozice) values "
                                  "('Zlatý glóbus','',1,0)"));
        };
        const QString chosen = d.CompetitionId;
        d.SBsoutezClick();
        QCOMPARE(d.CBsoutez->count(), competitions + 1);
        QCOMPARE(QString::number(d.CBsoutez->currentData().toInt()), chosen);

        d.SBvytvorClick();
        QVERIFY(d.Accepted);
        QCOMPARE(d.CompetitionId, chosen);
        // The unknown category 999999 is replaced on saving by the id of the row that was selected
        // instead.
        QCOMPARE(d.CategoryId, QString::number(d.CBkategorie->itemData(0).toInt()));
    }
};

TAVRINO_TEST(SmallEditorsTest)
#include "SmallEditorsTest.moc"
