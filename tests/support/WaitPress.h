#pragma once
// Presses "Zrušit" in the wait window of a slow request (platform/ui/WaitWindow.h) once it has been shown for
// a while, and counts the windows it pressed in and the windows shown; meanwhile it counts its own ticks,
// which fire only while the waiting thread keeps handling its events.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class WaitPress {
public:
    explicit WaitPress(int afterMs);
    int Pressed() const { return pressed_; }
    int Shown() const { return shows_.count; }
    int Ticks() const { return ticks_; }
    // What the windows it pressed in said, in order.
    const QStringList& Texts() const { return texts_; }
    void Reset();

private:
    // Counts the windows as they show: a call waits a moment without handling events before its window
    // appears, so the gap between the windows of two waits one after the other may pass without a tick.
    class Shows : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        int count = 0;
    };
    Shows shows_;
    QTimer timer_;
    QElapsedTimer shown_;
    int afterMs_;
    int pressed_ = 0;
    int ticks_ = 0;
    QStringList texts_;
};
