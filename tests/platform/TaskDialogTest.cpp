// The task dialog as a user meets it: the unfoldable text, the footer, and the answer of each way out.
#include "platform/ui/TaskDialog.h"
#include "support/TestRegistry.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Drives a real Ui::TTaskDialog through its child widgets and compares what Execute returns with
// the button pressed. Fill gives each test the same starting dialog, and Run queues the test's
// actions before entering Execute, so they happen while the dialog is open. The last test takes
// the other path: an installed Ui handler answers, and the request it received is compared with
// what Fill set.
class TaskDialogTest : public QObject {
    Q_OBJECT

    static void Fill(Ui::TTaskDialog& d) {
        d.SetTitle("Titulek");
        d.SetMainIcon(Ui::Icon::Question);
        d.SetContent("Obsah <b>ne</b>tučně");
        // The tags are there on purpose: they must reach the label and the request as literal
        // characters.
        d.SetExpandedText("Podrobnosti", "více informací");
        d.SetFooter("Pata", Ui::Icon::Warning);
        d.SetButtons(QMessageBox::Yes | QMessageBox::No);
    }

    // Runs the dialog for real and acts on it once it is shown.
    static QMessageBox::StandardButton Run(Ui::TTaskDialog& d, std::function<void()> act) {
        // Queued before Execute blocks, so it runs from the dialog's own event loop. With d as the
        // context object, both timers die with the dialog and cannot touch it after a test has
        // returned.
        QTimer::singleShot(0, &d, [&d, act] {
            QVERIFY(d.isVisible());
            act();
        });
        // A failed check above leaves the dialog open; this ends it instead of the test's time limit.
        QTimer::singleShot(10000, &d, [&d] { d.reject(); });
        return d.Execute();
    }

private slots:
    void controlsAndUnfolding() {
        Ui::TTaskDialog d;
        Fill(d);
        // A failed check inside the lambda returns only from the lambda, so the Yes click at its
        // end is skipped and the dialog stays open until Run's second timer rejects it.
        QCOMPARE(Run(d,
                     [&] {
                         QVERIFY(d.LInstruction->isHidden()); // none was given
                         QVERIFY(d.LExpanded->isHidden());
                         QVERIFY(d.SBexpand->isVisible());
                         QCOMPARE(d.SBexpand->text(), QString("více informací"));
                         d.SBexpand->click();
                         QVERIFY(d.LExpanded->isVisible());
                         QCOMPARE(d.LExpanded->text(), QString("Podrobnosti"));
                         QVERIFY(d.LFooter->isVisible() && d.IFooter->isVisible());
                         QVERIFY(!d.IMain->pixmap().isNull());
                         // Texts are shown as written, never as markup.
                         QCOMPARE(d.LContent->textFormat(), Qt::PlainText);
                         d.SBexpand->click();
                         QVERIFY(d.LExpanded->isHidden());
                         d.BBbuttons->button(QDialogButtonBox::Yes)->click();
                     }),
                 QMessageBox::Yes);
        QCOMPARE(d.windowTitle(), QString("Titulek"));
    }

    void answers_data() {
        QTest::addColumn<int>("buttons");
        // Zero is free to mean Escape because no real button has that value; the QDialogButtonBox
        // and QMessageBox values of a button are equal.
        QTest::addColumn<int>("press"); // 0: Escape
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::Yes | QMessageBox::No) << int(QDialogButtonBox::No)
                            << int(QMessageBox::No);
        QTest::newRow("escape, yes/no")
            << int(QMessageBox::Yes | QMessageBox::No) << 0 << int(QMessageBox::No);
        // With Cancel present Escape answers Cancel; in the row before, without it, the same key
        // answers No.
        QTest::newRow("escape, with cancel")
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << 0 << int(QMessageBox::Cancel);
        QTest::newRow("ok") << int(QMessageBox::Ok) << int(QDialogButtonBox::Ok) << int(QMessageBox::Ok);
    }
    void answers() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        Ui::TTaskDialog d;
        Fill(d);
        // Replaces the Yes and No from Fill with the row's own set.
        d.SetButtons(QMessageBox::StandardButtons(buttons));
        QCOMPARE(int(Run(d,
                         [&] {
                             if (press)
                                 d.BBbuttons->button(QDialogButtonBox::StandardButton(press))->click();
                             else
                                 QTest::keyClick(&d, Qt::Key_Escape);
                         })),
                 answer);
    }

    // With a handler installed nothing is shown: the handler sees the dialog and its answer is the result.
    void answeredThroughTheSeam() {
        Ui::TTaskDialog d;
        Fill(d);
        Ui::Request seen;
        Ui::SetHandler([&](const Ui::Request& r) {
            seen = r;
            return QVariant(int(QMessageBox::No));
        });
        const auto answer = d.Execute();
        // Removed before the first comparison, since a failing QCOMPARE returns at once and would
        // leave later tests a handler holding a reference to the dead local seen.
        Ui::SetHandler({});
        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(seen.kind, Ui::Request::Message);
        QCOMPARE(seen.caption, QString("Titulek"));
        QCOMPARE(seen.text, QString("Obsah <b>ne</b>tučně"));
        QCOMPARE(seen.icon, Ui::Icon::Question);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.dialog, &d);
        QVERIFY(!d.isVisible());
    }
};

TAVRINO_TEST(TaskDialogTest)
#include "TaskDialogTest.moc"
