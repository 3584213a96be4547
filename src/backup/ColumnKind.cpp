#include "backup/ColumnKind.h"

#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>

namespace SqlDump {

ColumnKind KindOfType(const Connection& conn, const QString& type) {
    // The size and what follows it do not change the kind: varchar(120), int(11) unsigned, time(6).
    QString t = type.trimmed().toLower();
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open >= 0) t = t.left(open).trimmed();
    const auto in = [&t](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (t == QLatin1String(name)) return true;
        return false;
    };
    if (conn.IsMySQL()) {
        if (in({"tinyint", "smallint", "mediumint", "int", "integer", "bigint"})) return ColumnKind::Integer;
        if (t == QLatin1String("float")) return ColumnKind::Single;
        // REAL is a double but in the REAL_AS_FLOAT mode, which no session of the program keeps.
        if (in({"double", "double precision", "real"})) return ColumnKind::Double;
        if (in({"tinyblob", "blob", "mediumblob", "longblob", "binary", "varbinary"}))
            return ColumnKind::Bytes;
        if (in({"char", "varchar", "tinytext", "text", "mediumtext", "longtext"})) return ColumnKind::Text;
    } else if (conn.IsPostgreSQL()) {
        if (in({"smallint", "integer", "bigint", "int", "int2", "int4", "int8"})) return ColumnKind::Integer;
        if (in({"real", "float4"})) return ColumnKind::Single;
        // The program's float is PostgreSQL's double.
        if (in({"double precision", "float", "float8"})) return ColumnKind::Double;
        // The program's pictures: a large object's number.
        if (t == QLatin1String("oid")) return ColumnKind::Picture;
        if (t == QLatin1String("bytea")) return ColumnKind::Bytes;
        if (t == QLatin1String("time without time zone")) return ColumnKind::Time;
        if (in({"character varying", "varchar", "character", "char", "text"})) return ColumnKind::Text;
    } else {
        // An SQLite file keeps what it is given; these are the names the program gives its columns.
        if (t == QLatin1String("integer")) return ColumnKind::Integer;
        if (in({"float", "real", "double"})) return ColumnKind::Double;
        if (t == QLatin1String("blob")) return ColumnKind::Bytes;
        if (in({"varchar", "text"})) return ColumnKind::Text;
    }
    if (t == QLatin1String("date")) return ColumnKind::Date;
    if (t == QLatin1String("time")) return ColumnKind::Time;
    return ColumnKind::Other;
}

ColumnKind KindOf(const Connection& conn, const Schema::Column& column) {
    return KindOfType(conn, column.type ? QString::fromLatin1(column.type)
                                        : Schema::PictureType(conn.ProviderName()));
}

QString ReadExpression(const Connection& conn, ColumnKind kind, const QString& name) {
    // An SQLite file gives back what it was given.
    if (conn.IsSQLite()) return name;
    const bool mysql = conn.IsMySQL();
    switch (kind) {
    case ColumnKind::Picture:
        return conn.PictureBytesExpression(name);
    case ColumnKind::Single:
        // A MariaDB float (single precision) as a double, a PostgreSQL real as its four bytes.
        return mysql ? name + QStringLiteral("+0e0") : QStringLiteral("float4send(%1)").arg(name);
    case ColumnKind::Double:
        // A PostgreSQL double as its eight bytes, whatever the session's digits.
        return mysql ? name : QStringLiteral("float8send(%1)").arg(name);
    case ColumnKind::Date:
        // PostgreSQL's own text of a date follows the session's DateStyle, and its to_char goes through a
        // timestamp, which ends in 294276: a finite date comes as its number of days from 2000-01-01.
        if (mysql) return QStringLiteral("cast(%1 as char)").arg(name);
        return QStringLiteral("case when isfinite(%1) then (%1 - date '2000-01-01')::text else %1::text end")
            .arg(name);
    case ColumnKind::Time:
    case ColumnKind::Other:
        return mysql ? QStringLiteral("cast(%1 as char)").arg(name) : name + QStringLiteral("::text");
    case ColumnKind::Integer:
    case ColumnKind::Text:
    case ColumnKind::Bytes:
        break;
    }
    return name;
}

QString DateText(const Connection& conn, const QVariant& read) {
    const QString text = read.toString();
    return conn.IsPostgreSQL() ? PgDateText(text) : text;
}

QString PgDateText(const QString& text) {
    bool number = false;
    const qint64 days = text.toLongLong(&number);
    // infinity, -infinity
    if (!number) return text;
    // Both count days in the proleptic Gregorian calendar; QDate's year -1 is the year 1 before Christ.
    const QDate d = QDate(2000, 1, 1).addDays(days);
    const int year = d.year();
    return QStringLiteral("%1-%2-%3%4")
        .arg(qAbs(year), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(year < 0 ? QStringLiteral(" BC") : QString());
}

const QByteArray& RestoreModesStatement() {
    static const QByteArray statement =
        QByteArrayLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                          "'STRICT_ALL_TABLES,ALLOW_INVALID_DATES,NO_AUTO_VALUE_ON_ZERO'), "
                          "character_set_connection = @@SESSION.character_set_client");
    return statement;
}

} // namespace SqlDump
