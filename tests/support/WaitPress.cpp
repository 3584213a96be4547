/*
 * A 20 ms timer looks for a visible wait window and clicks its cancel button once the window has
 * stayed up for the given delay. An application-wide event filter counts show events apart from
 * that. Both need the QApplication to exist first.
 */
#include "support/WaitPress.h"

#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

bool WaitPress::Shows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String(Ui::WaitWindowName)) ++count;
    // False lets the event go on to its receiver; the filter only watches.
    return false;
}

WaitPress::WaitPress(int afterMs) : afterMs_(afterMs) {
    qApp->installEventFilter(&shows_);
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        ++ticks_;
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(Ui::WaitWindowName)) window = w;
        if (!window) {
            // Dropping the clock makes the next window wait its full delay again.
            shown_.invalidate();
            return;
        }
        if (!shown_.isValid()) shown_.start();
        auto* button = window->findChild<QPushButton*>(QLatin1String(Ui::WaitCancelName));
        if (shown_.elapsed() < afterMs_ || !button || !button->isEnabled()) return;
        ++pressed_;
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("Ltext"))) texts_ << label->text();
        button->click();
    });
    timer_.start();
}

void WaitPress::Reset() {
    pressed_ = 0;
    shows_.count = 0;
    ticks_ = 0;
    texts_.clear();
    shown_.invalidate();
}
