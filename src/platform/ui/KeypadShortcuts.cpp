#include "platform/ui/KeypadShortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace KeypadShortcuts {

namespace {
// Whether an action added to holder answers a key pressed in focus, by the action's shortcut context.
bool Reaches(const QAction* action, const QWidget* holder, const QWidget* focus) {
    switch (action->shortcutContext()) {
    case Qt::WidgetShortcut:
        return holder == focus;
    case Qt::WidgetWithChildrenShortcut:
        return holder == focus || holder->isAncestorOf(focus);
    case Qt::WindowShortcut:
    case Qt::ApplicationShortcut:
        return holder->window() == focus->window();
    }
    return false;
}

// Whether the press types a character into a text box that has the focus: the box takes its characters
// ("-" in a search text), and only elsewhere is the key a command. A read-only box types nothing.
bool TypesIntoTextBox(const QWidget* focus, const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(focus)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(focus)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(focus)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QAbstractSpinBox*>(focus)) return !e->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(focus)) return c->isEditable();
    return false;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        return Run(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
};
} // namespace

bool Run(QWidget* focus, const QKeyEvent& key) {
    if (!(key.modifiers() & Qt::KeypadModifier) || TypesIntoTextBox(focus, key)) return false;
    const QKeySequence pressed(key.keyCombination());
    for (QWidget* holder = focus; holder; holder = holder->parentWidget()) {
        for (QAction* a : holder->actions()) {
            if (!a->isEnabled() || !a->shortcuts().contains(pressed) || !Reaches(a, holder, focus)) continue;
            a->trigger();
            return true;
        }
        if (holder->isWindow()) break;
    }
    return false;
}

void Serve() {
    static Filter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace KeypadShortcuts
