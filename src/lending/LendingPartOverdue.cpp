// The lending part's overdue-loan check.
#include "db/Dbhlavni.h"
#include "lending/LendingPart.h"
#include "lending/OverdueCheck.h"
#include "lending/Vypdnu.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QTimer>

void LendingPart::CreateOverdueCheck() {
    ThreadVyp.reset(new OverdueCheck());
    connect(ThreadVyp.get(), &OverdueCheck::found, this, [this] {
        TimerVypExe->start();
        emit db.overdueLoansFound();
    });
    // The timers belong to the window, which the opening protocol and the tests find them on.
    ThreadTimer = new QTimer(&db);
    ThreadTimer->setObjectName(QStringLiteral("ThreadTimer"));
    ThreadTimer->setInterval(500);
    connect(ThreadTimer, &QTimer::timeout, this, &LendingPart::ThreadTimerTimer);
    TimerVypExe = new QTimer(&db);
    TimerVypExe->setObjectName(QStringLiteral("TimerVypExe"));
    TimerVypExe->setInterval(500);
    connect(TimerVypExe, &QTimer::timeout, this, &LendingPart::TimerVypExeTimer);
}

// A run still going when the window closes is stopped, wherever it waits for the server (at the gate behind
// another user's restore too), and its thread, ending at once, waited for; its result is dropped.
void LendingPart::StopOverdueCheck() {
    if (ThreadVyp && !ThreadVyp->AllFinished()) {
        ThreadVyp->Terminate();
        ThreadVyp->WaitFor();
        ThreadVyp->ClearFinished();
    }
}

// Runs once per opening: the timer stops itself and starts the worker, which checks on a connection of its
// own and hands a find back through TimerVypExe.
void LendingPart::ThreadTimerTimer() {
    ThreadTimer->stop();
    if (db.Config && !db.Config->WarnOverdueLoans) return;
    ThreadVyp->Start(db.UniDatabase->Params(), Clock::Today(), db.Config ? db.Config->OverdueDays : 7);
}

void LendingPart::TimerVypExeTimer() {
    TimerVypExe->stop();
    ShowOverdueLoans();
}

void LendingPart::ShowOverdueLoans() {
    {
        TFvypdnu overdue(&db, db, db.Config);
        overdue.Execute();
    }
    // The program comes to the front: the check may have found its loans while another program was in use.
    if (QWidget* top = db.window()) {
        top->raise();
        top->activateWindow();
    }
}
