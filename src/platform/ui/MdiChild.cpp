#include "platform/ui/MdiChild.h"

#include <QCloseEvent>
#include <QCoreApplication>

MdiChildFrame::MdiChildFrame(QWidget* window, CloseHandler onClose, QWidget* parent)
    : QMdiSubWindow(parent), OnClose(std::move(onClose)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(window);
    window->installEventFilter(this);
}

void MdiChildFrame::closeEvent(QCloseEvent* event) {
    QWidget* window = widget();
    if (window && !queryDone_) {
        QCloseEvent query;
        QCoreApplication::sendEvent(window, &query);
        if (!query.isAccepted()) {
            event->ignore();
            return;
        }
    }
    CloseAction action = CloseAction::Free;
    if (OnClose) OnClose(window, action);
    if (action == CloseAction::None) {
        event->ignore();
        return;
    }
    if (action == CloseAction::Minimize || action == CloseAction::Hide) {
        event->ignore();
        if (action == CloseAction::Minimize)
            showMinimized();
        else
            hide();
        return;
    }
    // The frame closes the child once more; its query has been answered already.
    queryDone_ = true;
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted()) queryDone_ = false;
}

bool MdiChildFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Close && queryDone_) {
        event->accept();
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}
