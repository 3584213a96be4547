#pragma once
// The SQL dump of a server catalogue for its backup, and running such a dump back. The script holds, for each
// of the 37 catalogue tables in the backup order, a drop statement, the table's definition with its indexes,
// and its rows; names are quoted in the server's way. It is written in the dialect of the connection's
// server (MySQL/MariaDB or PostgreSQL) as UTF-8 text with a byte-order mark and CR LF line ends, one
// statement per line. Pictures travel as hexadecimal bytes; on PostgreSQL they become large objects again.
#include "db/SqlStatements.h"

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
// The script written to the file (replaced), readable by its owner alone; false with *error when a query or
// the write failed, and then the file is as it was.
bool WriteFile(Connection& conn, const QString& fileName, const TableProgress& progress = {},
               QString* error = nullptr);

// The statements of a script as Run takes them: cut by the rules of the server's dialect (SqlStatements), a
// byte-order mark at its start left out.
QStringList Statements(const QString& script, SqlStatements::Dialect dialect);

// Where a session writes: its database, and its schema (on MySQL the database again; empty on SQLite).
struct Place {
    QString database;
    QString schema;
};
bool SessionPlace(Connection& conn, Place* place, QString* error);

// The first statement of the script that would move its session to another database or schema, or make or
// drop one (USE, SET search_path, SET SCHEMA, CREATE or DROP DATABASE or SCHEMA, also as the text of a MySQL
// "/*!…*/" comment, which the server runs), unless it names only the place given (the catalogue's own) and
// drops nothing; empty when there is none.
QString SwitchingStatement(const Connection& conn, const QString& script, const Place& own);

// True when Run takes a script whole or not at all on this server (PostgreSQL). MySQL commits each table
// definition by itself, so there a failure leaves the tables up to the failing statement replaced.
bool RunsAsOneTransaction(const Connection& conn);

// The first statement of the script that would undo the one transaction Run takes it in or hand it on
// (ROLLBACK, ABORT, PREPARE TRANSACTION); empty when there is none, and always on a server where Run takes no
// transaction.
QString UndoingStatement(const Connection& conn, const QString& script);

// Runs a script on the connection, in one transaction where the server allows it (RunsAsOneTransaction):
// there the script's own statements that begin or commit a transaction (BEGIN, START TRANSACTION, COMMIT,
// END) are left out, so that it is taken whole or not at all. percent goes from 0 to 100. False with the
// failing statement and the server's words in *error, and false (rolled back where it is one transaction)
// when the script left its session in another database or schema than it began in. On MySQL what a script
// that turned autocommit off wrote last is committed at its end.
bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress = {},
         QString* error = nullptr);

// Whether the tables hold just what the script (one written by Script, a byte-order mark allowed) holds;
// false with the first table that differs (its rows counted in both) or why the tables could not be read in
// *difference, which names the script by against ("v kopii před obnovou": the copy made before a restore).
bool Matches(Connection& conn, const QString& script, QString* difference,
             const QString& against = QStringLiteral("v kopii před obnovou"));
// Whether each table of the backup has as many rows as the script (in the form Script writes) inserts into
// it; false too when the script holds no part for one of them.
bool SameRowCounts(Connection& conn, const QString& script);

} // namespace SqlDump
