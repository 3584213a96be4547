#include "backup/SqlDump.h"

#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace SqlDump {

namespace {

// The list as the program keeps it, with its runs of tabs.
const char* const kStoredTableList =
    "bonus;ceny;c_barcode;c_bonus;c_distributor;c_edice;\t\t\t\t\tc_format;c_kanal;c_kategorie;c_lokace;"
    "c_medium;c_menu;c_norma;c_soutez;c_status;c_stav;\t\t\t\t\tc_typ;c_zanr;c_zeme;film;f_herci;f_lide;f_"
    "tit;"
    "f_zanr;f_zeme;f_zvuk;galerie;potisky;info;\t\t\t\t\tkolekce;lide;medium;obaly;zakaznik;z_historie;z_"
    "item;"
    "booklet";

const QString kEol = QStringLiteral("\r\n");

QString Quoted(const Connection& conn, const QString& name) {
    return conn.IsMySQL() ? QLatin1Char('`') + name + QLatin1Char('`')
                          : QLatin1Char('"') + name + QLatin1Char('"');
}

// A text literal that keeps the statement on one line.
QString TextLiteral(const Connection& conn, const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    out += conn.IsPostgreSQL() ? QStringLiteral("E'") : QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            // PostgreSQL keeps no NUL in a text; MySQL would, but a catalogue text has none that matters.
            if (conn.IsMySQL()) out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('\'');
}

QString BytesLiteral(const Connection& conn, const QByteArray& bytes) {
    const QString hex = QString::fromLatin1(bytes.toHex());
    if (conn.IsPostgreSQL()) return QStringLiteral("lo_from_bytea(0, decode('%1', 'hex'))").arg(hex);
    return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'%1'").arg(hex);
}

QString ValueLiteral(const Connection& conn, const Schema::Column* column, const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    const QString type = column && column->type ? QString::fromLatin1(column->type).toLower() : QString();
    if (column && !column->type) return BytesLiteral(conn, v.toByteArray());
    if (type == QLatin1String("integer")) return QString::number(v.toLongLong());
    if (type == QLatin1String("float")) {
        // A server's float is single precision: written as typed (12345.67), it reads back the same number.
        // An SQLite file keeps a double there.
        if (conn.IsSQLite()) return QString::number(v.toDouble(), 'g', 17);
        return QString::number(ServerRows::SingleAsTyped(float(v.toDouble())), 'g',
                               QLocale::FloatingPointShortest);
    }
    if (type == QLatin1String("date")) {
        const QDate d = v.toDate();
        return d.isValid() ? QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'')
                           : QStringLiteral("NULL");
    }
    return TextLiteral(conn, v.toString());
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

const QStringList& BackupTables() {
    static const QStringList tables = [] {
        QStringList out;
        for (const QString& part : QString::fromLatin1(kStoredTableList).split(QLatin1Char(';'))) {
            const QString name = part.trimmed();
            if (!name.isEmpty()) out << name;
        }
        return out;
    }();
    return tables;
}

bool Script(Connection& conn, QString* script, const TableProgress& progress, QString* error) {
    QString& out = *script;
    out.clear();
    const QString provider = conn.ProviderName();
    const QStringList& tables = BackupTables();
    for (int n = 0; n < tables.size(); ++n) {
        const QString& name = tables[n];
        const Schema::Table* table = Schema::FindTable(name);
        if (!table) return Fail(error, QStringLiteral("unknown table %1").arg(name));
        if (progress) progress(name, n + 1, int(tables.size()));

        out += QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(conn, name) + QLatin1Char(';') + kEol;
        out += Schema::CreateTableStatement(*table, provider) + QLatin1Char(';') + kEol;
        for (const Schema::Index& index : table->indexes)
            out += Schema::CreateIndexStatement(*table, index) + QLatin1Char(';') + kEol;

        QStringList select = {QStringLiteral("id")};
        QStringList names = {Quoted(conn, QStringLiteral("id"))};
        for (const Schema::Column& c : table->columns) {
            const QString col = QString::fromLatin1(c.name);
            // The MariaDB driver gives a float to six digits (12345.67 as 12345.7); as a double it comes
            // whole.
            const bool single = conn.IsMySQL() && c.type && QLatin1String(c.type) == QLatin1String("float");
            select << (!c.type  ? conn.PictureBytesExpression(col)
                       : single ? col + QStringLiteral("+0e0")
                                : col);
            names << Quoted(conn, col);
        }
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select %1 from %2 order by id").arg(select.join(QLatin1Char(',')), name), &ok);
        if (!ok) return Fail(error, QStringLiteral("%1: %2").arg(name, conn.LastError()));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (")
                                   .arg(Quoted(conn, name), names.join(QLatin1Char(',')));
        bool any = false;
        while (q.next()) {
            any = true;
            out += insert + QString::number(q.value(0).toLongLong());
            for (int i = 0; i < int(table->columns.size()); ++i)
                out += QLatin1Char(',') + ValueLiteral(conn, &table->columns[size_t(i)], q.value(i + 1));
            out += QStringLiteral(");") + kEol;
        }
        // Rows came with their ids: PostgreSQL's counter must go on after the highest.
        if (any && conn.IsPostgreSQL())
            out +=
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(id) FROM %2));")
                    .arg(name, Quoted(conn, name)) +
                kEol;
    }
    return true;
}

bool WriteFile(Connection& conn, const QString& fileName, const TableProgress& progress, QString* error) {
    QString script;
    if (!Script(conn, &script, progress, error)) return false;
    // The whole catalogue in clear text, contacts included: its owner's alone.
    if (!WriteFileAtomically(fileName, QByteArray("\xEF\xBB\xBF") + script.toUtf8(), true))
        return Fail(error, QStringLiteral("Soubor %1 se nepodařilo zapsat.").arg(fileName));
    return true;
}

QStringList Statements(const QString& script, SqlStatements::Dialect dialect) {
    return SqlStatements::SplitStatements(script.startsWith(QChar(0xFEFF)) ? script.mid(1) : script, dialect)
        .statements;
}

bool RunsAsOneTransaction(const Connection& conn) {
    return conn.IsPostgreSQL();
}

namespace {

// The words of a statement that begins or commits a transaction: inside the one transaction of a script
// they would cut it in two.
const QRegularExpression& BeginsOrCommits() {
    static const QRegularExpression re(
        QStringLiteral("^(begin|start\\s+transaction|commit(?!\\s+prepared)|end)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The words of a statement that undoes a transaction or hands it on; a savepoint's rollback stays inside it.
const QRegularExpression& Undoes() {
    static const QRegularExpression re(
        QStringLiteral("^(abort|rollback(?!\\s+(work\\s+|transaction\\s+)?to\\b)|prepare\\s+transaction)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The statement's code on one line, its blanks made single: what the patterns below read.
QString Words(const QString& statement, SqlStatements::Dialect dialect) {
    return SqlStatements::Code(statement, dialect).simplified();
}

// One name of a list as a statement writes it: its letters, and whether it was quoted.
struct Name {
    QString text;
    bool quoted = false;
};

// The names at the start of the text: one, or with list a comma-separated list. A text literal stands for
// the names it holds (as search_path reads its value).
QList<Name> LeadingNames(const QString& text, bool list) {
    QList<Name> names;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n) break;
        const QChar c = text.at(i);
        if (c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString name;
            for (++i; i < n; ++i) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        name += c;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text.at(i);
            }
            if (c == QLatin1Char('\''))
                names << LeadingNames(name, true);
            else
                names << Name{name, true};
        } else {
            const qsizetype start = i;
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_') ||
                             text.at(i) == QLatin1Char('$') || text.at(i).unicode() >= 0x80))
                ++i;
            if (i == start) break;
            names << Name{text.mid(start, i - start), false};
        }
        while (i < n && text.at(i).isSpace())
            ++i;
        if (!list || i >= n || text.at(i) != QLatin1Char(',')) break;
        ++i;
    }
    return names;
}

// Whether a name as written names the given database or schema: PostgreSQL folds a name without quotes to
// small letters, MySQL keeps it as written.
bool Names(const Name& name, const QString& own, bool postgres) {
    return !own.isEmpty() && (postgres && !name.quoted ? name.text.toLower() == own : name.text == own);
}

// A statement that makes the session write elsewhere, or makes or drops a database or schema: what it is
// about (a database, or a schema), and the text where its names begin.
struct Switch {
    bool database = false;
    bool drop = false; // it drops what it names (and may name several)
    QString names;
    bool list = false; // it may name several
};
bool SwitchOf(const QString& words, Switch* out) {
    static const QRegularExpression use(QStringLiteral("^use\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression path(
        QStringLiteral("^set\\s+(?:(?:session|local)\\s+)?(?:search_path\\s*(?:to\\b|=)|schema\\b)\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression make(
        QStringLiteral("^(create|drop)\\s+(?:or\\s+replace\\s+)?(database|schema)\\b\\s*"
                       "(?:if\\s+(?:not\\s+)?exists\\b\\s*)?(?:(authorization)\\b\\s*)?(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = use.match(words); m.hasMatch()) {
        *out = {true, false, m.captured(1), false};
        return true;
    }
    if (const auto m = path.match(words); m.hasMatch()) {
        *out = {false, false, m.captured(1), true};
        return true;
    }
    if (const auto m = make.match(words); m.hasMatch()) {
        // "CREATE SCHEMA AUTHORIZATION role" makes the schema of the role's name.
        const bool drop = m.captured(1).compare(QLatin1String("drop"), Qt::CaseInsensitive) == 0;
        *out = {m.captured(2).compare(QLatin1String("database"), Qt::CaseInsensitive) == 0, drop,
                m.captured(4), drop};
        return true;
    }
    return false;
}

} // namespace

bool SessionPlace(Connection& conn, Place* place, QString* error) {
    *place = {};
    if (conn.IsSQLite()) return true;
    bool ok = false;
    QSqlQuery q = conn.Select(conn.IsMySQL() ? QStringLiteral("select database(), database()")
                                             : QStringLiteral("select current_database(), current_schema()"),
                              &ok);
    if (!ok || !q.next()) return Fail(error, conn.LastError());
    *place = {q.value(0).toString(), q.value(1).toString()};
    return true;
}

QString SwitchingStatement(const Connection& conn, const QString& script, const Place& own) {
    const SqlStatements::Dialect dialect = SqlStatements::DialectOf(conn);
    const bool postgres = conn.IsPostgreSQL();
    for (const QString& statement : Statements(script, dialect)) {
        Switch found;
        if (!SwitchOf(Words(statement, dialect), &found)) continue;
        // On MySQL a schema is a database.
        const QString& target = found.database || !postgres ? own.database : own.schema;
        const QList<Name> names = LeadingNames(found.names, found.list);
        // Dropping even the catalogue's own database or schema takes more than the tables a restore puts
        // back: the server's own settings of it, and on MySQL the catalogue itself should the dump fail.
        const bool elsewhere = found.drop || names.isEmpty() ||
                               std::any_of(names.begin(), names.end(),
                                           [&](const Name& n) { return !Names(n, target, postgres); });
        if (elsewhere) return statement.left(200);
    }
    return QString();
}

QString UndoingStatement(const Connection& conn, const QString& script) {
    if (!RunsAsOneTransaction(conn)) return QString();
    const SqlStatements::Dialect dialect = SqlStatements::DialectOf(conn);
    for (const QString& statement : Statements(script, dialect))
        if (Undoes().match(Words(statement, dialect)).hasMatch()) return statement.left(200);
    return QString();
}

bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress,
         QString* error) {
    const SqlStatements::Dialect dialect = SqlStatements::DialectOf(conn);
    const QStringList statements = Statements(script, dialect);
    Place before;
    if (!SessionPlace(conn, &before, error)) return false;
    const bool transaction = RunsAsOneTransaction(conn) && !conn.InTransaction();
    if (transaction && !conn.Begin()) return Fail(error, conn.LastError());
    int shown = -1;
    for (int i = 0; i < statements.size(); ++i) {
        if (transaction && BeginsOrCommits().match(Words(statements[i], dialect)).hasMatch()) continue;
        if (!conn.Exec(statements[i])) {
            const QString why = conn.LastError();
            if (transaction) conn.Rollback();
            return Fail(error, QStringLiteral("%1\n%2").arg(statements[i].left(200), why));
        }
        const int percent = int(qint64(i + 1) * 100 / statements.size());
        if (progress && percent != shown) progress(shown = percent);
    }
    // What the script wrote counts only when it wrote where it began: a script that moved its session to
    // another database or schema is not committed.
    Place after;
    const bool placed = SessionPlace(conn, &after, error);
    if (!placed || after.database != before.database || after.schema != before.schema) {
        if (transaction) conn.Rollback();
        if (!placed) return false;
        return Fail(error,
                    QStringLiteral("Příkazy zálohy přepnuly spojení z databáze %1 (schéma %2) do databáze "
                                   "%3 (schéma %4).")
                        .arg(before.database, before.schema, after.database, after.schema));
    }
    if (transaction && !conn.Commit()) return Fail(error, conn.LastError());
    // Dumps of other tools turn autocommit off and may end without a commit: their last rows would go with
    // the connection. With autocommit on this does nothing.
    if (conn.IsMySQL() && !conn.InTransaction() && !conn.Exec(QStringLiteral("COMMIT")))
        return Fail(error, QStringLiteral("COMMIT\n%1").arg(conn.LastError()));
    if (progress && shown < 100) progress(100);
    return true;
}

namespace {

// A script of Script by table: each table's part starts with its drop statement.
QMap<QString, QString> TableParts(const QString& script) {
    static const QString drop = QStringLiteral("DROP TABLE IF EXISTS ");
    QMap<QString, QString> parts;
    QString table;
    for (const QString& line : script.split(kEol)) {
        if (line.startsWith(drop)) {
            table = line.mid(drop.size());
            table.remove(QLatin1Char(';'));
            table.remove(QLatin1Char('`'));
            table.remove(QLatin1Char('"'));
        }
        parts[table] += line + kEol;
    }
    return parts;
}

int RowCount(const QString& part) {
    return int(part.count(QStringLiteral("\r\nINSERT INTO ")));
}

} // namespace

bool Matches(Connection& conn, const QString& script, QString* difference, const QString& against) {
    QString expected = script;
    if (expected.startsWith(QChar(0xFEFF))) expected.remove(0, 1);
    QString now;
    if (!Script(conn, &now, {}, difference)) return false;
    if (now == expected) return true;
    const QMap<QString, QString> want = TableParts(expected);
    const QMap<QString, QString> have = TableParts(now);
    for (const QString& table : BackupTables()) {
        if (want.value(table) == have.value(table)) continue;
        const int wantRows = RowCount(want.value(table));
        const int haveRows = RowCount(have.value(table));
        return Fail(difference, wantRows == haveRows
                                    ? QStringLiteral("Tabulka %1 má jiný obsah než %2.").arg(table, against)
                                    : QStringLiteral("V tabulce %1 je řádků: %2, %3: %4.")
                                          .arg(table)
                                          .arg(haveRows)
                                          .arg(against)
                                          .arg(wantRows));
    }
    // What stands outside the tables' parts (a dump's settings before its first table) holds no rows.
    return true;
}

bool SameRowCounts(Connection& conn, const QString& script) {
    QString now;
    if (!Script(conn, &now, {}, nullptr)) return false;
    const QMap<QString, QString> want = TableParts(script.startsWith(QChar(0xFEFF)) ? script.mid(1) : script);
    const QMap<QString, QString> have = TableParts(now);
    return std::all_of(BackupTables().begin(), BackupTables().end(), [&](const QString& table) {
        return want.contains(table) && RowCount(want.value(table)) == RowCount(have.value(table));
    });
}

} // namespace SqlDump
