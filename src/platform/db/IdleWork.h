#pragma once
// Work the lists leave for when the program has nothing else to do: making the searched columns ready and
// reading link tables after a load. It is posted below every other event, so that windows shown meanwhile are
// laid out and painted first.
#include <QObject>
#include <functional>

namespace IdleWork {

// Runs `work` once the events pending now (and those they post) are handled, unless `owner` is gone by then.
// While a Hold lives, the work waits and is posted when the last hold ends.
void Post(QObject* owner, std::function<void()> work);

// Held while a window opens several lists in a row: none of their idle work runs in between (a progress
// window that repaints itself handles events), nor before the window that shows them has been painted.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

} // namespace IdleWork
