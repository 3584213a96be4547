// The reports part's handlers of the database window.
#include "reports/ReportsPart.h"

// The SQL manager's favourites: the manager itself is not built yet.
void ReportsPart::FillSqlFavourites() {}
