// Members of the main window whose work belongs to parts of the program that are not built yet. Each body
// records that it was reached (Hooks::Log) and does nothing else; the part that builds it moves the member
// into its own file and deletes it here.
#include "app/Hlavni.h"

#include "app/Hooks.h"
#include "platform/WorkerThread.h"

#include <QTableView>
#include <QTimer>

namespace {
void Pending(const char* name) { Hooks::Reached(QStringLiteral("TFTAVR::") + QLatin1String(name)); }
} // namespace

// Opening databases.


// Single instance, tray, updates, about box.
void TFTAVR::CreateTaskbarButtons() {} // the desktop has no thumbnail buttons: left out
