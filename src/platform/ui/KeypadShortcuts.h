#pragma once
// The keys of the numeric keypad as shortcuts. Qt on X11 never matches a shortcut that carries the keypad
// modifier: the key press then reaches the focused widget as a plain key event (where a grid would take
// "+" for its keyboard search). Serve() makes the program answer such a press itself: it runs the enabled
// action, added to the focused widget or to one of the widgets around it, whose shortcut is that key and
// whose shortcut context reaches the focused widget. Where Qt matches the shortcut itself the press never
// arrives as a key event, so an action never runs twice. A key that types a character into a text box with
// the focus is the box's (as Qt's own shortcut handling leaves it there).
class QKeyEvent;
class QWidget;

namespace KeypadShortcuts {
// Runs the action that a keypad key pressed in focus stands for, as above; false when there is none (or
// the key is no keypad key). For key handlers of their own that would otherwise take the key first.
bool Run(QWidget* focus, const QKeyEvent& key);
// Switches the handling on for the whole program (once; later calls do nothing). The windows and dialogs
// that give keypad keys to their actions call it as they are made.
void Serve();
} // namespace KeypadShortcuts
