#pragma once
// Where the statements of an SQL text end, by the lexical rules of the connection's server. The SQL manager
// cuts what the user typed with these rules and a restore cuts its dump with them, so both send the server
// the same statements.
#include <QString>
#include <QStringList>

class Connection;

namespace SqlStatements {

// The lexical rules of a provider that decide where a statement ends.
enum class Dialect {
    SQLite,     // '' "" `` [] quoting without backslash escapes; -- and /* */ comments
    MySQL,      // a backslash escapes inside '' and ""; # and "-- " comments too; /*! */ is code
    PostgreSQL, // a backslash escapes only in E''; $$ and $tag$ quoting; /* */ comments nest
};
Dialect DialectOf(const Connection& conn);

struct Split {
    QStringList statements; // trimmed; empty pieces and pieces of nothing but comments left out
    bool separated = false; // the text held a ";" outside quotes and comments
    // The text ends inside a quoted text or a comment: what was left open and on which line (for the user).
    // Empty when everything is closed.
    QString unclosed;
};
// Cuts the text at each ";" that stands outside quoted texts and comments, by the rules of the dialect; the
// text after the last ";" is a statement too. The statements keep their comments.
Split SplitStatements(const QString& text, Dialect dialect);

// A statement as the server runs it: its comments gone (each one a blank), and on MySQL the text of a
// "/*!…*/" or "/*M!…*/" comment, which the server runs, kept without its marks and version number.
QString Code(const QString& statement, Dialect dialect);

} // namespace SqlStatements
