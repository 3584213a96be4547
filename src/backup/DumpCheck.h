#pragma once
// The value-for-value check that the tables a dump changes hold just its rows.
#include "backup/SqlDump.h"

#include <QString>
#include <QStringList>

class Connection;

namespace SqlDump {

// Whether the tables the dump drops, makes or fills hold just the rows it inserts: each stored row matched
// with exactly one row of the dump over all the table's columns, a column an INSERT leaves out with what the
// server fills in (its default; an id left to the server's counter matches any id no row of the dump gives).
// Each literal is taken as a strict server takes it into its column in the restore's session: a text in the
// character set the dump wrote it in, a number as its number (a PostgreSQL double as a double, a MariaDB
// float as a single, -0 apart from 0 where the server keeps it, NaN equal to NaN), a date or a time as its
// value, a picture byte for byte. A value the server would have to cut or change counts as a difference.
// Works for a dump of any form the reader takes, and keeps only a digest of each row: the tables are read
// back a part at a time. The other tables are not looked at. False with the first table that differs (its
// rows counted in both when they differ in number) or why the tables could not be read in *difference,
// which names the dump by against: Holds "v záloze", Matches by default "v kopii před obnovou" (the copy
// made before a restore).
bool Matches(Connection& conn, const Dump& dump, QString* difference,
             const QString& against = QStringLiteral("v kopii před obnovou"));
bool Matches(Connection& conn, const QString& script, QString* difference,
             const QString& against = QStringLiteral("v kopii před obnovou"));
// unread, when given, tells a table that could not be read (the connection lost, the server silent) from
// one that differs: then the tables were not compared at all.
bool Holds(Connection& conn, const Dump& dump, QString* difference, bool* unread = nullptr);
// The same for those of the tables the dump changes that are named, in the backup's order. A large table is
// read on several connections at once, each a range of its ids, where the connection is a MySQL one outside a
// transaction, unless inRanges is false (a check beside other work, which is not waited on).
bool Holds(Connection& conn, const Dump& dump, const QStringList& tables, QString* difference,
           bool* unread = nullptr, bool inRanges = true);

} // namespace SqlDump
