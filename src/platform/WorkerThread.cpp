#include "platform/WorkerThread.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>

WorkerThread::WorkerThread(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

WorkerThread::~WorkerThread() {
    if (thread_) {
        stop_ = true;
        thread_->requestInterruption();
        thread_->wait();
        delete thread_.data();
    }
}

bool WorkerThread::Execute() {
    if (!Terminated()) return false;
    RemoveTerminatedThreads();
    stop_ = false;
    Body body = body_;
    QThread* t = QThread::create([this, body] {
        // An exception that left the thread would end the whole program; the body's work is lost either
        // way, so it is logged and the thread ends as if the body had returned.
        try {
            if (body) body(*this);
        } catch (const std::exception& e) {
            qWarning("Worker %s stopped: %s", qPrintable(objectName()), e.what());
        } catch (...) {
            qWarning("Worker %s stopped by an unknown exception", qPrintable(objectName()));
        }
    });
    t->setObjectName(objectName());
    thread_ = t;
    t->start();
    return true;
}

bool WorkerThread::Terminated() const {
    return !thread_ || !thread_->isRunning();
}

void WorkerThread::Terminate() {
    stop_ = true;
    if (thread_) thread_->requestInterruption();
}

void WorkerThread::WaitFor() {
    if (!thread_) return;
    QEventLoop loop;
    connect(thread_.data(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // The thread may have ended between the test and the connection; the queued quit covers the rest.
    while (thread_ && thread_->isRunning())
        loop.exec();
    if (thread_) thread_->wait();
}

void WorkerThread::RemoveTerminatedThreads() {
    if (thread_ && thread_->isFinished()) {
        delete thread_.data();
        thread_ = nullptr;
    }
}

void WorkerThread::StartOnUiThread(QTimer* timer) {
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}
