#pragma once
// Where the statements of an SQL text end, by the lexical rules of the connection's server: the SQL manager
// cuts what the user typed with these rules. (A restore reads its dump with a stricter reader of its own,
// which takes only the statements of a catalogue dump.)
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

} // namespace SqlStatements
