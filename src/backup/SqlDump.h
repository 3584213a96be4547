#pragma once
// The SQL dump of a server catalogue for its backup, and a dump as a restore reads it. The script holds, for
// each of the 37 catalogue tables in the backup order, a drop statement, the table's definition with its
// indexes, and its rows; names are quoted in the server's way. It is written in the dialect of the
// connection's server (MySQL/MariaDB or PostgreSQL) as UTF-8 text with a byte-order mark and CR LF line ends,
// one statement per line. Pictures travel as hexadecimal bytes; on PostgreSQL they become large objects
// again. What a restore does with a read dump has rooms of its own: DumpRun.h runs it on the server,
// DumpCheck.h checks value for value that the tables hold its rows, and DumpPictures.h looks after the large
// objects of the pictures on PostgreSQL.
#include "backup/DumpReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace SqlDump {

// The tables of a backup, in their order: the stored list, its names trimmed of blanks and tabs.
const QStringList& BackupTables();

// (table name, table number from 1, number of tables)
using TableProgress = std::function<void(const QString& table, int number, int count)>;

// The whole script in memory. The catalogue is read in one state, in a read-only transaction that sees it as
// it was at its start and is ended afterwards (a caller's own transaction is read as it stands and left
// open). Each value is written by its column's kind (ColumnKind) so that the restore takes it back as the
// server holds it; a value the program's column would not take back whole (a column another client widened)
// fails the script, naming its table, column and row.
bool Script(Connection& conn, QString* script, const TableProgress& progress = {}, QString* error = nullptr);
// The same script written to the file (replaced), readable by its owner alone; false with *error when a
// query, a value or the write failed, and then the file is as it was.
bool WriteFile(Connection& conn, const QString& fileName, const TableProgress& progress = {},
               QString* error = nullptr);

// Where a session writes: its database, and its schema (on MySQL the database again; empty on SQLite).
struct Place {
    QString database;
    QString schema;
};
bool SessionPlace(Connection& conn, Place* place, QString* error);

// A script as a restore runs it: its bytes, read by DumpReader for the catalogue the connection works in.
struct Dump {
    QByteArray script; // without its byte-order mark
    DumpReader::Reading reading;
    SqlStatements::Dialect dialect = SqlStatements::Dialect::MySQL;
    // MySQL: the tables its statements write into in place of the catalogue's tables of those names (the
    // tables a restore fills before it swaps them in); Run sends each such name changed, Holds reads them.
    // Empty: the catalogue's own tables.
    QHash<QString, QString> into;
    // The tables its statements drop, make or fill, in the backup's order, each with the places in
    // reading.statements of the statements that fill it: found once as it is read (Read), so that a check
    // asking for one table at a time does not go through every statement of the dump again for each.
    struct Changed {
        QString table;
        QList<qsizetype> fills;
    };
    QList<Changed> changed;
    // The statement as the script writes it, for messages (QuotedStatement).
    QString Text(const DumpReader::Statement& statement) const;
    // Words about the tables it writes into (a server's message), each table of into named as the catalogue's
    // table it stands for: the user knows the catalogue's tables, not where the restore fills them.
    QString Named(const QString& words) const;
};
// A statement as a message quotes it: without the blanks around it, and cut to its first 200 characters
// with "…" after them when it is longer.
QString QuotedStatement(const QString& statement);
// The start of the message that refuses a backup holding a statement no catalogue backup holds; the statement
// follows on the next line.
QString StatementNotInBackupText();
// The start of the message that refuses a backup making a catalogue table unlike the program's: without the
// columns named (or with picture, those picture columns of a type that holds no picture); the statement
// follows on the next line.
QString TableUnlikeTheProgramText(const QString& table, const QStringList& columns, bool picture);
// Reads the script's bytes (a byte-order mark allowed) for the connection's catalogue. False with *error
// when a statement is not one a catalogue dump holds (naming it), when a PostgreSQL dump is not UTF-8 (the
// only encoding its server is let read it in), when it holds no table of the catalogue, or when the
// catalogue's place could not be read: then nothing may run.
[[nodiscard]] bool Read(Connection& conn, QByteArray script, Dump* dump, QString* error);
// The catalogue a dump is read for: the connection's server, place and tables and their columns.
[[nodiscard]] bool CatalogueFor(Connection& conn, DumpReader::Catalogue* catalogue, QString* error);
// Reads the script (without its byte-order mark) for that catalogue, on any thread; waitFor as
// DumpReader::Read takes it, for a script read while it is written (false, and the reading cut, when its
// bytes stop coming).
[[nodiscard]] bool Read(const DumpReader::Catalogue& catalogue, QByteArray script, Dump* dump, QString* error,
                        const std::function<bool(qsizetype upTo)>& waitFor = {});
// The same for a script of the program's own (UTF-8).
[[nodiscard]] bool Read(Connection& conn, const QString& script, Dump* dump, QString* error);

// The tables a dump drops, makes or fills, in the backup's order: the only ones it changes.
QStringList ChangedTables(const Dump& dump);
// Of those, the ones whose first statement in the dump is not their drop: the dump changes them as they
// stand.
QStringList TablesKeptByDump(const Dump& dump);
// Of those, the ones the dump first names in a DROP TABLE IF EXISTS: it makes them anew whatever stands
// under their names.
QStringList TablesMadeAnewByDump(const Dump& dump);

} // namespace SqlDump
