#include "backup/SqlDump.h"

#include "db/Schema.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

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

QStringList SplitStatements(const QString& script, bool backslashEscapes) {
    QStringList out;
    QString current;
    const int n = int(script.size());
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) out << s;
        current.clear();
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == QChar(0xFEFF)) continue;
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // E'' texts escape with "\" on PostgreSQL too.
            const bool escapes =
                c == QLatin1Char('\'') &&
                (backslashEscapes ||
                 (i > 0 && (script[i - 1] == QLatin1Char('E') || script[i - 1] == QLatin1Char('e')) &&
                  (i < 2 || !(script[i - 2].isLetterOrNumber() || script[i - 2] == QLatin1Char('_')))));
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                if (escapes && script[i] == QLatin1Char('\\') && i + 1 < n) {
                    current += script[++i];
                    continue;
                }
                if (script[i] == c) break;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            flush();
            continue;
        }
        current += c;
    }
    flush();
    return out;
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

} // namespace

QString UndoingStatement(const Connection& conn, const QString& script) {
    if (!RunsAsOneTransaction(conn)) return QString();
    for (const QString& statement : SplitStatements(script, conn.IsMySQL()))
        if (Undoes().match(statement).hasMatch()) return statement.left(200);
    return QString();
}

bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress,
         QString* error) {
    const QStringList statements = SplitStatements(script, conn.IsMySQL());
    const bool transaction = RunsAsOneTransaction(conn) && !conn.InTransaction();
    if (transaction && !conn.Begin()) return Fail(error, conn.LastError());
    int shown = -1;
    for (int i = 0; i < statements.size(); ++i) {
        if (transaction && BeginsOrCommits().match(statements[i]).hasMatch()) continue;
        if (!conn.Exec(statements[i])) {
            const QString why = conn.LastError();
            if (transaction) conn.Rollback();
            return Fail(error, QStringLiteral("%1\n%2").arg(statements[i].left(200), why));
        }
        const int percent = int(qint64(i + 1) * 100 / statements.size());
        if (progress && percent != shown) progress(shown = percent);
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

bool Matches(Connection& conn, const QString& script, QString* difference) {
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
        return Fail(difference,
                    wantRows == haveRows
                        ? QStringLiteral("Tabulka %1 má jiný obsah než v kopii před obnovou.").arg(table)
                        : QStringLiteral("V tabulce %1 je řádků: %2, v kopii před obnovou: %3.")
                              .arg(table)
                              .arg(haveRows)
                              .arg(wantRows));
    }
    return Fail(difference, QStringLiteral("Tabulky mají jiný obsah než v kopii před obnovou."));
}

} // namespace SqlDump
