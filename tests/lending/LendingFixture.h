#pragma once
// A small catalogue made with the real schema for the lending tests. Rows get the ids the database gives, in
// the order below:
//   media 1 "Prázdné" (no film), 2 "Jeden" (1 film), 3 "Tři" (3 films), each with the pieces asked for;
//   films 1 (medium 2) and 2, 3, 4 (medium 3), counters 0;
//   contacts 1 Novák (reliable), 2 Dvořák (ok 0), 3 Svoboda (ok empty), counters 0.
// Every code list the main lists join has a row 1, and every film a booklet row.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QString>
#include <QVariant>

namespace LendingFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);

// Creates the schema and the rows on an open connection; false with *error on failure.
bool Make(Connection& conn, int pieces, QString* error);

// The first column of the statement's first row as text ("" when there is none); "?" when it failed.
QString Value(Connection& conn, const QString& sql);
int Count(Connection& conn, const QString& sql);

} // namespace LendingFixture
