#pragma once
// The one source of "today" and "now", replaceable by tests (new films, overdue loans, statistics, backups).
#include <QDate>
#include <QDateTime>

namespace Clock {
QDateTime Now();
QDate Today();
void SetFixed(const QDateTime& now); // tests: freeze the clock
void Reset();                        // back to the system clock
} // namespace Clock
