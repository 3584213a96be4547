#pragma once
// A catalogue with the real schema and default code lists and four films on one medium:
// id 1 "Kolja" number 1, id 2 "Amadeus" number 2, ids 3 and 4 "Bota" and "Cesta" both numbered 3;
// each film has an empty booklet row.
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QString>

namespace SwapFixture {

bool Make(Connection& conn, QString* error);
// The numbers of films 1 to 4, as "1,2,3,3".
QString Numbers(Connection& conn);

// A database window on the catalogue with its lists open.
using Window = TestDb::Window;

} // namespace SwapFixture

#define SWAP_CATALOGUE(tmp, conn, provider) TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, SwapFixture::Make)
