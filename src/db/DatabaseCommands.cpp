#include "db/DatabaseCommands.h"

#include "db/Dbhlavni.h"
#include "db/Infodb.h"
#include "db/Presun.h"
#include "platform/ui/Dialogs.h"

namespace DatabaseCommands {

void ShowDatabaseInfo(QWidget* dbWindow) {
    TFinfodb dialog(dbWindow);
    dialog.FormShow();
    Ui::RunModal(dialog);
}

void ShowMoveFields(QWidget* parent, TFdb* db) {
    TFpresun dialog(parent, db);
    Ui::RunModal(dialog);
}

} // namespace DatabaseCommands
