#pragma once
// The frame of a child window in the main window's tab set. Closing it (its tab's close button, the program's
// "close window" command, the main window's shutdown) runs, in this order, the child's own close query (its
// closeEvent; ignoring the event keeps it open) and then the close handler its opener gave it, which decides
// with the close action whether the child is released or stays open. A released child is deleted on the next
// turn of the event loop, together with its frame and tab.
#include <QMdiSubWindow>
#include <functional>

enum class CloseAction { None, Hide, Free, Minimize };
using CloseHandler = std::function<void(QWidget* window, CloseAction& action)>;

class MdiChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    MdiChildFrame(QWidget* window, CloseHandler onClose, QWidget* parent = nullptr);
    CloseHandler OnClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool queryDone_ = false;
};
