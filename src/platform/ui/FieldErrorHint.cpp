/*
 * Shows an error mark that blinks on a timer: Raise starts the blinking, the timer counts the
 * flips, and Clear ends both.
 */
#include "platform/ui/FieldErrorHint.h"

#include <QTimer>

FieldErrorHint::FieldErrorHint(QWidget* parent)
    : QLabel(QStringLiteral("!"), parent), blink_(new QTimer(this)) {
    setStyleSheet(QStringLiteral("QLabel { color: white; background: #d32f2f; border-radius: 7px; "
                                 "font-weight: bold; padding: 0 5px; }"));
    setVisible(false);
    blink_->setInterval(250);
    connect(blink_, &QTimer::timeout, this, [this] {
        // Six visibility flips, ending shown.
        setVisible(!isVisible());
        // Six flips of 250 ms take 1.5 s. The final state comes from raised_, not from the last
        // flip, because isVisible is also false while the parent is hidden.
        if (++ticks_ >= 6) {
            blink_->stop();
            setVisible(raised_);
        }
    });
}

void FieldErrorHint::Raise(const QString& hint) {
    raised_ = true;
    setToolTip(hint);
    setVisible(true);
    ticks_ = 0;
    blink_->start();
}

void FieldErrorHint::Clear() {
    raised_ = false;
    blink_->stop();
    setVisible(false);
}
