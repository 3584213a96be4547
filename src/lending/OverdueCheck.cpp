#include "lending/OverdueCheck.h"

#include "db/ListStatements.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSqlQuery>
#include <QThread>

namespace {
QString ThresholdText(const QDate& date) {
    // Dates are stored as year-month-day texts, so the comparison in the statement orders by date.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}
} // namespace

bool FindOverdueLoans(const ConnectionParams& params, const QDate& today, int days, QString* error,
                      const Connection::StopSwitch* stop) {
    Connection conn;
    if (stop) conn.ObeyStop(*stop);
    if (!conn.Open(params)) {
        if (error) *error = conn.LastError();
        return false;
    }
    bool ok = false;
    QSqlQuery q = conn.Select(ListSql::OverdueLoansStatement(ThresholdText(today.addDays(-days))), &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    return q.next();
}

OverdueCheck::OverdueCheck(QObject* parent) : QObject(parent) {}

OverdueCheck::~OverdueCheck() {
    if (thread_) {
        Terminate();
        thread_->wait();
        delete thread_;
    }
}

bool OverdueCheck::Start(const ConnectionParams& params, const QDate& today, int days) {
    if (!AllFinished()) return false;
    ClearFinished();
    stop_ = false;
    stopSwitch_ = Connection::StopSwitch();
    thread_ = QThread::create([this, params, today, days, stopSwitch = stopSwitch_] {
        const bool overdue = FindOverdueLoans(params, today, days, nullptr, &stopSwitch);
        if (overdue && !stop_) {
            // The hand-over: the result reaches the user-interface thread as a queued call, which is
            // dropped when this object is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!stop_) emit found();
                },
                Qt::QueuedConnection);
        }
    });
    thread_->start();
    return true;
}

bool OverdueCheck::AllFinished() const {
    return !thread_ || thread_->isFinished();
}

void OverdueCheck::Terminate() {
    stop_ = true;
    // Its connection may wait at the gate for another program's restore, however long that takes.
    stopSwitch_.Stop();
}

void OverdueCheck::WaitFor() {
    while (thread_ && !thread_->wait(20))
        QCoreApplication::processEvents();
}

void OverdueCheck::ClearFinished() {
    if (thread_ && thread_->isFinished()) {
        delete thread_;
        thread_ = nullptr;
    }
}
