#pragma once
// The key on `id` of every catalogue table. MySQL and SQLite catalogues have always been made with it;
// PostgreSQL catalogues made before it was given have none, so two rows could share an id there. Opening
// such a catalogue adds the key to each table whose ids allow it.
#include <QStringList>

class Connection;

namespace SchemaKeys {

struct Result {
    QStringList added;      // tables that got their key now
    QStringList duplicates; // tables left without a key: an id there is doubled (or empty)
    QString error;          // the first statement that failed and the database's answer
};

// Adds the missing keys of a PostgreSQL catalogue; on the other providers there is nothing to do.
Result AddMissingIdKeys(Connection& conn);

} // namespace SchemaKeys
