#pragma once
// Reads back what a catalogue database holds, the same way on the three providers, so tests compare the
// database itself with their own expectations.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <QVariant>
#include <functional>

namespace CatalogueProbe {

// Opens a connection on a temporary database (creating the SQLite file).
bool Open(const TestEnv::TempDatabase& db, Connection& conn);

QStringList TableNames(Connection& conn); // sorted, lower case
// "name type" per column in table order; the id column as "id key" when it is the automatic key.
QStringList Columns(Connection& conn, const QString& table);
// "name table column" with " DESC" for descending ones; sorted, lower case.
QStringList Indexes(Connection& conn);
// Every row of a select, each value as text; NULL reads as "NULL".
QList<QStringList> Rows(Connection& conn, const QString& sql);

// How the provider reports a column declared with the given type word (PICTURE: the picture type).
QString ReportedType(const QString& provider, const QString& declared);

// Records the progress steps a creation reports, in order.
struct ProgressRecorder {
    QList<QPair<QString, int>> steps;
    std::function<void(const QString&, int)> Fn() {
        return [this](const QString& text, int percent) { steps.append({text, percent}); };
    }
};

} // namespace CatalogueProbe
