// What the database window keeps in the settings: the last database and the grid layouts.
#include "db/Dbhlavni.h"

void TFdb::LoadGridLayoutOf(QTableView* grid) { Q_UNUSED(grid); }

void TFdb::RememberAsLastDatabase() {}
