/*
 * Answers with the system's time unless a valid fixed time is set, in one variable shared by all
 * threads and guarded by gMutex.
 */
#include "platform/Clock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex gMutex;
QDateTime gFixed;
} // namespace

namespace Clock {
QDateTime Now() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gFixed.isValid() ? gFixed : QDateTime::currentDateTime();
}
QDate Today() {
    return Now().date();
}
void SetFixed(const QDateTime& now) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFixed = now;
}
void Reset() {
    std::lock_guard<std::mutex> lock(gMutex);
    gFixed = QDateTime();
}
} // namespace Clock
