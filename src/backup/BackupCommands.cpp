/*
 * Hands the dump's table list to TablesAside and runs the backup dialog for the menu.
 */
#include "backup/BackupCommands.h"

#include "backup/SqlDump.h"
#include "backup/Zaloha.h"
#include "platform/db/TablesAside.h"
#include "platform/ui/Dialogs.h"

namespace BackupCommands {

void KnowCatalogueTables() {
    TablesAside::SetCatalogueTables(SqlDump::BackupTables());
}

void ShowBackup(QWidget* parent, TFdb* db, TMyAppConfig& config, TBackupWindowActions actions) {
    TFzaloha dialog(parent, db, config, std::move(actions));
    // The dialog is a local, destroyed with its actions once this returns.
    Ui::RunModal(dialog);
}

} // namespace BackupCommands
