#pragma once
// The main window's side of the database windows: finding the window that shows a database already, and the
// end of the window protocol that makes a prepared window one of the main window's tabs.
#include <QString>

#include "db/OpenDatabase.h"

class QMdiSubWindow;
class QObject;
class TFdb;
class TFTAVR;

namespace DbWindows {

// The frame of the first database window (Tag 100) whose caption is exactly the caption, in the order the
// windows were opened; nullptr when there is none.
QMdiSubWindow* FindOpenWindow(TFTAVR& main, const QString& caption);

// The window protocol up to the loaded lists (OpenDatabase::OpenDbWindow) with the main window's settings,
// progress window and message parent.
TFdb* OpenDbWindow(TFTAVR& main, const OpenDatabase::Target& target, const QString& progressTitle);

// The end of the window protocol: the window becomes a database window of the main window (close handler,
// Tag 100, tab, count), its overdue-loan check starts (a new, empty catalogue has no loans to check), the
// progress window goes and the main actions follow.
void ShowDbWindow(TFTAVR& main, TFdb* window, bool startOverdueCheck = true);

// A window on the target: the open one brought to the front, else a new one through the whole protocol.
// True when a window shows the database afterwards.
bool OpenOrActivate(TFTAVR& main, const OpenDatabase::Target& target, const QString& progressTitle);

// The whole of an open command (TFTAVR::AotevridbExecute).
void Execute(TFTAVR& main, QObject* sender);

} // namespace DbWindows
