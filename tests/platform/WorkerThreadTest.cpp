#include "platform/WorkerThread.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QThread>
#include <QTimer>

class WorkerThreadTest : public QObject {
    Q_OBJECT
private slots:
    // A body that runs until asked to stop ends on Terminate, and its thread object can be freed after.
    void terminateStopsALongBody() {
        WorkerThread worker("Thread");
        std::atomic<int> rounds{0};
        worker.SetBody([&](WorkerThread& t) {
            while (!t.TerminateRequested()) {
                ++rounds;
                QThread::msleep(5);
            }
        });
        QVERIFY(worker.Terminated());
        QVERIFY(worker.Execute());
        QTRY_VERIFY(rounds > 0);
        QVERIFY(!worker.Terminated());
        worker.Terminate();
        worker.WaitFor();
        QVERIFY(worker.Terminated());
        worker.RemoveTerminatedThreads();
        // The component runs again afterwards, with the stop request cleared.
        rounds = 0;
        QVERIFY(worker.Execute());
        QTRY_VERIFY(rounds > 0);
        // Destroying the component stops and joins a thread that still runs.
    }

    // The hand-over: a worker starts a timer of the user-interface thread, whose event runs there.
    void handOverThroughATimer() {
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(0);
        Qt::HANDLE firedOn = nullptr;
        connect(&timer, &QTimer::timeout, this, [&] { firedOn = QThread::currentThreadId(); });
        WorkerThread worker("ThreadTVspion");
        worker.SetBody([&](WorkerThread&) { WorkerThread::StartOnUiThread(&timer); });
        QVERIFY(worker.Execute());
        worker.WaitFor();
        QTRY_VERIFY(firedOn != nullptr);
        QCOMPARE(firedOn, QThread::currentThreadId());
    }

    // An exception thrown by a body (a failed allocation, a library's error) ends its thread, not the
    // program; the component runs again afterwards.
    void exceptionEndsOnlyTheThread() {
        WorkerThread worker("ThreadUpdate");
        worker.SetBody([](WorkerThread&) { throw std::bad_alloc(); });
        QVERIFY(worker.Execute());
        worker.WaitFor();
        QVERIFY(worker.Terminated());
        worker.SetBody([](WorkerThread&) { throw 42; });
        QVERIFY(worker.Execute());
        worker.WaitFor();
        std::atomic<bool> ran{false};
        worker.SetBody([&](WorkerThread&) { ran = true; });
        QVERIFY(worker.Execute());
        worker.WaitFor();
        QVERIFY(ran);
    }
};

TAVRINO_TEST(WorkerThreadTest)
#include "WorkerThreadTest.moc"
