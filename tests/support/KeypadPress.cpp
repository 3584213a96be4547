/*
 * Sends a key click through a temporary event filter that accepts the ShortcutOverride Qt sends
 * ahead of the press.
 */
#include "support/KeypadPress.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

namespace TestKeys {

namespace {
class NoShortcutMatches : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The press and release themselves pass on to the widget.
        if (event->type() != QEvent::ShortcutOverride) return false;
        event->accept();
        return true;
    }
};
} // namespace

void PressAsX11(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    NoShortcutMatches x11;
    focus->installEventFilter(&x11);
    QTest::keyClick(focus, key, modifiers);
    focus->removeEventFilter(&x11);
}

} // namespace TestKeys
