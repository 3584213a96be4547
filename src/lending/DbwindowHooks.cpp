// The database window's part of the overdue-loan check.
#include "db/Dbhlavni.h"
#include "lending/EditorLoans.h"
#include "lending/OverdueCheck.h"
#include "lending/Vypdnu.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QTimer>

void TFdbPartDeleter::operator()(OverdueCheck* part) const {
    part->Terminate();
    part->WaitFor();
    delete part;
}

void TFdb::CreateLendingParts() {
    EditorLoans::Install();
    if (Film) EditorLoans::AttachTo(*Film);
    ThreadVyp.reset(new OverdueCheck());
    connect(ThreadVyp.get(), &OverdueCheck::found, this, [this] {
        TimerVypExe->start();
        emit overdueLoansFound();
    });
}

// A run still going when the window closes is told to stop and waited for; its result is dropped.
void TFdb::StopOverdueCheck() {
    if (ThreadVyp && !ThreadVyp->AllFinished()) {
        ThreadVyp->Terminate();
        ThreadVyp->WaitFor();
        ThreadVyp->ClearFinished();
    }
}

// Runs once per opening: the timer stops itself and starts the worker, which checks on a connection of its
// own and hands a find back through TimerVypExe.
void TFdb::ThreadTimerTimer() {
    ThreadTimer->stop();
    if (Config && !Config->WarnOverdueLoans) return;
    ThreadVyp->Start(UniDatabase->Params(), Clock::Today(), Config ? Config->OverdueDays : 7);
}

void TFdb::TimerVypExeTimer() {
    TimerVypExe->stop();
    ShowOverdueLoans();
}

void TFdb::ShowOverdueLoans() {
    {
        TFvypdnu overdue(this, *this, Config);
        overdue.Execute();
    }
    // The program comes to the front: the check may have found its loans while another program was in use.
    if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
    }
}
