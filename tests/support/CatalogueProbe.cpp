/*
 * Reads tables, columns, indexes and rows from the database's own catalogue and brings them to one
 * text form, so that a single expected list can serve SQLite, MySQL and PostgreSQL. Each reader
 * branches on the provider, with PostgreSQL as the last case, and then evens out letter case,
 * order or type names. Column types are the exception: they stay as the provider reports them, and
 * the expected side is translated with the type mapping at the end.
 */
#include "support/CatalogueProbe.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace CatalogueProbe {

bool Open(const TestEnv::TempDatabase& db, Connection& conn) {
    return conn.Open(db.Connection(), true);
}

// Lower-casing comes before sorting, because capitals sort ahead of small letters and the order
// would otherwise depend on how a provider stores names.
static QStringList Column0(Connection& conn, const QString& sql) {
    QStringList out;
    QSqlQuery q = conn.Select(sql);
    while (q.next())
        out << q.value(0).toString().toLower();
    std::sort(out.begin(), out.end());
    return out;
}

// Each query is limited to the tables of this database: SQLite's internal ones, such as
// sqlite_sequence, are left out by prefix, MySQL is held to the current database and PostgreSQL to
// the public schema.
QStringList TableNames(Connection& conn) {
    if (conn.IsSQLite())
        return Column0(conn,
                       "select name from sqlite_master where type='table' and name not like 'sqlite_%'");
    if (conn.IsMySQL())
        return Column0(conn,
                       "select table_name from information_schema.tables where table_schema=database()");
    return Column0(conn, "select table_name from information_schema.tables where table_schema='public'");
}

// The result is empty when the table is not found. The name is compared as given, and SQLite
// compares text case-sensitively, so pass it there as it was declared.
QStringList Columns(Connection& conn, const QString& table) {
    QStringList out;
    if (conn.IsSQLite()) {
        // The pragma reports standard type names in capitals; the creation statement keeps them as declared.
        QSqlQuery q =
            conn.Select("select sql from sqlite_master where type='table' and name='" + table + "'");
        if (!q.next()) return out;
        const QString sql = q.value(0).toString();
        const int open = sql.indexOf('(');
        // The text between the first and the last parenthesis is split at every comma, so this
        // relies on definitions that contain none. From "(id INTEGER PRIMARY KEY, nazev
        // varchar(50))" come "id key" and "nazev varchar(50)".
        for (const QString& def : sql.mid(open + 1, sql.lastIndexOf(')') - open - 1).split(',')) {
            const QString d = def.simplified();
            const QString name = d.section(' ', 0, 0);
            const QString type = d.section(' ', 1);
            out << name + " " + (type.toLower() == "integer primary key" ? QString("key") : type);
        }
    } else if (conn.IsMySQL()) {
        QSqlQuery q =
            conn.Select("select column_name, column_type, column_key, extra from information_schema.columns "
                        "where table_schema=database() and table_name='" +
                        table + "' order by ordinal_position");
        while (q.next()) {
            // All three conditions must hold: a primary key that does not count up by itself is
            // reported with its plain type.
            const bool key = q.value(2).toString() == "PRI" && q.value(3).toString() == "auto_increment" &&
                             q.value(1).toString().startsWith("int");
            out << q.value(0).toString() + " " + (key ? QString("key") : q.value(1).toString());
        }
    } else {
        QSqlQuery q =
            conn.Select("select column_name, data_type, character_maximum_length, column_default "
                        "from information_schema.columns where table_schema='public' and table_name='" +
                        table + "' order by ordinal_position");
        while (q.next()) {
            QString type = q.value(1).toString();
            // PostgreSQL keeps the length in a column of its own; joined here, it gives "character
            // varying(50)", the form the type mapping produces for varchar(50).
            if (!q.value(2).isNull()) type += "(" + q.value(2).toString() + ")";
            // An automatic key shows itself by a default that draws from a sequence.
            const bool key = type == "integer" && q.value(3).toString().startsWith("nextval(");
            out << q.value(0).toString() + " " + (key ? QString("key") : type);
        }
    }
    return out;
}

// An index over several columns gives one entry per column.
QStringList Indexes(Connection& conn) {
    QStringList out;
    if (conn.IsSQLite()) {
        QSqlQuery q = conn.Select("select name, tbl_name from sqlite_master where type='index'");
        QList<QStringList> found;
        while (q.next())
            found << QStringList{q.value(0).toString(), q.value(1).toString()};
        for (const auto& f : found) {
            QSqlQuery x = conn.Select("pragma index_xinfo(" + f[0] + ")");
            while (x.next())
                if (x.value("key").toInt() == 1)
                    out << (f[0] + " " + f[1] + " " + x.value("name").toString() +
                            (x.value("desc").toInt() ? " DESC" : ""));
        }
    } else if (conn.IsMySQL()) {
        QSqlQuery q = conn.Select("select index_name, table_name, column_name, collation, non_unique from "
                                  "information_schema.statistics where table_schema=database() and "
                                  "index_name<>'PRIMARY'");
        while (q.next())
            out << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString() +
                       (q.value(3).toString() == "D" ? " DESC" : "") +
                       (q.value(4).toInt() == 1 ? "" : " UNIQUE");
    } else {
        QSqlQuery q =
            conn.Select("select indexname, tablename, indexdef from pg_indexes where schemaname='public' "
                        "and indexname not like '%\\_pkey'");
        // Only a plain, non-unique btree index on one column matches. Anything else is returned as
        // "?" with its whole definition, so it differs from an expected entry instead of passing
        // for a simple index.
        static const QRegularExpression re("^CREATE INDEX \\S+ ON \\S+ USING btree \\((\\w+)( DESC)?\\)$");
        while (q.next()) {
            const auto m = re.match(q.value(2).toString());
            out << q.value(0).toString() + " " + q.value(1).toString() + " " +
                       (m.hasMatch() ? m.captured(1) + m.captured(2) : "?" + q.value(2).toString());
        }
    }
    for (QString& s : out) {
        const bool desc = s.endsWith(" DESC");
        s = s.toLower();
        // Lower-casing also turns the marker into " desc", so its five characters are cut and put
        // back in capitals: "IX_A film Nazev DESC" becomes "ix_a film nazev DESC".
        if (desc) s = s.left(s.size() - 5) + " DESC";
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A failed select returns a single row with one "ERROR ..." cell, which keeps it apart from a
// select that finds nothing. A stored text "NULL" reads the same as a real null.
QList<QStringList> Rows(Connection& conn, const QString& sql) {
    QList<QStringList> out;
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return {{"ERROR " + conn.LastError()}};
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
        out << row;
    }
    return out;
}

// SQLite keeps the declared word, so only an exact PICTURE is translated there; for the others the
// word is lower-cased first. On PostgreSQL varchar(50) keeps what follows its seven letters and
// becomes "character varying(50)".
QString ReportedType(const QString& provider, const QString& declared) {
    if (provider == "SQLite") return declared == "PICTURE" ? QString("blob") : declared;
    const QString t = declared.toLower();
    if (provider == "MySQL") {
        if (t == "picture") return "blob";
        if (t == "integer") return "int(11)";
        return t;
    }
    if (t == "picture") return "oid";
    if (t == "float") return "double precision";
    if (t == "time") return "time without time zone";
    if (t.startsWith("varchar")) return "character varying" + t.mid(7);
    return t;
}

} // namespace CatalogueProbe
