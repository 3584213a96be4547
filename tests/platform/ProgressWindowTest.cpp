#include "platform/ui/ProgressWindow.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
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
};

TAVRINO_TEST(ProgressWindowTest)
#include "ProgressWindowTest.moc"
