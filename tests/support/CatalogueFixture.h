#pragma once
// A small catalogue made with the real schema: code lists, collections, media, films with booklets,
// contacts, people, loans and reservations, with one loan older than a week.
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QMap>

namespace CatalogueFixture {

// Creates the schema and fills it; today decides the loan dates. False with *error on failure.
bool Make(const TestEnv::TempDatabase& db, const QDate& today, QString* error);

} // namespace CatalogueFixture
