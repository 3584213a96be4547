/*
 * Drives the tick-list dialog with keys and clicks, as a user would, and checks the ticks, the
 * Saved flag and whether the window closed. One test confirms with F2, the other leaves by each
 * way of cancelling.
 */
#include "catalogue/Lbdbg.h"
#include "support/DialogScript.h"
#include "support/KeypadPress.h"
#include "support/TestRegistry.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

class LbdbgTest : public QObject {
    Q_OBJECT
private slots:
    void ticksAndKeys() {
        TFlbdbg d;
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Nastavení"));
        d.SBadd->click(); // empty list: nothing to do
        d.AddItem("Název", true);
        d.AddItem("----", false);
        d.AddItem("Rok", false);
        d.show();
        d.activateWindow();
        // The list can take the real keyboard focus only once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.LBdbg->setFocus();
        // The rows start as ticked, unticked, unticked, so the key must set all of them and not
        // just flip each one.
        QTest::keyClick(d.LBdbg, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(d.Checked(0) && d.Checked(1) && d.Checked(2));
        QTest::keyClick(d.LBdbg, Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(!d.Checked(0) && !d.Checked(1) && !d.Checked(2));
        // The same keys as X11 delivers them.
        TestKeys::PressAsX11(d.LBdbg, Qt::Key_Plus);
        QVERIFY(d.Checked(0) && d.Checked(1) && d.Checked(2));
        TestKeys::PressAsX11(d.LBdbg, Qt::Key_Minus);
        QVERIFY(!d.Checked(0) && !d.Checked(1) && !d.Checked(2));
        // There is no row 7; asking for it must answer false.
        QVERIFY(!d.Checked(7));
        // F2 confirms while the focus is in the list.
        QTest::keyClick(d.LBdbg, Qt::Key_F2);
        QVERIFY(d.Saved);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void cancelWays_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Storno") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("window button") << 2;
    }
    void cancelWays() {
        QFETCH(int, way);
        TFlbdbg d;
        d.AddItem("a", true);
        d.Saved = true; // left over from an earlier use: showing clears it
        d.show();
        QVERIFY(!d.Saved);
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Each way of leaving must end hidden with Saved still false; the last data row, 2, takes
        // the final branch.
        if (way == 0)
            d.SBstorno->click();
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        QVERIFY(!d.isVisible());
        QVERIFY(!d.Saved);
    }
};

TAVRINO_TEST(LbdbgTest)
#include "LbdbgTest.moc"
