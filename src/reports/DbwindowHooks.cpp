// The database window's handlers that belong to reports and tools.
#include "db/Dbhlavni.h"

// The SQL manager's favourites: the manager itself is not built yet.
void TFdb::FillSqlFavourites() {}
