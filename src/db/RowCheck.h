#pragma once
// Two users may edit the same row at once: no editor locks what it shows. So that the second save does not
// silently throw away the first one's change, an editor keeps the row as it read it, and its save compares
// that with the row as stored now, inside the save's transaction, before it writes anything.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <utility>

class Connection;

namespace RowCheck {

// The first row a statement gives, as a record of its columns in order; empty when it gives none, *ok false
// when the statement failed (the connection's LastError() tells why). Numbers come as the server holds them:
// on MariaDB, whose driver gives a float column to six digits (12345.67 as 12345.7), the row is read as the
// lists read theirs, so that a value read, shown and written back stays what it was.
QSqlRecord ReadRecord(Connection& conn, const QString& sql, bool* ok);

// The first row a statement gives, as column name (lower case) -> value; empty when it gives none, *ok false
// when the statement failed.
QVariantMap ReadRow(Connection& conn, const QString& sql, bool* ok);

// The stored row whole ("select * from <table> where id='<id>'"), column names in lower case; empty when
// there is no such row, *ok false when the statement failed. With lock on a server, the row stays locked
// until the transaction ends, so that two saves of one row never both pass their check.
QVariantMap Read(Connection& conn, const QString& table, const QString& id, bool* ok, bool lock = false);

// Whether two values read from one column are the same value.
bool SameValue(const QVariant& a, const QVariant& b);
// Whether the stored value is the one a statement writes as this value (the text between the statement's
// apostrophes, or NULL). Numbers and dates are compared as numbers and dates, since providers give them
// back in forms of their own; anything in doubt counts as different.
bool SameAsWritten(const Connection& conn, const QVariant& stored, const QString& written);

// A stored value as an editor shows it. One value has several stored forms (NULL or an empty text, 0 or
// "0.00", a date with or without a time, a text with the line breaks of another system), written by the
// importers, by the servers in strict mode and by the editors each in their own way; a user changed a field
// only when what it shows changed. A text that is no number or date stays itself, and so counts as
// different from any other form.
namespace Shown {
QVariant Text(const QVariant& value);   // NULL as empty; "\r\n" as "\n"; without blanks at either end
QVariant Number(const QVariant& value); // NULL and an empty text as 0; to the hundredth the editors show
QVariant Flag(const QVariant& value);   // ticked unless NULL, empty or 0
// NULL as the date a date edit shows when it is given none (1 January 2000), which the editor then saves.
QVariant Date(const QVariant& value);
} // namespace Shown
// How an editor shows the value of each of its columns; empty (no value) for a column it does not compare.
using ShownValue = std::function<QVariant(const QString& column, const QVariant& value)>;

// Of the columns, those whose value now differs from the value read; a column that either row lacks is
// left out.
QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns);
// The same, comparing the values as the editor shows them.
QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns,
                           const ShownValue& shown);

// Whether the value a save writes into the column (as SameAsWritten takes it) is a change of the user's:
// it differs from the value the editor read, or the editor read none. An empty column left empty (an empty
// text or a zero written into NULL) is no change.
bool UsersChange(const Connection& conn, const QVariantMap& read, const QString& column,
                 const QString& written);

// Of the columns another user changed since the row was read, those this user left as read: the save that
// writes only its user's changes keeps them as stored. written holds the columns the save writes with their
// values as SameAsWritten takes them. A group is a field and the columns made from it (derived): its columns
// count as changed by this user when a column of the field is, and are kept all together otherwise. A
// derived column says nothing of the user (the row read may hold it made by other rules).
QStringList ColumnsToKeep(const Connection& conn, const QList<std::pair<QString, QString>>& written,
                          const QVariantMap& read, const QStringList& othersChanged,
                          const QList<QStringList>& groups = {}, const QStringList& derived = {});

enum class Result { Unchanged, Changed, Deleted, Failed };
// Run inside the save's transaction: the row read again (and locked on a server) and compared, in the
// columns the save writes, with the row as the editor read it. Deleted when the row is gone; Failed with
// *error when the statement failed.
// *now, when given, gets the row as stored now. With shown, the values are compared as the editor shows them.
Result Check(Connection& conn, const QString& table, const QString& id, const QVariantMap& read,
             const QStringList& columns, QString* error, QVariantMap* now = nullptr,
             const ShownValue& shown = {});

// What the editors say when the row changed or went since they read it, naming it as the object of the
// sentence ("Film", "Kolekci"); the question's answer Yes overwrites, No keeps the editor open.
QString ChangedQuestion(const QString& what);
// The same question of an editor whose Yes writes only what its user changed (the other user's values stay
// in the fields its user left alone): it names the fields the other user changed by their captions, and
// the editor's button that takes the stored values in after No.
QString MergeQuestion(const QString& what, const QStringList& fields, const QString& takeButton);
QString DeletedText(const QString& what);

} // namespace RowCheck
