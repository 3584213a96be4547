#pragma once
// What the main menu calls of the backup and restore.
#include <QString>
#include <functional>

class QWidget;
class TFdb;
class TMyAppConfig;

namespace BackupCommands {

// "Zálohování a obnova" on the database window, modally. A restore of the database file closes the window
// through closeDatabaseWindow (true when it is gone) and opens the restored file through openDatabase (an
// empty name opens the last database); a restore of the settings calls settingsRestored.
void ShowBackup(QWidget* parent, TFdb* db, TMyAppConfig& config,
                std::function<bool(TFdb*)> closeDatabaseWindow,
                std::function<void(const QString& file)> openDatabase,
                std::function<void()> settingsRestored = {});

} // namespace BackupCommands
