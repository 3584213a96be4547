// Fuzz target: a restore's reader of a catalogue dump. The first byte picks the server ('P' PostgreSQL,
// anything else MariaDB), the rest is the dump. Every statement the reader passes is read again here, by a
// reader of this file's own, and must be one statement of a catalogue dump's shapes (the catalogue's tables,
// literal values, the dump tools' settings) with nothing around it; a catalogue table it makes has every
// column of the catalogue's, each picture of the server's picture type; and on PostgreSQL it puts nothing but
// NULL or a new large object into a column that names one (a catalogue's picture column, or an oid column of
// a table the dump made), where the server puts it: which tables are there and what their columns are this
// file follows itself, from the catalogue's tables and the statements' own text, as the server runs them.
// Anything else aborts.
#include "backup/DumpReader.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using DumpReader::Catalogue;
using Dialect = SqlStatements::Dialect;

const QStringList kTables = {QStringLiteral("film"), QStringLiteral("c_typ"), QStringLiteral("zakaznik"),
                             QStringLiteral("booklet")};

bool NameChar(QChar c) {
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

QString Upper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

QString Lower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

// The statement as a line of placeholders: key words in capitals, <T> a catalogue table (qualified only by
// the catalogue's own place), <OWN> that place, <N> another quoted name, <S:letters> a text, <E> an escaped
// text, <X> bytes, <9:digits> a number, <V> a user variable, @@NAME a server variable, "?" anything else.
// Empty when the statement is not one piece of code: a ";", a comment, a client command, a text left open.
struct Item {
    QString text;
    QString name; // the name a word or quoted name gives, as the server compares it
};

// The statement's items; false when it is not one piece of code.
bool Items(const QString& code, const Catalogue& c, QList<Item>* out) {
    const bool mysql = c.dialect == Dialect::MySQL;
    QList<Item>& items = *out;
    items.clear();
    const qsizetype n = code.size();
    auto quoted = [&](qsizetype at, bool backslash, QString* inner) -> qsizetype {
        const QChar q = code.at(at);
        inner->clear();
        for (qsizetype k = at + 1; k < n; ++k) {
            if (backslash && code.at(k) == QLatin1Char('\\')) {
                if (++k >= n) return -1;
                *inner += QLatin1Char('\\') + code.at(k);
                continue;
            }
            if (code.at(k) == q) {
                if (k + 1 < n && code.at(k + 1) == q) {
                    *inner += q;
                    ++k;
                    continue;
                }
                return k + 1;
            }
            *inner += code.at(k);
        }
        return -1;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar ch = code.at(i);
        const QChar next = i + 1 < n ? code.at(i + 1) : QChar();
        // Tokens stand one blank apart, or apart by the blanks the script wrote (a line break among them).
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        // Each byte is one character: one beyond ASCII (0xA0 too) is part of a name on both servers.
        if (ch.unicode() == 0 || ch == QLatin1Char(';') || ch == QLatin1Char('\\') || (ch.unicode() < 0x80 && ch.isSpace()) ||
            (ch == QLatin1Char('-') && next == QLatin1Char('-')) ||
            (ch == QLatin1Char('/') && next == QLatin1Char('*')) || (mysql && ch == QLatin1Char('#')) ||
            (!mysql && ch == QLatin1Char('$')))
            return false;
        QString inner;
        if (ch == QLatin1Char('\'') || (mysql && ch == QLatin1Char('"'))) {
            const qsizetype end = quoted(i, mysql, &inner);
            if (end < 0) return false;
            items << Item{inner.contains(QLatin1Char('<')) || inner.contains(QLatin1Char('>'))
                              ? QStringLiteral("<S>")
                              : QStringLiteral("<S:%1>").arg(Upper(inner)),
                          {}};
            i = end;
            continue;
        }
        if (ch == QLatin1Char('`') || (!mysql && ch == QLatin1Char('"'))) {
            const qsizetype end = quoted(i, false, &inner);
            if (end < 0) return false;
            items << Item{QStringLiteral("<N>"), inner};
            i = end;
            continue;
        }
        const auto digit = [](QChar d) { return d >= QLatin1Char('0') && d <= QLatin1Char('9'); };
        if (digit(ch) || (ch == QLatin1Char('.') && digit(next))) {
            static const QRegularExpression number(QStringLiteral("\\G([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
            const QRegularExpressionMatch m = number.match(code, i);
            const qsizetype end = i + m.capturedLength();
            if (end < n && NameChar(code.at(end))) return false;
            items << Item{QStringLiteral("<9:%1>").arg(m.captured()), {}};
            i = end;
            continue;
        }
        if (mysql && ch == QLatin1Char('@')) {
            qsizetype k = i + 1;
            const bool server = next == QLatin1Char('@');
            if (server) ++k;
            const qsizetype start = k;
            while (k < n && (NameChar(code.at(k)) || (server && code.at(k) == QLatin1Char('.'))))
                ++k;
            if (k == start) return false;
            items << Item{server ? QStringLiteral("@@") + Upper(code.mid(start, k - start)) : QStringLiteral("<V>"),
                          {}};
            i = k;
            continue;
        }
        if (NameChar(ch)) {
            qsizetype k = i;
            while (k < n && NameChar(code.at(k)))
                ++k;
            const QString word = code.mid(i, k - i);
            if (k < n && code.at(k) == QLatin1Char('\'') && word.size() == 1) {
                const bool hex = mysql && (ch == QLatin1Char('X') || ch == QLatin1Char('x'));
                const bool escaped = !mysql && (ch == QLatin1Char('E') || ch == QLatin1Char('e'));
                if (hex || escaped) {
                    const qsizetype end = quoted(k, escaped, &inner);
                    if (end < 0) return false;
                    static const QRegularExpression bytes(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
                    if (hex && !bytes.match(inner).hasMatch()) return false;
                    items << Item{hex ? QStringLiteral("<X>") : QStringLiteral("<E>"), {}};
                    i = end;
                    continue;
                }
            }
            items << Item{Upper(word), mysql ? word : Lower(word)};
            i = k;
            continue;
        }
        items << Item{QStringLiteral("()=,.-").contains(ch) ? QString(ch) : QStringLiteral("?"), {}};
        ++i;
    }
    return true;
}

QString Skeleton(const QString& code, const Catalogue& c) {
    const bool mysql = c.dialect == Dialect::MySQL;
    QList<Item> items;
    if (!Items(code, c, &items)) return {};
    // Tables and the catalogue's own place by name.
    const QString own = mysql ? c.database : c.schema;
    QStringList out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        if (!item.name.isEmpty() && item.name == own && k + 2 < items.size() &&
            items[k + 1].text == QLatin1String(".") && kTables.contains(items[k + 2].name)) {
            out << QStringLiteral("<T>");
            k += 2;
        } else if (!item.name.isEmpty() && kTables.contains(item.name)) {
            out << QStringLiteral("<T>");
        } else if (!item.name.isEmpty() && item.name == own) {
            out << QStringLiteral("<OWN>");
        } else {
            out << item.text;
        }
    }
    return out.join(QLatin1Char(' '));
}

// The shapes, written as patterns over the skeleton.
QString Shapes(bool mysql) {
    const QString word = QStringLiteral("[A-Z_$\\x{80}-\\x{10FFFF}][A-Z0-9_$\\x{80}-\\x{10FFFF}]*");
    const QString name = QStringLiteral("(?:%1|<N>|<T>|<OWN>)").arg(word);
    const QString text = QStringLiteral("<S(?::[^>]*)?>");
    const QString number = QStringLiteral("(?:- )?<9:[^>]*>");
    const QString literal =
        mysql ? QStringLiteral("(?:NULL|%1|%2|<X>)").arg(number, text)
              : QStringLiteral("(?:NULL|%1|%2|<E>|LO_FROM_BYTEA \\( <9:0> , DECODE \\( <S:(?:[0-9A-F]{2})*> , "
                               "<S:HEX> \\) \\))")
                    .arg(number, text);
    const QString row = QStringLiteral("\\( %1(?: , %1)* \\)").arg(literal);
    const QString type =
        QStringLiteral("(?:INT|INTEGER|SMALLINT|TINYINT|MEDIUMINT|BIGINT|SERIAL|VARCHAR|CHAR|CHARACTER(?: VARYING)?|"
                       "TEXT|TINYTEXT|MEDIUMTEXT|LONGTEXT|BLOB|TINYBLOB|MEDIUMBLOB|LONGBLOB|BYTEA|OID|DATE|DATETIME|"
                       "TIME|TIMESTAMP|FLOAT|DOUBLE(?: PRECISION)?|REAL|DECIMAL|NUMERIC|BOOL|BOOLEAN)"
                       "(?: \\( <9:[^>]*>(?: , <9:[^>]*>)? \\))?") +
        (mysql ? QStringLiteral("(?: UNSIGNED| SIGNED| ZEROFILL)*") : QString());
    const QString attribute =
        mysql ? QStringLiteral("(?:NOT NULL|NULL|DEFAULT (?:NULL|%1|%2)|PRIMARY KEY|UNIQUE(?: KEY)?|AUTO_INCREMENT|KEY|"
                               "COMMENT %2|COLLATE (?:%3|<N>|%2)|(?:CHARSET|CHARACTER SET) (?:%3|%2))")
                    .arg(number, text, word)
              : QStringLiteral("(?:NOT NULL|NULL|DEFAULT (?:NULL|%1|%2|<E>)|PRIMARY KEY|UNIQUE|COLLATE (?:%3|<N>))")
                    .arg(number, text, word);
    const QString keyPart = mysql ? QStringLiteral("%1(?: \\( <9:[^>]*> \\))?(?: ASC| DESC)?").arg(name)
                                  : QStringLiteral("%1(?: ASC| DESC)?").arg(name);
    const QString keys = QStringLiteral("\\( %1(?: , %1)* \\)").arg(keyPart);
    const QString keyDefinition =
        (mysql ? QStringLiteral("(?:PRIMARY KEY %2|(?:UNIQUE(?: KEY| INDEX)?|KEY|INDEX)(?: %1)? %2)")
               : QStringLiteral("(?:PRIMARY KEY %2|UNIQUE(?: KEY| INDEX)?(?: %1)? %2)"))
            .arg(name, keys);
    const QString element = QStringLiteral("(?:%1|%2 %3(?: %4)*)").arg(keyDefinition, name, type, attribute);
    const QString storage = QStringLiteral("(?:DEFAULT )?(?:CHARSET|CHARACTER SET|COLLATE)(?: =)? (?:%1|%2)").arg(word, text);
    const QString tableOption =
        QStringLiteral("(?:%1|ENGINE(?: =)? (?:INNODB|MYISAM|ARIA)|AUTO_INCREMENT(?: =)? <9:[^>]*>|COMMENT(?: =)? %2|"
                       "ROW_FORMAT(?: =)? (?:DEFAULT|DYNAMIC|FIXED|COMPRESSED|REDUNDANT|COMPACT|PAGE)|"
                       "(?:PAGE_CHECKSUM|TRANSACTIONAL)(?: =)? <9:[^>]*>)")
            .arg(storage, text);
    QStringList shapes = {
        QStringLiteral("DROP TABLE (?:IF EXISTS )?<T>"),
        QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?<T> \\( %1(?: , %1)* \\)").arg(element) +
            (mysql ? QStringLiteral("(?: %1)*").arg(tableOption) : QString()),
        QStringLiteral("CREATE (?:UNIQUE )?INDEX %1 ON <T> %2").arg(name, keys),
        QStringLiteral("INSERT INTO <T>(?: \\( %1(?: , %1)* \\))? VALUES %2(?: , %2)*").arg(name, row),
    };
    if (mysql) {
        const QString charset = QStringLiteral("(?:UTF8|UTF8MB3|UTF8MB4|LATIN1)");
        const QString sets = QStringLiteral("(?:%1|<S:%1>)").arg(charset);
        const QString collation = QStringLiteral("(?:%1_[A-Z0-9_]+|<S:%1_[A-Z0-9_]+>)").arg(charset);
        const QString mode =
            QStringLiteral("(?:NO_AUTO_VALUE_ON_ZERO|STRICT_TRANS_TABLES|STRICT_ALL_TABLES|ERROR_FOR_DIVISION_BY_ZERO|"
                           "NO_ENGINE_SUBSTITUTION|NO_ZERO_DATE|NO_ZERO_IN_DATE|NO_AUTO_CREATE_USER|ONLY_FULL_GROUP_BY|"
                           "TRADITIONAL|NO_DIR_IN_CREATE|NO_UNSIGNED_SUBTRACTION|REAL_AS_FLOAT|PAD_CHAR_TO_FULL_LENGTH|"
                           "ALLOW_INVALID_DATES|NO_FIELD_OPTIONS|NO_KEY_OPTIONS|NO_TABLE_OPTIONS)?");
        const QString setting = QStringLiteral(
            "(?:(?:SESSION |LOCAL )?|@@(?:SESSION\\.|LOCAL\\.)?)(?:(?:CHARACTER_SET_CLIENT|CHARACTER_SET_RESULTS|"
            "CHARACTER_SET_CONNECTION) = %1|COLLATION_CONNECTION = %2|(?:FOREIGN_KEY_CHECKS|UNIQUE_CHECKS|SQL_NOTES|"
            "AUTOCOMMIT) = (?:<9:[01]>|ON|OFF|<S:(?:[01]|ON|OFF)>)|TIME_ZONE = <S:[A-Z0-9+:/_-]+>|"
            "SQL_MODE = (?:%3|<S:%3(?:,%3)*>)|(?:CHARACTER_SET_CLIENT|CHARACTER_SET_RESULTS|CHARACTER_SET_CONNECTION|"
            "COLLATION_CONNECTION|FOREIGN_KEY_CHECKS|UNIQUE_CHECKS|SQL_NOTES|AUTOCOMMIT|TIME_ZONE|SQL_MODE) = <V>)")
                                    .arg(sets, collation, mode);
        const QString kept = QStringLiteral(
            "<V> = @@(?:SESSION\\.|LOCAL\\.)?(?:CHARACTER_SET_CLIENT|CHARACTER_SET_RESULTS|CHARACTER_SET_CONNECTION|"
            "COLLATION_CONNECTION|FOREIGN_KEY_CHECKS|UNIQUE_CHECKS|SQL_NOTES|AUTOCOMMIT|TIME_ZONE|SQL_MODE)");
        const QString assignment =
            QStringLiteral("(?:NAMES %1(?: COLLATE %2)?|%3|%4)").arg(sets, collation, setting, kept);
        shapes << QStringLiteral("ALTER TABLE <T> (?:DISABLE|ENABLE) KEYS")
               << QStringLiteral("LOCK TABLES <T> WRITE(?: , <T> WRITE)*") << QStringLiteral("UNLOCK TABLES")
               << QStringLiteral("USE <OWN>")
               << QStringLiteral("CREATE DATABASE IF NOT EXISTS <OWN>(?: %1)*").arg(storage)
               << QStringLiteral("SET %1(?: , %1)*").arg(assignment)
               << QStringLiteral("(?:BEGIN|COMMIT|ROLLBACK)(?: WORK)?|START TRANSACTION");
    } else {
        const QString to = QStringLiteral("(?:=|TO)");
        const QString yesNo = QStringLiteral("(?:ON|OFF|TRUE|FALSE|YES|NO|<9:[01]>|<S:(?:ON|OFF|TRUE|FALSE|YES|NO|[01])>)");
        const QString level = QStringLiteral("(?:DEBUG[1-5]?|LOG|NOTICE|WARNING|ERROR|INFO)");
        shapes << QStringLiteral("SELECT SETVAL \\( PG_GET_SERIAL_SEQUENCE \\( <S:(?:FILM|C_TYP|ZAKAZNIK|BOOKLET)> , "
                                 "<S:ID> \\) , \\( SELECT MAX \\( ID \\) FROM <T> \\) \\)")
               << QStringLiteral("SELECT (?:PG_CATALOG \\. )?SET_CONFIG \\( <S:SEARCH_PATH> , <S:> , FALSE \\)")
               << QStringLiteral(
                      "SET (?:SESSION )?(?:(?:STATEMENT_TIMEOUT|LOCK_TIMEOUT|IDLE_IN_TRANSACTION_SESSION_TIMEOUT) %1 "
                      "(?:<9:\\d+>|<S:\\d+ *(?:US|MS|S|MIN|H|D)? *>)|CLIENT_ENCODING %1 (?:UTF8|UNICODE|"
                      "<S:(?:UTF8|UTF-8|UNICODE)>)|STANDARD_CONFORMING_STRINGS %1 (?:ON|TRUE|<S:(?:ON|TRUE)>)|"
                      "(?:CHECK_FUNCTION_BODIES|ROW_SECURITY) %1 %2|CLIENT_MIN_MESSAGES %1 (?:%3|<S:%3>)|"
                      "DEFAULT_TABLESPACE %1 <S:>|DEFAULT_TABLE_ACCESS_METHOD %1 (?:HEAP|<S:HEAP>)|"
                      "XMLOPTION %1 (?:CONTENT|DOCUMENT|<S:(?:CONTENT|DOCUMENT)>)|SEARCH_PATH %1 (?:<OWN>|<S:PUBLIC>))")
                      .arg(to, yesNo, level)
               << QStringLiteral("(?:BEGIN|COMMIT|END)(?: WORK| TRANSACTION)?|START TRANSACTION");
    }
    return QStringLiteral("^(?:%1)$").arg(shapes.join(QLatin1Char('|')));
}

// The server's tables before the dump: each table's columns in order, and its picture columns.
const QHash<QString, QStringList> kColumns = {
    {QStringLiteral("film"), {QStringLiteral("id"), QStringLiteral("nazev"), QStringLiteral("rok")}},
    {QStringLiteral("c_typ"), {QStringLiteral("id"), QStringLiteral("nazev")}},
    {QStringLiteral("zakaznik"), {QStringLiteral("id"), QStringLiteral("jmeno"), QStringLiteral("email")}},
    {QStringLiteral("booklet"),
     {QStringLiteral("id"), QStringLiteral("film_id"), QStringLiteral("booklet"), QStringLiteral("minibooklet")}}};
const QHash<QString, QStringList> kPictures = {
    {QStringLiteral("booklet"), {QStringLiteral("booklet"), QStringLiteral("minibooklet")}}};

Catalogue Server(bool mysql) {
    Catalogue c;
    c.dialect = mysql ? Dialect::MySQL : Dialect::PostgreSQL;
    c.serverVersion = 101119;
    c.mariadb = true;
    c.database = QStringLiteral("filmy");
    c.schema = QStringLiteral("public");
    c.tables = kTables;
    c.columns = kColumns;
    c.pictures = kPictures;
    return c;
}

// The server's tables as the statements run so far left them, read here from the statements' own text, not
// from what the reader says of them: which are there, each one's columns in order, and on PostgreSQL its
// columns that name large objects (the catalogue's picture columns, and the oid columns of a table the dump
// made).
struct Tables {
    bool mysql;
    QSet<QString> there;
    QHash<QString, QStringList> order;
    QHash<QString, QSet<QString>> oids;
    // False once a statement failed: the restore runs nothing after it.
    bool running = true;

    explicit Tables(bool mysql) : mysql(mysql), there(kTables.begin(), kTables.end()), order(kColumns) {
        if (!mysql)
            for (auto it = kPictures.begin(); it != kPictures.end(); ++it)
                oids.insert(it.key(), QSet<QString>(it.value().begin(), it.value().end()));
    }
    // A column's name as the server compares it: MySQL in either case.
    QString Key(const QString& column) const { return mysql ? Lower(column) : column; }
};

// The table a statement names at items[at] (qualified by the catalogue's own schema or not), and the index
// after it.
QString TableAt(const QList<Item>& items, qsizetype* at) {
    if (*at + 2 < items.size() && items[*at + 1].text == QLatin1String(".")) *at += 2;
    return *at < items.size() ? items[(*at)++].name : QString();
}

// CREATE TABLE [IF NOT EXISTS] t (…): a table that is there stays as it is with IF NOT EXISTS, and fails the
// statement without; else it is made with its columns, those of type oid and the catalogue's pictures
// naming large objects on PostgreSQL. Two columns of one name fail it. A table made has every column of the
// catalogue's, each picture of the server's picture type (oid; a blob on MySQL), else it aborts.
void Made(const QList<Item>& items, Tables* tables) {
    qsizetype k = 2;
    const bool ifNotExists = items[k].text == QLatin1String("IF");
    if (ifNotExists) k += 3;
    const QString table = TableAt(items, &k);
    if (tables->there.contains(table)) {
        tables->running = ifNotExists;
        return;
    }
    QStringList order;
    QSet<QString> keys, pictureTyped;
    const QStringList pictures = kPictures.value(table);
    QSet<QString> oids;
    if (!tables->mysql) oids = QSet<QString>(pictures.begin(), pictures.end());
    int depth = 0;
    bool first = false;
    for (; k < items.size(); ++k) {
        const QString& t = items[k].text;
        if (t == QLatin1String("(")) {
            first = ++depth == 1;
            continue;
        }
        if (t == QLatin1String(")")) {
            --depth;
            continue;
        }
        if (depth == 1 && t == QLatin1String(",")) {
            first = true;
            continue;
        }
        if (!first) continue;
        first = false;
        if (QStringList{"PRIMARY", "UNIQUE", "KEY", "INDEX"}.contains(t)) continue;
        const QString key = tables->Key(items[k].name);
        if (keys.contains(key)) {
            tables->running = false;
            return;
        }
        keys.insert(key);
        order << items[k].name;
        const QString type = k + 1 < items.size() ? items[k + 1].text : QString();
        if (!tables->mysql && type == QLatin1String("OID")) oids.insert(items[k].name);
        if (tables->mysql ? QStringList{"TINYBLOB", "BLOB", "MEDIUMBLOB", "LONGBLOB"}.contains(type)
                          : type == QLatin1String("OID"))
            pictureTyped.insert(key);
        // A default of a column that names a large object would be a number.
        if (oids.contains(items[k].name))
            for (qsizetype d = k + 1; d + 1 < items.size() && items[d].text != QLatin1String(","); ++d)
                if (items[d].text == QLatin1String("DEFAULT") && items[d + 1].text != QLatin1String("NULL"))
                    std::abort();
    }
    for (const QString& column : kColumns.value(table))
        if (!keys.contains(tables->Key(column))) {
            qWarning("made without the column %s", qPrintable(column));
            std::abort();
        }
    for (const QString& column : pictures)
        if (!pictureTyped.contains(tables->Key(column))) {
            qWarning("made with the picture column %s of another type", qPrintable(column));
            std::abort();
        }
    tables->there.insert(table);
    tables->order.insert(table, order);
    tables->oids.insert(table, oids);
}

// INSERT INTO t [(columns)] VALUES …, as the server runs it: into a table that is there, each value into
// the column its place gives (a row may give fewer values than the table has columns, never more, and a
// column list only the table's columns). False when a number or a text would go into a column that names a
// large object; a statement the server refuses fails, and puts nothing anywhere.
bool PicturesKept(const QList<Item>& items, Tables* tables) {
    qsizetype k = 2;
    const QString table = TableAt(items, &k);
    if (!tables->there.contains(table)) {
        tables->running = false;
        return true;
    }
    const QStringList& order = tables->order[table];
    QStringList names;
    if (k < items.size() && items[k].text == QLatin1String("(")) {
        for (++k; k < items.size() && items[k].text != QLatin1String(")"); ++k)
            if (items[k].text != QLatin1String(",")) names << items[k].name;
        ++k;
        QStringList known, given;
        for (const QString& name : order)
            known << tables->Key(name);
        for (const QString& name : names)
            given << tables->Key(name);
        for (const QString& name : given)
            if (!known.contains(name) || given.count(name) > 1) {
                tables->running = false;
                return true;
            }
    } else {
        names = order;
    }
    const QSet<QString> oids = tables->oids.value(table);
    int depth = 0;
    qsizetype column = 0;
    bool start = false;
    bool kept = true;
    for (++k; k < items.size(); ++k) {
        const QString& t = items[k].text;
        if (t == QLatin1String("(")) {
            if (++depth == 1) {
                column = 0;
                start = true;
                continue;
            }
        } else if (t == QLatin1String(")")) {
            --depth;
            continue;
        } else if (depth == 1 && t == QLatin1String(",")) {
            ++column;
            start = true;
            continue;
        }
        if (!start) continue;
        start = false;
        if (column >= names.size()) {
            tables->running = false;
            return true;
        }
        if (oids.contains(names[column]) && t != QLatin1String("NULL") && t != QLatin1String("LO_FROM_BYTEA"))
            kept = false;
    }
    return kept;
}

// Runs one statement that passed on the model of the server; false when it put a number or a text into a
// column that names a large object.
bool Runs(const QList<Item>& items, Tables* tables) {
    if (!tables->running || items.size() < 3) return true;
    const QString head = items[0].text + QLatin1Char(' ') + items[1].text;
    if (head == QLatin1String("DROP TABLE")) {
        qsizetype k = items[2].text == QLatin1String("IF") ? 4 : 2;
        const bool ifExists = k == 4;
        const QString table = TableAt(items, &k);
        if (!tables->there.remove(table) && !ifExists) tables->running = false;
    } else if (head == QLatin1String("CREATE TABLE")) {
        Made(items, tables);
    } else if (head == QLatin1String("INSERT INTO")) {
        return PicturesKept(items, tables);
    }
    return true;
}

// Whether two readings of a script are the same, statement for statement and value for value. Bytes that are
// not UTF-8 stop a PostgreSQL reading when the part that holds them comes to be read: how far it got before
// (or whether a statement before them refused the dump first) depends on the parts. Both then refuse the
// dump, and the statements both read are the same.
bool SameReading(const DumpReader::Reading& a, const DumpReader::Reading& b) {
    if (a.notUtf8 || b.notUtf8) {
        if (a.Passed() || b.Passed()) return false;
    } else if (a.statements.size() != b.statements.size() || a.refusedBegin != b.refusedBegin ||
               a.refusedEnd != b.refusedEnd || a.refusedUndoes != b.refusedUndoes ||
               a.refusedNamesElsewhere != b.refusedNamesElsewhere || a.refusedTable != b.refusedTable ||
               a.refusedColumns != b.refusedColumns || a.refusedPictureType != b.refusedPictureType) {
        return false;
    }
    for (qsizetype i = 0; i < std::min(a.statements.size(), b.statements.size()); ++i) {
        const DumpReader::Statement& s = a.statements[i];
        const DumpReader::Statement& t = b.statements[i];
        if (s.kind != t.kind || s.begin != t.begin || s.end != t.end || s.code != t.code || s.table != t.table ||
            s.rows != t.rows || s.columns != t.columns || s.charset != t.charset ||
            !std::ranges::equal(s.values, t.values) || s.nameAt != t.nameAt || s.nameEnd != t.nameEnd ||
            s.otherNames.size() != t.otherNames.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "dump_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool mysql = data[0] != 'P';
    static const QRegularExpression shapes[2] = {
        QRegularExpression(Shapes(false), QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(Shapes(true), QRegularExpression::UseUnicodePropertiesOption)};
    const QRegularExpression& shape = shapes[mysql ? 1 : 0];
    if (!shape.isValid()) std::abort();
    const Catalogue catalogue = Server(mysql);
    const QByteArray script(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const DumpReader::Reading reading = DumpReader::Read(script, catalogue);
    // Held as text a few bytes at a time, the script reads the same.
    if (!SameReading(DumpReader::Read(script, catalogue, 1 + qsizetype(size % 61)), reading)) {
        qWarning("read otherwise in parts");
        std::abort();
    }
    Tables tables(mysql);
    for (const DumpReader::Statement& s : reading.statements) {
        if (s.begin < 0 || s.end > script.size() || s.begin > s.end) std::abort();
        // Each value of its rows stands inside it.
        if (qsizetype(s.values.size()) < qsizetype(s.rows) * s.columns.size()) std::abort();
        for (int r = 0; r < s.rows; ++r)
            for (const DumpReader::Value& v : s.Row(r)) {
                if (s.Begin(v) < s.begin || s.End(v) > s.end || s.Begin(v) >= s.End(v)) std::abort();
                // A text read as plain stands for its bytes between the quotes, as they are.
                if (const auto seen = DumpReader::AsWritten(script, s, v, catalogue.dialect);
                    v.plain && (!seen || *seen != QByteArrayView(DumpReader::Bytes(script, s, v, catalogue.dialect))))
                    std::abort();
            }
        // Each byte one character, as the reader reads them.
        const QString code = QString::fromLatin1(s.code);
        const QString skeleton = Skeleton(code, catalogue);
        if (skeleton.isEmpty() || !shape.match(skeleton).hasMatch()) {
            qWarning("not a shape: %s\n  read as: %s", qPrintable(code), qPrintable(skeleton));
            std::abort();
        }
        QList<Item> items;
        if (!Items(code, catalogue, &items)) std::abort();
        if (!Runs(items, &tables)) {
            qWarning("a number or a text names a large object: %s", qPrintable(code));
            std::abort();
        }
        // Where it names its table, its code names it: a restore puts another name in that place.
        QList<DumpReader::Statement::Name> names = s.otherNames;
        if (s.nameAt >= 0) names.prepend({s.nameAt, s.nameEnd, s.table});
        qsizetype after = 0;
        for (const DumpReader::Statement::Name& n : names) {
            if (n.at < after || n.at >= n.end || n.end > s.code.size()) std::abort();
            after = n.end;
            const QString name = code.mid(n.at, n.end - n.at);
            const QChar quote = mysql ? QLatin1Char('`') : QLatin1Char('"');
            QString quoted = n.table;
            quoted.replace(quote, QString(2, quote));
            if (!name.endsWith(quote + quoted + quote) && !name.endsWith(n.table, Qt::CaseInsensitive)) {
                qWarning("its table not where it says: %s", qPrintable(code));
                std::abort();
            }
        }
        // A statement about a table names one of the catalogue's.
        if (s.kind != DumpReader::Statement::Kind::Setting && s.kind != DumpReader::Statement::Kind::Begins &&
            s.kind != DumpReader::Statement::Kind::Unsent && s.kind != DumpReader::Statement::Kind::Lock &&
            !kTables.contains(s.table))
            std::abort();
    }
    // PostgreSQL reads the dump in UTF-8 alone: a reading that passed held nothing else, and one that says it
    // holds other bytes is right. Any other refusal names its place.
    const bool utf8 = script.isValidUtf8();
    if (reading.notUtf8 ? mysql || utf8 : !mysql && reading.Passed() && !utf8) {
        qWarning("told otherwise whether the dump is UTF-8");
        std::abort();
    }
    if (!reading.Passed() && !reading.notUtf8 && (reading.refusedBegin < 0 || reading.refusedBegin > script.size()))
        std::abort();
    return 0;
}
