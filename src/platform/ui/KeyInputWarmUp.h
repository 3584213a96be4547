#pragma once
// On X the input method reads the compose table of the user's locale (which dead keys and sequences make
// which characters) when the first key of a session is pressed, and that key waits for it: some
// milliseconds, the largest part of the first letter of a quick search typed straight after the start.
// KeyInputWarmUp has it read while the user's hand goes from the mouse to the keys: once, before any key was
// pressed, when a widget that takes typed text has the focus right after a mouse event (a click into the
// field), it sends the program's own window the press and release of a key code that stands for no key at
// all, with the time of that mouse event.
// The widget with the focus gets a key of no kind and no text, which every widget passes over. Without X it
// does nothing.
#include <QElapsedTimer>
#include <QObject>

class KeyInputWarmUp : public QObject {
public:
    explicit KeyInputWarmUp(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool done_ = false;
    unsigned long time_ = 0; // of the last mouse event, on the X server's clock
    QElapsedTimer since_;    // since that event came
};
