#pragma once
// The rows a new catalogue starts with, so that films and media can be entered at once and every list
// finds valid code-list ids to join on.
#include "db/Schema.h"

#include <QStringList>

namespace Schema {

// The insert statements of the default rows in the order they are sent, as the provider gets them. On
// MySQL and PostgreSQL, which refuse what SQLite keeps, an empty text for an integer column is written as
// NULL and a text longer than its column is cut to fit.
QStringList DefaultCodeListStatements(const QString& provider);

// Writes the default rows into the empty code lists of a new catalogue; fillText is the progress text
// ("Vyplňuji tabulky přednastavenými hodnotami"). Every row counts: at the first one refused, the rows are
// rolled back and the result is false with the statement and the database's answer in *error. Runs in the
// transaction the caller has open on the connection (the caller then commits or rolls back), else in one of
// its own.
bool FillDefaultCodeLists(Connection& conn, const QString& fillText, const SplashProgress& progress,
                          QString* error = nullptr);

enum class CreationFailure { None, Schema, CodeLists };

// A new catalogue: CreateSchema and then FillDefaultCodeLists, in one transaction on SQLite and PostgreSQL,
// so a failure leaves the database empty. On MySQL, where every table is committed by itself, only the rows
// share one transaction. Tells which of the two steps failed, with the details in *error.
CreationFailure CreateSchemaWithCodeLists(Connection& conn, const QString& tableText, const QString& fillText,
                                          const SplashProgress& progress, QString* error = nullptr);

} // namespace Schema
