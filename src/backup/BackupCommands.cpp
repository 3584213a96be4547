#include "backup/BackupCommands.h"

#include "backup/Zaloha.h"
#include "platform/ui/Dialogs.h"

namespace BackupCommands {

void ShowBackup(QWidget* parent, TFdb* db, TMyAppConfig& config,
                std::function<bool(TFdb*)> closeDatabaseWindow,
                std::function<void(const QString& file)> openDatabase,
                std::function<void()> settingsRestored) {
    TBackupWindowActions actions;
    actions.closeDatabaseWindow = std::move(closeDatabaseWindow);
    actions.openDatabase = std::move(openDatabase);
    actions.settingsRestored = std::move(settingsRestored);
    TFzaloha dialog(parent, db, config, std::move(actions));
    Ui::RunModal(dialog);
}

} // namespace BackupCommands
