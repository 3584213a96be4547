#pragma once
// The background check for overdue loans of one database window. The worker opens a connection of its own
// with the window's parameters: a connection belongs to the thread that opened it, so the window's own
// connection and queries are never touched from the worker.
#include "platform/db/Connection.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class QThread;

// Runs the overdue statement (loans, not reservations, lent on or before today less the given days) on a
// connection opened for the purpose; true when it returned a row. A failure gives false and *error. A stop
// switch thrown ends it at once, wherever it waits (its connection's gate too).
bool FindOverdueLoans(const ConnectionParams& params, const QDate& today, int days, QString* error = nullptr,
                      const Connection::StopSwitch* stop = nullptr);

class OverdueCheck : public QObject {
    Q_OBJECT
public:
    explicit OverdueCheck(QObject* parent = nullptr);
    ~OverdueCheck() override;

    // Starts one run on a new thread unless one is running; found() is emitted on this object's thread
    // when the run found overdue loans (and was not asked to stop).
    bool Start(const ConnectionParams& params, const QDate& today, int days);
    bool AllFinished() const;
    // Stops the run: its wait for the server ends at once, and its result is dropped.
    void Terminate();
    // Waits for the run while the program's events are still handled.
    void WaitFor();
    // Releases a finished run.
    void ClearFinished();

signals:
    void found();

private:
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    // The run's own: a switch once thrown stays so.
    Connection::StopSwitch stopSwitch_;
};
