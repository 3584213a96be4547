#pragma once
// The "Výchozí nastavení" commands: return the tool-bar layout, the window positions or the list columns to
// their defaults. Each asks first; the file work is here so that tests run it without the main window.
#include <QString>

class QWidget;

namespace Layouts {
// "Opravdu chcete použít defaultní nastavení?"; true for OK.
bool ConfirmDefaults(QWidget* parent);
// Copies the shipped dock.ini over the user's. A missing shipped file changes nothing (no message).
bool CopyDefaultDockIni(const QString& defaultDockIni, const QString& dockIni);
// Deletes size.ini or grids.ini; a file that does not exist is no error.
void DeleteLayoutFile(const QString& fileName);
} // namespace Layouts
