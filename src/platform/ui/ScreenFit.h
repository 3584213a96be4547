#pragma once
// Windows fit the screen they open on, down to 1366 × 768. A window asks for the size its form has and gets
// at most the room of its screen; one that grows (a page that needs more room) or opens under a control is
// moved back inside the screen. The room leaves space above the window for the desktop's title bar, which a
// window does not know of before it first shows.
#include <QRect>
#include <QSize>

class QWidget;

namespace ScreenFit {
// What the desktop's title bar takes above a window, as far as the window can tell before it shows.
constexpr int TitleBar = 30;
// The available area of the screen the window is on (the primary screen before it has one).
QRect Room(const QWidget* window);
// The largest size of the window itself (without its frame) that fits the room.
QSize Largest(const QWidget* window);
// Resizes the window to the size asked for, but to no more than fits the room.
void Resize(QWidget* window, const QSize& wanted);
// Moves the window so that it lies inside the room, first shrinking it to the room where its minimum size
// allows.
void Place(QWidget* window);
// Places the window whenever it shows or changes its size.
void Keep(QWidget* window);
// Readies a window that is about to open: gives it the size it will show with, no more than the room, and
// centres it over the window of its owner (over the room when it has none), inside the room. A window that
// has a place already (one it was given, or where the user left it) keeps it as long as it is inside the
// room.
void Open(QWidget* window, const QWidget* owner);
} // namespace ScreenFit
