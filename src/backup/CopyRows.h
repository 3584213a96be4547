#pragma once
// PostgreSQL takes rows through COPY ten times as fast as through INSERT. A restore sends a run of a dump's
// INSERTs as one COPY only where the server then stores exactly what the INSERTs would store, and refuses
// what they would refuse: every value a NULL, a text, or a number written in a form whose column's type
// reads its text as that number, into a plain table (no rules, no identity or generated column, no row
// security) whose column types the server names. Anything else goes as the INSERTs themselves.
// The texts are read here on their own, in the few forms the program and the dump tools write (a doubled
// quote, and in E'…' the escapes of a backslash, a quote, a tab, a line feed and a carriage return): a text
// written otherwise goes as its INSERT, which the server reads itself, so that the check after the restore
// never compares what the server stored with a reading the same as the one that sent it.
#include "backup/DumpReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class Connection;

namespace CopyRows {

// How a column's type reads a number's text as the number an INSERT's literal gives it.
enum class Column : quint8 {
    Whole,   // smallint, integer, bigint: a whole number
    Decimal, // numeric: any plain decimal number
    Float,   // real, double precision: any plain decimal number but a negative zero, which COPY keeps
    Other,   // anything else: a number there is not copied
};

// The columns of the table an INSERT fills, as the server has them; empty where a copy must not fill it.
using Target = QHash<QString, Column>;

// Asks the server, in the restore's transaction, for the table that name (as an INSERT writes it) names in
// the session. Empty when there is none, when it is not a plain table, or when a copy into it would act
// unlike an INSERT.
Target TargetOf(Connection& conn, const QByteArray& name);

// The table's name and the column list of an INSERT whose rows begin at rowsAt (just past its VALUES), as it
// writes them; the name alone in *name. Empty when the INSERT is not written "INSERT INTO name (…) VALUES".
QByteArray TargetText(const QByteArray& insert, qsizetype rowsAt, QByteArray* name);

// The statement that copies into that target: "COPY name (…) FROM STDIN".
QByteArray Statement(const QByteArray& targetText);

// Appends the statement's rows to out in COPY's text form, its values going to columns (one for each of its
// columns). False, out then holding part of them, when a value is not one a copy takes as the INSERT does.
bool AppendRows(QByteArray& out, const QByteArray& script, const DumpReader::Statement& statement,
                const QList<Column>& columns);

} // namespace CopyRows
