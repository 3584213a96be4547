#pragma once
// The SQL dump of a server catalogue for its backup, and running such a dump back. The script holds, for each
// of the 37 catalogue tables in the backup order, a drop statement, the table's definition with its indexes,
// and its rows; names are quoted in the server's way. It is written in the dialect of the connection's
// server (MySQL/MariaDB or PostgreSQL) as UTF-8 text with a byte-order mark and CR LF line ends, one
// statement per line. Pictures travel as hexadecimal bytes; on PostgreSQL they become large objects again.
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

// True when Run takes a script whole or not at all on this server (PostgreSQL). MySQL commits each table
// definition by itself, so there a failure leaves the tables up to the failing statement replaced.
bool RunsAsOneTransaction(const Connection& conn);

// Runs a dump on the connection as it was read, its bytes as the dump holds them, one statement a call, in
// the session modes it was read in (on MySQL with the restore's modes, RestoreModesStatement, before the
// dump and again after each of its settings, so that no value is cut or changed on its way in), in one
// transaction where the server allows it (RunsAsOneTransaction): there the dump's own statements that begin
// or commit a transaction are left out, so that it is taken whole or not at all. A caller that began that
// transaction itself commits or rolls it back; otherwise Run does. percent goes from 0 to 100.
// False with the failing statement and the server's words in *error, and false (rolled back where it is its
// own transaction) when the dump left its session in another database or schema than it began in. On MySQL
// what a dump that turned autocommit off wrote last is committed at its end.
// taken, when given, hears on this thread, as the server takes them, that every statement of the dump before
// the one it names was run.
[[nodiscard]] bool Run(Connection& conn, const Dump& dump,
                       const std::function<void(int percent)>& progress = {}, QString* error = nullptr,
                       const std::function<void(qsizetype statementsTaken)>& taken = {});
// The script read (Read) and run.
[[nodiscard]] bool Run(Connection& conn, const QString& script,
                       const std::function<void(int percent)>& progress = {}, QString* error = nullptr);

// PostgreSQL: a picture is a large object, which belongs to the database, not to the row or the table that
// names it: a table the dump drops leaves its pictures behind, named by nobody. HeldPictures gives the
// objects the pictures of the tables the dump changes name before it runs; LetGoOfPictures, in the same
// transaction after it, removes those of them no picture of the catalogue names any more and the session's
// user may remove. False with *error when they could not be read, or not removed (then a caller's
// transaction stands as it stood before the call). Elsewhere nothing to do.
[[nodiscard]] bool HeldPictures(Connection& conn, const Dump& dump, QList<qint64>* objects, QString* error);
[[nodiscard]] bool LetGoOfPictures(Connection& conn, const QList<qint64>& objects, QString* error);

// The tables a dump drops, makes or fills, in the backup's order: the only ones it changes.
QStringList ChangedTables(const Dump& dump);
// Of those, the ones whose first statement in the dump is not their drop: the dump changes them as they
// stand.
QStringList TablesKeptByDump(const Dump& dump);
// Of those, the ones the dump first names in a DROP TABLE IF EXISTS: it makes them anew whatever stands
// under their names.
QStringList TablesMadeAnewByDump(const Dump& dump);
// For each table the dump changes, how many of its statements must have run before no later one changes the
// table or holds it locked: past its last statement that names it, and where a LOCK TABLES named it, past
// the next LOCK or UNLOCK TABLES, which lets it go (the dump's end when none does).
QHash<QString, qsizetype> SettledAfter(const Dump& dump);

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
