// The database window's part of the overdue-loan check.
#include "db/Dbhlavni.h"

#include "lending/OverdueCheck.h"

#include <QTimer>

void TFdb::ThreadTimerTimer() {}

void TFdb::TimerVypExeTimer() {
    TimerVypExe->stop();
    ShowOverdueLoans();
}

// The overdue-loans window is not built yet.
void TFdb::ShowOverdueLoans() {}
