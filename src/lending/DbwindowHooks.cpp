// The database window's part of the overdue-loan check.
#include "app/Appconfig.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "lending/OverdueCheck.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QTimer>

// Runs once per opening: the timer stops itself and starts the worker, which checks on a connection of its
// own and hands a find back through TimerVypExe.
void TFdb::ThreadTimerTimer() {
    ThreadTimer->stop();
    const TMyAppConfig* config = FTAVR ? FTAVR->AppConfig : nullptr;
    if (config && !config->WarnOverdueLoans) return;
    ThreadVyp->Start(UniDatabase->Params(), Clock::Today(), config ? config->OverdueDays : 7);
}

void TFdb::TimerVypExeTimer() {
    TimerVypExe->stop();
    ShowOverdueLoans();
}

// The overdue-loans window comes with lending.
void TFdb::ShowOverdueLoans() {}
