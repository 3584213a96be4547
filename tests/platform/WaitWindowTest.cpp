#include "platform/ui/WaitWindow.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {
bool WaitWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(Ui::WaitWindowName)) return true;
    return false;
}
} // namespace

class WaitWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Work that ends at once runs on a thread of its own and shows no window; off the user-interface thread
    // the work runs where it is called.
    void quickWorkShowsNoWindow() {
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&shown] { shown = shown || WaitWindowShown(); });
        look.start(5);
        std::thread::id ranOn;
        Ui::Wait wait;
        wait.work = [&ranOn] {
            ranOn = std::this_thread::get_id();
            QThread::msleep(50);
        };
        QVERIFY(Ui::WaitFor(nullptr, wait));
        QVERIFY(ranOn != std::this_thread::get_id());
        QVERIFY(!shown);

        bool beside = true, inline_ = false;
        std::thread other([&] {
            beside = Ui::WaitsBeside();
            inline_ = Ui::WaitFor(nullptr, wait) && ranOn == std::this_thread::get_id();
        });
        other.join();
        QVERIFY(!beside);
        QVERIFY(inline_);
    }

    // A tick that says no stops the work, which is waited for; the window appears on a long wait and says
    // that the work is being stopped.
    void tickStopsTheWork() {
        std::atomic<bool> stop{false};
        int stops = 0;
        Ui::Wait wait;
        wait.text = QStringLiteral("Čekám");
        wait.work = [&stop] {
            while (!stop)
                QThread::msleep(5);
            QThread::msleep(300); // a stop takes a moment to arrive
        };
        wait.stop = [&] {
            ++stops;
            stop = true;
        };
        QElapsedTimer clock;
        clock.start();
        wait.tick = [&clock] { return clock.elapsed() < Ui::WaitWindowDelayMs + 200; };
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&shown] { shown = shown || WaitWindowShown(); });
        look.start(5);
        QVERIFY(!Ui::WaitFor(nullptr, wait));
        QCOMPARE(stops, 1);
        QVERIFY(stop);
        QVERIFY(shown);
        QVERIFY(!WaitWindowShown());
    }
};

TAVRINO_TEST(WaitWindowTest)
#include "WaitWindowTest.moc"
