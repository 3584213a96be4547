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
void TFTAVR::AotevridbExecute(QObject* sender) {
    Hooks::Reached(QStringLiteral("TFTAVR::AotevridbExecute(%1)").arg(sender ? sender->objectName() : QString()));
}
void TFTAVR::AnovadbExecute() { Pending("AnovadbExecute"); }
void TFTAVR::AconnectExecute() { Pending("AconnectExecute"); }

// Look.
void TFTAVR::ApplyIconSet(int iconSet) { Hooks::Reached(QStringLiteral("TFTAVR::ApplyIconSet(%1)").arg(iconSet)); }
void TFTAVR::ApplyStoredColourScheme() { Pending("ApplyStoredColourScheme"); }
void TFTAVR::ColourSchemeClick(int scheme) {
    Hooks::Reached(QStringLiteral("TFTAVR::ColourSchemeClick(%1)").arg(scheme));
}
int TFTAVR::CurrentColourScheme() const { return 13; }
void TFTAVR::RestoreDockLayout() { Pending("RestoreDockLayout"); }
void TFTAVR::RestoreWindowPlacement() { Pending("RestoreWindowPlacement"); }
void TFTAVR::StopWindowPlacementWrites() { Pending("StopWindowPlacementWrites"); }
void TFTAVR::UpdateFavouriteLinkMenu() { Pending("UpdateFavouriteLinkMenu"); }
void TFTAVR::FavouriteLinkClick(int index) {
    Hooks::Reached(QStringLiteral("TFTAVR::FavouriteLinkClick(%1)").arg(index));
}
void TFTAVR::AnastavodkazyExecute() { Pending("AnastavodkazyExecute"); }
void TFTAVR::AulozprehledyExecute() { Pending("AulozprehledyExecute"); }
void TFTAVR::Rozestavenmenu1Click() { Pending("Rozestavenmenu1Click"); }
void TFTAVR::Poziceoken1Click() { Pending("Poziceoken1Click"); }
void TFTAVR::Pozicepehled1Click() { Pending("Pozicepehled1Click"); }
void TFTAVR::AnastaveniprogramuExecute() { Pending("AnastaveniprogramuExecute"); }

// Single instance, tray, updates, about box.
void TFTAVR::CreateTaskbarButtons() {} // the desktop has no thumbnail buttons: left out
void TFTAVR::AdotrayExecute() { Pending("AdotrayExecute"); }
void TFTAVR::AzobrazitztrayExecute() { Pending("AzobrazitztrayExecute"); }
void TFTAVR::ThreadExecute(WorkerThread&) { Pending("ThreadExecute"); }
void TFTAVR::TimerNWTimer() { TimerNW->stop(); }
void TFTAVR::TimerUpdateTimer() { TimerUpdate->stop(); }
void TFTAVR::ThreadUpdateExecute(WorkerThread&) { Pending("ThreadUpdateExecute"); }
void TFTAVR::AnovaverzeExecute(QObject* sender) {
    Hooks::Reached(QStringLiteral("TFTAVR::AnovaverzeExecute(%1)").arg(sender ? sender->objectName() : QString()));
}
