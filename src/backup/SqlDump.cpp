#include "backup/SqlDump.h"

#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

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

bool RunsAsOneTransaction(const Connection& conn) {
    return conn.IsPostgreSQL();
}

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

namespace {

// The catalogue a dump is read for: its server, its place, its tables and their columns.
bool CatalogueOf(Connection& conn, DumpReader::Catalogue* catalogue, QString* error) {
    Place place;
    if (!SessionPlace(conn, &place, error)) return false;
    catalogue->dialect = SqlStatements::DialectOf(conn);
    catalogue->database = place.database;
    catalogue->schema = place.schema;
    catalogue->tables = BackupTables();
    // What the tables hold comes from the program's own schema, never from the dump it judges: where the
    // values of an INSERT without a column list go, and which columns are pictures.
    for (const QString& name : catalogue->tables) {
        const Schema::Table* table = Schema::FindTable(name);
        if (!table) return Fail(error, QStringLiteral("unknown table %1").arg(name));
        QStringList& columns = catalogue->columns[name];
        columns << QStringLiteral("id");
        for (const Schema::Column& c : table->columns) {
            columns << QString::fromLatin1(c.name);
            if (!c.type) catalogue->pictures[name] << QString::fromLatin1(c.name);
        }
    }
    if (!conn.IsMySQL()) return true;
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select version()"), &ok);
    if (!ok || !q.next()) return Fail(error, conn.LastError());
    // "10.11.19-MariaDB-0+deb12u1", "8.0.36"
    const QString version = q.value(0).toString();
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = numbers.match(version);
    if (!m.hasMatch()) return Fail(error, QStringLiteral("select version(): %1").arg(version));
    catalogue->serverVersion =
        m.captured(1).toInt() * 10000 + m.captured(2).toInt() * 100 + m.captured(3).toInt();
    catalogue->mariadb = version.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    return true;
}

} // namespace

QString Dump::Text(const DumpReader::Statement& statement) const {
    return QString::fromUtf8(script.mid(statement.begin, statement.end - statement.begin))
        .trimmed()
        .left(200);
}

QString StatementNotInBackupText() {
    return QStringLiteral(
        "Záloha obsahuje příkaz, který záloha databáze neobsahuje, a nelze ji proto obnovit:");
}

bool Read(Connection& conn, const QByteArray& script, Dump* dump, QString* error) {
    dump->script = script.startsWith("\xEF\xBB\xBF") ? script.mid(3) : script;
    dump->reading = {};
    DumpReader::Catalogue catalogue;
    if (!CatalogueOf(conn, &catalogue, error)) return false;
    dump->dialect = catalogue.dialect;
    // PostgreSQL reads a dump in UTF-8 alone (the only client_encoding the reader lets it set): other bytes
    // would be refused or read otherwise there, part way through.
    if (conn.IsPostgreSQL() && QString::fromUtf8(dump->script).toUtf8() != dump->script)
        return Fail(error, QStringLiteral("Záloha není zapsána v kódování UTF-8, ve kterém ji server čte, "
                                          "a nelze ji proto obnovit."));
    dump->reading = DumpReader::Read(dump->script, catalogue);
    const DumpReader::Reading& r = dump->reading;
    if (!r.Passed()) {
        DumpReader::Statement refused;
        refused.begin = r.refusedBegin;
        refused.end = r.refusedEnd;
        // Where the dump is taken as one whole, a statement that would undo that whole part way is refused
        // with what it would do; one that names another database or schema as working there; any other as
        // what it is, a statement no catalogue backup holds.
        if (r.refusedUndoes)
            return Fail(error,
                        QStringLiteral("Záloha obsahuje příkaz, který ruší transakci, a nelze ji proto "
                                       "obnovit jako celek:\n%1")
                            .arg(dump->Text(refused)));
        if (r.refusedNamesElsewhere)
            return Fail(error, QStringLiteral("Záloha obsahuje příkaz, který pracuje s jinou databází nebo "
                                              "schématem než s databází %1, a nelze ji proto obnovit:\n%2")
                                   .arg(catalogue.database, dump->Text(refused)));
        return Fail(error, StatementNotInBackupText() + QLatin1Char('\n') + dump->Text(refused));
    }
    // A dump without a table of the catalogue would change nothing and still count as restored.
    const bool tables =
        std::any_of(r.statements.begin(), r.statements.end(), [](const DumpReader::Statement& s) {
            return s.kind == DumpReader::Statement::Kind::Drop ||
                   s.kind == DumpReader::Statement::Kind::Create ||
                   s.kind == DumpReader::Statement::Kind::Fill;
        });
    if (!tables)
        return Fail(error,
                    QStringLiteral("Záloha neobsahuje žádnou tabulku databáze %1.").arg(catalogue.database));
    return true;
}

bool Read(Connection& conn, const QString& script, Dump* dump, QString* error) {
    return Read(conn, script.toUtf8(), dump, error);
}

bool Run(Connection& conn, const Dump& dump, const std::function<void(int percent)>& progress,
         QString* error) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    Place before;
    if (!SessionPlace(conn, &before, error)) return false;
    // The server reads each statement as the dump was read: in these modes, and never a second one of a call.
    if (!conn.SetSessionModes() || !conn.RefuseMultiStatements()) return Fail(error, conn.LastError());
    const bool transaction = RunsAsOneTransaction(conn) && !conn.InTransaction();
    if (transaction && !conn.Begin()) return Fail(error, conn.LastError());
    int shown = -1;
    for (int i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        // Inside the one transaction the dump's own begin and commit would cut it in two.
        const bool left = s.kind == DumpReader::Statement::Kind::Unsent ||
                          (transaction && s.kind == DumpReader::Statement::Kind::Begins);
        // Strict again after each setting of the dump: a mode it sets may not let a value be cut or
        // changed on its way in.
        const bool strict = conn.IsMySQL() && s.kind == DumpReader::Statement::Kind::Setting;
        if (!left && (!conn.ExecBytes(s.code) ||
                      (strict && !conn.Exec(QStringLiteral(
                                     "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                                     "'STRICT_ALL_TABLES')"))))) {
            const QString why = conn.LastError();
            if (transaction) conn.Rollback();
            return Fail(error, QStringLiteral("%1\n%2").arg(dump.Text(s), why));
        }
        const int percent = int(qint64(i + 1) * 100 / statements.size());
        if (progress && percent != shown) progress(shown = percent);
    }
    // What the dump wrote counts only when it wrote where it began: a dump that moved its session to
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

bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress,
         QString* error) {
    Dump dump;
    return Read(conn, script, &dump, error) && Run(conn, dump, progress, error);
}

namespace {

// What a dump holds of each table: the statements that drop, make, index, fill or count it on, as read, and
// the rows it inserts.
struct TablePart {
    QList<QByteArray> statements;
    int rows = 0;
};

QHash<QString, TablePart> TableParts(const Dump& dump) {
    QHash<QString, TablePart> parts;
    for (const DumpReader::Statement& s : dump.reading.statements) {
        if (s.table.isEmpty() || s.kind == DumpReader::Statement::Kind::Lock) continue;
        TablePart& part = parts[s.table];
        part.statements << s.code;
        part.rows += s.rows;
    }
    return parts;
}

// The tables a dump drops, makes or fills, in the backup's order: the only ones it changes.
QStringList ChangedTables(const Dump& dump) {
    QSet<QString> changed;
    for (const DumpReader::Statement& s : dump.reading.statements)
        if (s.kind == DumpReader::Statement::Kind::Drop || s.kind == DumpReader::Statement::Kind::Create ||
            s.kind == DumpReader::Statement::Kind::Fill)
            changed.insert(s.table);
    QStringList out;
    for (const QString& table : BackupTables())
        if (changed.contains(table)) out << table;
    return out;
}

// The tables as they are now, read as a dump.
bool ReadTables(Connection& conn, Dump* now, QString* error) {
    QString script;
    return Script(conn, &script, {}, error) && Read(conn, script, now, error);
}

} // namespace

bool Matches(Connection& conn, const Dump& dump, QString* difference, const QString& against) {
    Dump now;
    if (!ReadTables(conn, &now, difference)) return false;
    const QHash<QString, TablePart> want = TableParts(dump);
    const QHash<QString, TablePart> have = TableParts(now);
    for (const QString& table : ChangedTables(dump)) {
        const TablePart wanted = want.value(table);
        const TablePart held = have.value(table);
        if (wanted.statements == held.statements) continue;
        return Fail(difference, wanted.rows == held.rows
                                    ? QStringLiteral("Tabulka %1 má jiný obsah než %2.").arg(table, against)
                                    : QStringLiteral("V tabulce %1 je řádků: %2, %3: %4.")
                                          .arg(table)
                                          .arg(held.rows)
                                          .arg(against)
                                          .arg(wanted.rows));
    }
    return true;
}

bool Matches(Connection& conn, const QString& script, QString* difference, const QString& against) {
    Dump dump;
    return Read(conn, script, &dump, difference) && Matches(conn, dump, difference, against);
}

namespace {

// How the values of a column are compared: as the server holds them after a strict insert.
enum class ColumnKind { Integer, Float, Date, Text, Picture, Other };

ColumnKind KindOf(const QString& table, const QString& column) {
    if (column == QLatin1String("id")) return ColumnKind::Integer;
    if (const Schema::Table* t = Schema::FindTable(table))
        for (const Schema::Column& c : t->columns) {
            if (column != QLatin1String(c.name)) continue;
            if (!c.type) return ColumnKind::Picture;
            const QString type = QString::fromLatin1(c.type).toLower();
            if (type == QLatin1String("integer")) return ColumnKind::Integer;
            if (type == QLatin1String("float")) return ColumnKind::Float;
            if (type == QLatin1String("date")) return ColumnKind::Date;
            return ColumnKind::Text;
        }
    return ColumnKind::Other;
}

// A name quoted in the server's way, a quote in it doubled.
QString QuotedName(const Connection& conn, const QString& name) {
    const QString q = conn.IsMySQL() ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
}

QString ReadExpression(const Connection& conn, ColumnKind kind, const QString& column) {
    const QString name = QuotedName(conn, column);
    switch (kind) {
    case ColumnKind::Picture:
        return conn.PictureBytesExpression(name);
    case ColumnKind::Float:
        // As the server holds it: the MariaDB driver gives a float to six digits.
        return conn.IsMySQL() ? name + QStringLiteral("+0e0") : name;
    case ColumnKind::Date:
        return conn.IsMySQL() ? QStringLiteral("cast(%1 as char)").arg(name)
                              : QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(name);
    case ColumnKind::Other:
        return conn.IsMySQL() ? QStringLiteral("cast(%1 as char)").arg(name)
                              : name + QStringLiteral("::text");
    case ColumnKind::Integer:
    case ColumnKind::Text:
        break;
    }
    return name;
}

const QString kNull = QStringLiteral("\x01");
// What no stored value reads as: a literal the server would have to change to take it.
const QString kChanged = QStringLiteral("\x02");

QString Whole(qlonglong n) {
    return QLatin1Char('I') + QString::number(n);
}
QString Single(double d) {
    return QLatin1Char('F') + QString::number(double(float(d)), 'g', 17);
}

QString Stored(ColumnKind kind, const QVariant& v) {
    if (v.isNull()) return kNull;
    switch (kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? Whole(n) : kChanged;
    }
    case ColumnKind::Float:
        return Single(v.toDouble());
    case ColumnKind::Picture:
        return QLatin1Char('B') + QString::fromLatin1(v.toByteArray().toHex());
    case ColumnKind::Date:
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
    }
    return QLatin1Char('T') + v.toString();
}

// MySQL's latin1 is windows-1252: its bytes 0x80-0x9F are these characters (0 where the byte is unused,
// which MySQL keeps as the control character of that number).
QString FromMysqlLatin1(const QByteArray& bytes) {
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar b = uchar(c);
        out += b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

// What the server holds after a strict insert of the literal into a column of that kind, as Stored gives it.
QString Expected(ColumnKind kind, const DumpReader::Value& value, const QByteArray& bytes,
                 const QString& charset, bool mysql) {
    using V = DumpReader::Value::Kind;
    if (value.kind == V::Null) return kNull;
    if (kind == ColumnKind::Picture) return QLatin1Char('B') + QString::fromLatin1(bytes.toHex());
    QString text;
    if (mysql && value.kind == V::Text && charset.startsWith(QLatin1String("latin1"), Qt::CaseInsensitive)) {
        text = FromMysqlLatin1(bytes);
    } else {
        // Bytes that are not UTF-8 a strict server refuses in a text, or changes.
        text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) return kChanged;
    }
    switch (kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const QString number = text.trimmed();
        const qlonglong n = number.toLongLong(&ok);
        if (ok) return Whole(n);
        const double d = number.toDouble(&ok);
        // A fraction would be rounded away.
        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) return Whole(qlonglong(d));
        return kChanged;
    }
    case ColumnKind::Float: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? Single(d) : kChanged;
    }
    case ColumnKind::Date: {
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        return date.match(text).hasMatch() ? QLatin1Char('T') + text : kChanged;
    }
    case ColumnKind::Text:
    case ColumnKind::Other:
    case ColumnKind::Picture:
        break;
    }
    return QLatin1Char('T') + text;
}

} // namespace

bool Holds(Connection& conn, const Dump& dump, QString* difference) {
    const bool mysql = conn.IsMySQL();
    for (const QString& table : ChangedTables(dump)) {
        const Schema::Table* known = Schema::FindTable(table);
        QStringList catalogueColumns = {QStringLiteral("id")};
        if (known)
            for (const Schema::Column& c : known->columns)
                catalogueColumns << QString::fromLatin1(c.name);
        // A column as the server names it: MySQL's names are the same in either case.
        auto columnOf = [&](const QString& written) {
            const QString name = QString::fromUtf8(written.toLatin1());
            if (mysql)
                for (const QString& c : catalogueColumns)
                    if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
            return name;
        };
        // The dump's rows, by the columns they give.
        QStringList used;
        QHash<QString, QList<QStringList>> groups;
        QHash<QString, QList<int>> groupColumns;
        qsizetype expectedRows = 0;
        for (const DumpReader::Statement& s : dump.reading.statements) {
            if (s.kind != DumpReader::Statement::Kind::Fill || s.table != table) continue;
            QList<int> at;
            QList<ColumnKind> kinds;
            for (const QString& written : s.columns) {
                const QString column = columnOf(written);
                if (!used.contains(column)) used << column;
                at << int(used.indexOf(column));
                kinds << KindOf(table, column);
            }
            QStringList key;
            for (int i : at)
                key << QString::number(i);
            const QString group = key.join(QLatin1Char(','));
            groupColumns.insert(group, at);
            for (const QList<DumpReader::Value>& row : s.values) {
                QStringList values;
                for (qsizetype i = 0; i < row.size(); ++i)
                    values << Expected(kinds[i], row[i], DumpReader::Bytes(dump.script, row[i], dump.dialect),
                                       s.charset, mysql);
                groups[group] << values;
                ++expectedRows;
            }
        }
        QStringList select;
        QList<ColumnKind> kinds;
        for (const QString& column : used) {
            kinds << KindOf(table, column);
            select << ReadExpression(conn, kinds.last(), column);
        }
        if (select.isEmpty()) select << QStringLiteral("1");
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select %1 from %2").arg(select.join(QLatin1Char(',')), QuotedName(conn, table)),
            &ok);
        if (!ok) return Fail(difference, QStringLiteral("%1: %2").arg(table, conn.LastError()));
        QList<QStringList> stored;
        while (q.next()) {
            QStringList row;
            for (qsizetype i = 0; i < used.size(); ++i)
                row << Stored(kinds[i], q.value(int(i)));
            stored << row;
        }
        if (stored.size() != expectedRows)
            return Fail(difference, QStringLiteral("V tabulce %1 je řádků: %2, v záloze: %3.")
                                        .arg(table)
                                        .arg(stored.size())
                                        .arg(expectedRows));
        // Each row of the dump is one the table holds, as often as the dump gives it.
        for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
            const QList<int>& at = groupColumns[g.key()];
            QHash<QString, qsizetype> held;
            for (const QStringList& row : stored) {
                QStringList values;
                for (int i : at)
                    values << row[i];
                ++held[values.join(QChar(0))];
            }
            for (const QStringList& row : g.value())
                if (--held[row.join(QChar(0))] < 0)
                    return Fail(difference,
                                QStringLiteral("Tabulka %1 má jiný obsah než v záloze.").arg(table));
        }
    }
    return true;
}

} // namespace SqlDump
