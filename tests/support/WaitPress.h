#pragma once
// Presses "Zrušit" in the wait window of a slow request (platform/ui/WaitWindow.h) once it has been shown for
// a while, and counts the windows it pressed in; meanwhile it counts its own ticks, which fire only while the
// waiting thread keeps handling its events.
#include <QElapsedTimer>
#include <QTimer>

class WaitPress {
public:
    explicit WaitPress(int afterMs);
    int Pressed() const { return pressed_; }
    int Ticks() const { return ticks_; }
    void Reset();

private:
    QTimer timer_;
    QElapsedTimer shown_;
    int afterMs_;
    int pressed_ = 0;
    int ticks_ = 0;
};
