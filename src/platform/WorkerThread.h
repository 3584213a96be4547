#pragma once
// A background task component: at most one thread of it runs at a time. The body never touches windows; it
// hands its result to the user-interface thread through members of its owner and by starting a timer there
// (StartOnUiThread). Its owner can ask a running thread to stop and wait for it while the user-interface
// thread keeps handling events, so a body that is handing work over can still finish.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>

class QThread;
class QTimer;

class WorkerThread : public QObject {
    Q_OBJECT
public:
    using Body = std::function<void(WorkerThread&)>;
    explicit WorkerThread(const QString& name, QObject* parent = nullptr);
    // A thread still running is asked to stop and waited for (without handling events).
    ~WorkerThread() override;

    void SetBody(Body body) { body_ = std::move(body); }
    // Starts a thread running the body; false (and nothing started) while one still runs.
    bool Execute();
    // True when no thread of the component runs.
    bool Terminated() const;
    // Asks the running thread to stop; the body polls TerminateRequested().
    void Terminate();
    bool TerminateRequested() const { return stop_.load(); }
    // Waits until no thread runs, handling the events of the calling thread meanwhile.
    void WaitFor();
    // Frees the thread objects of finished threads.
    void RemoveTerminatedThreads();

    // Starts a timer of the user-interface thread from any thread.
    static void StartOnUiThread(QTimer* timer);

private:
    Body body_;
    QPointer<QThread> thread_;
    std::atomic<bool> stop_{false};
};
