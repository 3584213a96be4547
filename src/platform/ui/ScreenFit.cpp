#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ScreenFit {

namespace {
// The frame around the window: what the desktop shows, with at least a title bar's height above a window
// that gets one (a popup gets none).
QMargins Frame(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const bool titled = window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
                        !(window->windowFlags() & Qt::FramelessWindowHint);
    return QMargins(inner.left() - outer.left(), std::max(titled ? TitleBar : 0, inner.top() - outer.top()),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && !placing_ && window_->isVisible() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            placing_ = true;
            Place(window_);
            placing_ = false;
        }
        return false;
    }

private:
    QWidget* window_;
    bool placing_ = false;
};
} // namespace

QRect Room(const QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize Largest(const QWidget* window) {
    const QRect room = Room(window);
    if (room.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return room.marginsRemoved(Frame(window)).size();
}

void Resize(QWidget* window, const QSize& wanted) {
    window->resize(wanted.boundedTo(Largest(window)).expandedTo(window->minimumSize()));
}

namespace {
// Shrinks the window to the room less its frame, where its minimum size allows; the room inside the frame.
// A minimum larger than the room gives way to it, down to what the window's contents need.
QRect Fit(QWidget* window, const QRect& room) {
    const QRect inside = room.marginsRemoved(Frame(window));
    const QSize minimum = window->minimumSize();
    const QSize fittingMinimum =
        minimum.boundedTo(inside.size()).expandedTo(window->minimumSizeHint()).boundedTo(minimum);
    if (fittingMinimum != minimum) window->setMinimumSize(fittingMinimum);
    const QSize size = window->size();
    const QSize fitting = size.boundedTo(inside.size()).expandedTo(window->minimumSize());
    if (fitting != size) window->resize(fitting);
    return inside;
}

// Where the window itself (not its frame) goes: the point wanted, as near as the room inside its frame
// allows.
QPoint Inside(const QWidget* window, const QRect& inside, const QPoint& wanted) {
    const QSize size = window->size();
    return QPoint(
        std::clamp(wanted.x(), inside.left(), std::max(inside.left(), inside.right() + 1 - size.width())),
        std::clamp(wanted.y(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - size.height())));
}

void MoveTo(QWidget* window, const QPoint& point) {
    // A window is moved by its frame's corner: by the frame it has now, not by the room kept for a title bar
    // the desktop has not drawn yet (that would put the window itself where its title bar belongs).
    const QPoint corner = window->frameGeometry().topLeft() - window->geometry().topLeft();
    window->move(point + corner);
}

// Keeps a window inside the room, where it is as far as it can be.
void KeepInside(QWidget* window, const QRect& inside) {
    const QPoint now = window->geometry().topLeft();
    if (const QPoint point = Inside(window, inside, now); point != now) MoveTo(window, point);
}
} // namespace

void Place(QWidget* window) {
    const QRect room = Room(window);
    if (room.isEmpty()) return;
    KeepInside(window, Fit(window, room));
}

void Open(QWidget* window, const QWidget* owner) {
    // The size it would take when it shows (QWidget::setVisible), taken now so that it can be centred; it
    // is still adjusted again when it shows, as a window that was never given a size is.
    window->ensurePolished();
    // A layout that was never laid out keeps the size hints its widgets had before widgets were added below
    // them.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->updateGeometry();
    if (QLayout* layout = window->layout()) layout->activate();
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
        window->setAttribute(Qt::WA_Resized, false);
    }
    // A window not made yet is moved by the corner of a frame the desktop decides on later, title bar and
    // all; a made one by the corner of the window itself, and the desktop draws its frame around it.
    window->winId();
    const QWidget* over = owner ? owner->window() : nullptr;
    if (over == window || (over && !over->isVisible())) over = nullptr;
    const QRect room = Room(over ? over : window);
    if (room.isEmpty()) return;
    const QRect inside = Fit(window, room);
    if (window->testAttribute(Qt::WA_Moved)) {
        KeepInside(window, inside);
        return;
    }
    // The window with its frame (as far as it can be told before it shows) centred over the owner's frame.
    const QMargins frame = Frame(window);
    const QRect outer = window->geometry().marginsAdded(frame);
    QRect centred = outer;
    centred.moveCenter(over ? over->frameGeometry().center() : room.center());
    // Moved even where it stands already: a window given no place would be placed again as it shows.
    MoveTo(window, Inside(window, inside, centred.topLeft() + QPoint(frame.left(), frame.top())));
}

void Keep(QWidget* window) {
    window->installEventFilter(new Keeper(window));
}

} // namespace ScreenFit
