#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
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

void Place(QWidget* window) {
    const QRect room = Room(window);
    if (room.isEmpty()) return;
    const QMargins frame = Frame(window);
    const QRect inside = room.marginsRemoved(frame);
    const QSize size = window->size();
    const QSize fitting = size.boundedTo(inside.size()).expandedTo(window->minimumSize());
    if (fitting != size) window->resize(fitting);
    const QRect now = window->geometry();
    const int x =
        std::clamp(now.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - now.width()));
    const int y =
        std::clamp(now.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - now.height()));
    if (x == now.left() && y == now.top()) return;
    // A window is moved by its frame's corner: by the frame it has now, not by the room kept for a title bar
    // the desktop has not drawn yet (that would put the window itself where its title bar belongs).
    const QPoint corner = window->frameGeometry().topLeft() - now.topLeft();
    window->move(QPoint(x, y) + corner);
}

void Keep(QWidget* window) {
    window->installEventFilter(new Keeper(window));
}

} // namespace ScreenFit
