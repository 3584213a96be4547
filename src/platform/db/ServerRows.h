#pragma once
// Reading a statement's rows from a database server straight into the column store, through the server's
// own client library on the handle of the connection the program opened: no value object per cell, and rows
// taken as they arrive rather than held whole beside the list. The cells land as the Qt driver's values
// would (the same kinds, the same numbers, dates and texts), so the two ways of reading are interchangeable,
// but for single-precision numbers: the driver gives a MariaDB float to six digits and a PostgreSQL real
// from its shortest text (2^31 as 2147483600); here both come as SingleAsTyped gives them.
#include <QList>
#include <functional>
#include <optional>

class Connection;
class QByteArray;
class QString;
struct Table;

namespace ServerRows {
// Loads the statement's result into `into`. nullopt when this reader does not take the statement, which is
// then not sent: not a server connection, a PostgreSQL connection inside a transaction (a failed statement
// there needs the connection's savepoint) or busy, or reading turned off. A statement it sends it reads
// whatever the types of its columns, as a statement may change data and must not run twice. Otherwise
// whether it ran; on failure `error` tells why in the client library's words, `code` (when given) the
// server's code for it (MariaDB's error number, PostgreSQL's SQLSTATE; empty when none), and `into` is
// empty.
std::optional<bool> Load(Connection* connection, const QString& sql, Table* into, QString* error,
                         QString* code = nullptr);

// Reads a statement's rows one at a time, each value in the server's text (for a comparison that needs the
// values as the server wrote them and no value object per cell): row() gets a row's values (nullptr for
// NULL) and their lengths, and stops the reading by returning false. They come as the server sends them
// (rows may come before a failure: what was read then counts for nothing); on PostgreSQL also inside a
// transaction, where a failure leaves the transaction failed for the caller to give up. The call waits on
// the server as the connection's own statements do. nullopt when this reader does not take the statement
// (as Load, but for the transaction), which is then not sent; otherwise whether it ran, with the
// connection's LastError() and *error telling why not (a row() that stopped it is no failure).
std::optional<bool>
ReadText(Connection* connection, const QString& sql,
         const std::function<bool(const char* const* values, const unsigned long* lengths)>& row,
         QString* error);

// A PostgreSQL bytea as ReadText gives its text (hex, or the older escape form), as its bytes: decoded by the
// client library, as the driver decodes it. Empty without the library.
QByteArray PgBytes(const QByteArray& text);

// The connection's own bounds need two things only the client libraries tell (this file is the one that
// speaks to them): the socket of a PostgreSQL connection (-1 for another or when there is none), and whether
// a server connection's last failure broke it (the server went away or stopped answering), so that it must
// connect again before the next statement.
int PgSocket(Connection* connection);
bool HandleBroken(Connection* connection);
// The socket of a server connection of either kind (-1 when there is none), which a user who stops waiting
// for the server shuts down.
int Socket(Connection* connection);

// Two settings of a MySQL connection that only its client library makes: it gives the server no file of this
// computer when a statement asks for one (LOAD DATA LOCAL), and (SingleStatements) the server takes one
// statement a call. False when the library could not make them.
bool RefuseLocalFiles(Connection* connection);
bool SingleStatements(Connection* connection);

// Runs one MySQL statement given as its bytes, sent as they are (the Qt driver takes text, which it sends
// as UTF-8): a restore sends a dump's texts and pictures in the bytes and the character set the dump names.
// Rows it gives are read away. False with the client library's words in *error and the server's code in
// *code when it failed or the connection has no MySQL handle.
bool RunBytes(Connection* connection, const QByteArray& statement, QString* error, QString* code);
// The same on PostgreSQL, where bytes must be UTF-8, the statement is one the server takes alone (the
// extended protocol refuses several in one call), and inside a transaction it runs without a savepoint of its
// own: a failure leaves the transaction failed.
bool RunPgBytes(Connection* connection, const QByteArray& statement, QString* error, QString* code);
// The same for a "COPY … FROM STDIN" that reads copyRows, its rows in COPY's text form (a row a line, its
// values between tabs, "\N" for NULL, a backslash, tab, line feed and carriage return escaped). A statement
// that begins no copy with rows given, or a copy without them, fails and leaves the connection usable.
// byteaValues are bound to the statement's $1, $2, … as bytea, in the binary form.
bool RunPgBytes(Connection* connection, const QByteArray& statement, const QByteArray* copyRows,
                QString* error, QString* code, const QList<QByteArray>& byteaValues = {});

// A single-precision number (a MariaDB float, a PostgreSQL real) as the user typed it: the shortest decimal
// that gives the same number (12345.67, not 12345.669921875), and a whole number as it is (2147483648, which
// the server compares, not 2147483600). The lists, their filters and exports and the editors then see the
// value a save writes back unchanged.
double SingleAsTyped(float f);

// Tests load the same rows both ways: while off, Load declines every statement.
void SetEnabled(bool on);
} // namespace ServerRows
