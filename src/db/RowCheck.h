#pragma once
// Two users may edit the same row at once: no editor locks what it shows. So that the second save does not
// silently throw away the first one's change, an editor keeps the row as it read it, and its save compares
// that with the row as stored now, inside the save's transaction, before it writes anything.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Connection;

namespace RowCheck {

// The first row a statement gives, as column name (lower case) -> value; empty when it gives none, *ok false
// when the statement failed.
QVariantMap ReadRow(Connection& conn, const QString& sql, bool* ok);

// The stored row whole ("select * from <table> where id='<id>'"), column names in lower case; empty when
// there is no such row, *ok false when the statement failed. With lock on a server, the row stays locked
// until the transaction ends, so that two saves of one row never both pass their check.
QVariantMap Read(Connection& conn, const QString& table, const QString& id, bool* ok, bool lock = false);

// Whether two values read from one column are the same value.
bool SameValue(const QVariant& a, const QVariant& b);

// Of the columns, those whose value now differs from the value read; a column that either row lacks is
// left out.
QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns);

enum class Result { Unchanged, Changed, Deleted, Failed };
// Run inside the save's transaction: the row read again (and locked on a server) and compared, in the
// columns the save writes, with the row as the editor read it. Deleted when the row is gone; Failed with
// *error when the statement failed.
Result Check(Connection& conn, const QString& table, const QString& id, const QVariantMap& read,
             const QStringList& columns, QString* error);

// What the editors say when the row changed or went since they read it, naming it as the object of the
// sentence ("Film", "Kolekci"); the question's answer Yes overwrites, No keeps the editor open.
QString ChangedQuestion(const QString& what);
QString DeletedText(const QString& what);

} // namespace RowCheck
