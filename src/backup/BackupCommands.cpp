#include "backup/BackupCommands.h"

#include "backup/Zaloha.h"
#include "platform/ui/Dialogs.h"

namespace BackupCommands {

void ShowBackup(QWidget* parent, TFdb* db, TMyAppConfig& config,
                std::function<bool(TFdb*)> closeDatabaseWindow,
                std::function<void(const QString& file)> openDatabase) {
    TBackupWindowActions actions;
    actions.closeDatabaseWindow = std::move(closeDatabaseWindow);
    actions.openDatabase = std::move(openDatabase);
    TFzaloha dialog(parent, db, config, std::move(actions));
    Ui::RunModal(dialog);
}

} // namespace BackupCommands
