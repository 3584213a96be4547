/*
 * Runs the mass e-mail dialog modally; its unsent text is lost on return.
 */
#include "lending/LendingCommands.h"

#include "lending/Hromadnyemail.h"

void LendingCommands::ShowMassEmail(QWidget* parent, TFdb* db, TMyAppConfig& config) {
    if (!db) return;
    TFhromadnyemail dialog(parent, *db, config);
    dialog.Execute();
}
