#pragma once
// Waiting for something slow (a request to a server) without freezing the program. The work runs on a thread
// of its own while the calling thread keeps handling its events: the windows keep painting and the timers
// keep firing. What takes longer than a moment shows a small window with "Zrušit" that asks the work to stop;
// until then the user's clicks and keys wait, so nothing starts a second command meanwhile.
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace Ui {

struct Wait {
    QString text;               // what the program waits for, shown in the window
    std::function<void()> work; // runs on a thread of its own; touches nothing of the user interface
    std::function<void()> stop; // asks the work to end early; called on the waiting thread, at most once
    // Optional: called on the waiting thread while waiting and once after the work has ended (with its last
    // state); false while waiting stops the work.
    std::function<bool()> tick;
};

// How long the work runs before the window with "Zrušit" appears, and the name of that window and its button.
inline constexpr int WaitWindowDelayMs = 400;
inline constexpr char WaitWindowName[] = "WaitWindow";
inline constexpr char WaitCancelName[] = "SBzrusit";

// Runs f on the thread of the context object (the window the work reports to), from the work's thread; what
// is still queued when WaitFor returns has run by then. Nothing runs once the context is gone.
void Post(QObject* context, std::function<void()> f);

// True where WaitFor waits beside the work: on the user-interface thread of a running application.
bool WaitsBeside();

// Runs the work and returns when it has ended (also after a stop: the work is always waited for). Elsewhere
// than on the user-interface thread the work simply runs on the calling thread. False when the work was asked
// to stop (by "Zrušit", by closing the window, or by the tick).
bool WaitFor(QWidget* parent, const Wait& wait);

// For work that already runs elsewhere and has kept the calling thread waiting for a while: shows the window
// with "Zrušit" at once and handles this thread's events until ended() says the work is over. "Zrušit" (or
// closing the window) calls stop once; the window stays, saying so, until the work has ended. False when the
// work was asked to stop.
bool ShowWaitUntil(QWidget* parent, const QString& text, const std::function<bool()>& ended,
                   const std::function<void()>& stop);
// The same with a text that may change while the window shows: asked again as it waits (until "Zrušit").
bool ShowWaitUntil(QWidget* parent, const std::function<QString()>& text, const std::function<bool()>& ended,
                   const std::function<void()>& stop);

// Has every call on a server that the user-interface thread makes wait behind ShowWaitUntil's window: the
// database connections' hook, installed once when the program starts.
void InstallServerWaitWindow();

// WaitFor for work that answers whether it succeeded: its answer, false also when it was asked to stop.
bool WaitForResult(QWidget* parent, const QString& text, const std::function<bool()>& work,
                   const std::function<void()>& stop);

} // namespace Ui
