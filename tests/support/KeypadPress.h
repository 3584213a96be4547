#pragma once
// A key press as the X11 platform delivers a key of the numeric keypad: Qt there matches no shortcut that
// carries the keypad modifier, and the press goes on to the focused widget as a key event. Offscreen the
// shortcut would match; here the focused widget overrides every shortcut for the press, with the same end.
#include <Qt>

class QWidget;

namespace TestKeys {
void PressAsX11(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::KeypadModifier);
} // namespace TestKeys
