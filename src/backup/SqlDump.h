#pragma once
// The SQL dump of a server catalogue for its backup, and running such a dump back. The script holds, for each
// of the 37 catalogue tables in the backup order, a drop statement, the table's definition with its indexes,
// and its rows; names are quoted in the server's way. It is written in the dialect of the connection's
// server (MySQL/MariaDB or PostgreSQL) as UTF-8 text with a byte-order mark and CR LF line ends, one
// statement per line. Pictures travel as hexadecimal bytes; on PostgreSQL they become large objects again.
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace SqlDump {

// The tables of a backup, in their order: the stored list, its names trimmed of blanks and tabs.
const QStringList& BackupTables();

// (table name, table number from 1, number of tables)
using TableProgress = std::function<void(const QString& table, int number, int count)>;

// The whole script in memory.
bool Script(Connection& conn, QString* script, const TableProgress& progress = {}, QString* error = nullptr);
// The script written to the file (replaced); false with *error when a query or the write failed, and then no
// file is left.
bool WriteFile(Connection& conn, const QString& fileName, const TableProgress& progress = {},
               QString* error = nullptr);

// The statements of a script: split at ";" outside quoted texts, quoted names and comments. Quoted texts may
// double their quote or escape it with "\" (MySQL texts, PostgreSQL E'' texts). Empty statements are dropped.
QStringList SplitStatements(const QString& script, bool backslashEscapes);

// Runs a script on the connection. On PostgreSQL it runs in one transaction, so a failure leaves the tables
// as they were; MySQL commits each table definition by itself, so there a failure leaves the tables up to the
// failing statement replaced. percent goes from 0 to 100. False with the failing statement's error in *error.
bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress = {},
         QString* error = nullptr);

} // namespace SqlDump
