#pragma once
// What the main menu calls of the backup and restore.
#include <QString>
#include <functional>

class QWidget;
class TFdb;
class TMyAppConfig;

// What the backup dialog needs of the main window, which it cannot reach itself.
struct TBackupWindowActions {
    // Closes the database window without asking; true when it is gone.
    std::function<bool(TFdb*)> closeDatabaseWindow;
    // Opens a database file; an empty name opens the last database.
    std::function<void(const QString& file)> openDatabase;
    // After a settings restore: puts the restored tool-bar arrangement and window positions into effect and
    // keeps the open windows from writing their older layouts over the restored files.
    std::function<void()> settingsRestored;
    // Before a settings backup: writes the settings in use (the colour scheme and the other settings kept in
    // memory, the tool-bar arrangement, the changed list layouts) to their files; false when one could not
    // be written.
    std::function<bool()> saveSettingsInUse;
};

namespace BackupCommands {

// Tells the tables put aside (TablesAside) which tables are the catalogue's: the backup's list. Called once
// at the program's start.
void KnowCatalogueTables();

// "Zálohování a obnova" on the database window, modally. A restore of the database file closes the window
// through actions.closeDatabaseWindow (true when it is gone) and opens the restored file through
// actions.openDatabase (an empty name opens the last database); a restore of the settings calls
// actions.settingsRestored, and a settings backup first calls actions.saveSettingsInUse.
void ShowBackup(QWidget* parent, TFdb* db, TMyAppConfig& config, TBackupWindowActions actions);

} // namespace BackupCommands
