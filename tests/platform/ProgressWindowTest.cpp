#include "platform/ui/ProgressWindow.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>

namespace {
// What the screen holds of the window: what was painted of it so far.
QImage OnScreen(QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
// What the window paints as it stands now.
QImage AsItStands(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A long step often follows a change on the same thread without handling events: the change is on the
    // screen when the call returns: a title, a line, the lines cleared and a percent alike.
    void changeShowsAtOnce_data() {
        QTest::addColumn<std::function<void(ProgressWindow&)>>("change");
        using Change = std::function<void(ProgressWindow&)>;
        QTest::newRow("title") << Change(
            [](ProgressWindow& w) { w.SetTitle(QStringLiteral("Ověřuji tabulky")); });
        QTest::newRow("line") << Change(
            [](ProgressWindow& w) { w.AddLine(QStringLiteral("<li>2/3 druhý</li>")); });
        QTest::newRow("lines cleared") << Change([](ProgressWindow& w) { w.ClearLines(); });
        QTest::newRow("percent") << Change([](ProgressWindow& w) { w.SetProgress(90); });
    }
    void changeShowsAtOnce() {
        QFETCH(std::function<void(ProgressWindow&)>, change);
        ProgressWindow window;
        window.SetTitle(QStringLiteral("Obnovuji tabulky"));
        window.AddLine(QStringLiteral("<li>1/3 první</li>"));
        window.SetProgress(10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(OnScreen(window), AsItStands(window));
        const QImage before = OnScreen(window);
        change(window);
        const QImage after = AsItStands(window);
        QVERIFY(after != before);
        QVERIFY(OnScreen(window) == after);
    }

    // A title longer than the one the window was sized for comes while it is shown, and the step after it
    // runs without handling events: the window widens about its middle at once, and the title stands whole.
    void longerTitleStandsWhole() {
        ProgressWindow window;
        window.SetTitle(QStringLiteral("Obnovuji tabulky"));
        window.adjustSize();
        window.move(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* title = window.findChildren<QLabel*>().value(0);
        QVERIFY(title && title->text() == window.Title());
        const int middle = window.geometry().center().x();
        window.SetTitle(QStringLiteral("Dokončuji přerušenou obnovu, čekám na odpověď serveru"));
        QVERIFY2(title->width() >= title->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(title->width()).arg(title->sizeHint().width())));
        QVERIFY2(std::abs(window.geometry().center().x() - middle) <= 1,
                 qPrintable(QStringLiteral("%1, was %2").arg(window.geometry().center().x()).arg(middle)));
        QCOMPARE(OnScreen(window), AsItStands(window));
    }

    // Shown, it stands over the middle of the window it works for, wherever that stands.
    void standsOverItsWindow() {
        QWidget main;
        main.resize(900, 700);
        main.move(350, 120);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* window = new ProgressWindow(&main);
        window->SetTitle(QStringLiteral("Připojuji se k databázi"));
        for (const QPoint& to : {QPoint(350, 120), QPoint(40, 60)}) {
            main.move(to);
            QTRY_COMPARE(main.pos(), to);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QPoint off = window->geometry().center() - main.mapToGlobal(main.rect().center());
            QVERIFY2(off.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
            window->hide();
        }
    }
};

TAVRINO_TEST(ProgressWindowTest)
#include "ProgressWindowTest.moc"
