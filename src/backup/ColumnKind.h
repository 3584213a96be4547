#pragma once
// What a catalogue column holds on its server, decided by one rule from its type's name whatever its case
// or size: the backup's writer selects and writes each value by it, the restore's session is set for what
// the kinds may hold, and the check after a restore reads and compares by it.
#include <QByteArray>
#include <QString>
#include <QVariant>

class Connection;
namespace Schema {
struct Column;
}

namespace SqlDump {

// How the server holds a column's values, and so how they are read, written and compared.
enum class ColumnKind { Integer, Single, Double, Date, Time, Text, Bytes, Picture, Other };

// The kind of a column by its type's name on the connection's server: the program's own spelling
// ("integer", "DATE", "varchar(120)", "float") and the server catalogue's ("int", "character varying",
// "double precision") alike. Other for a type none of the kinds holds whole (a datetime, a decimal).
ColumnKind KindOfType(const Connection& conn, const QString& type);
// The kind of a column of the program's schema on the connection's server (a picture column included).
ColumnKind KindOf(const Connection& conn, const Schema::Column& column);

// What to select for a column (its quoted name) to see its value as the server holds it: each number whole
// (the MariaDB driver gives a float to six digits; PostgreSQL's text of a double depends on the session),
// each date and time as the server writes it (the drivers have none of MariaDB's zero dates and negative
// times, PostgreSQL's infinities, dates before Christ or past 9999, times of 24:00 or microseconds).
QString ReadExpression(const Connection& conn, ColumnKind kind, const QString& name);
// A date as read with ReadExpression, in the form its server reads back as that date ("2011-02-31" and
// "0000-00-00" on MariaDB; "2011-08-12", "0044-03-15 BC", "300000-01-01", "infinity" on PostgreSQL).
QString DateText(const Connection& conn, const QVariant& read);
// The same for a PostgreSQL date read so, as its server's text.
QString PgDateText(const QString& read);

// On MySQL the modes a restore's session writes in, set before a dump and again after each of its settings
// (the dump's own modes kept beside them): strict, so that no value is cut or changed on its way in;
// ALLOW_INVALID_DATES, so that a date column takes back each date MariaDB holds (2011-02-31, which another
// client may have stored); NO_AUTO_VALUE_ON_ZERO, so that an id 0 stays 0 and is not numbered by the counter.
// The connection's character set is the client's again too, so that no letter becomes "?" on its way.
const QByteArray& RestoreModesStatement();

} // namespace SqlDump
