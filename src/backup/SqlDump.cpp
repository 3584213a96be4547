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

// The catalogue a dump is read for: its server, its place and its tables.
bool CatalogueOf(Connection& conn, DumpReader::Catalogue* catalogue, QString* error) {
    Place place;
    if (!SessionPlace(conn, &place, error)) return false;
    catalogue->dialect = SqlStatements::DialectOf(conn);
    catalogue->database = place.database;
    catalogue->schema = place.schema;
    catalogue->tables = BackupTables();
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
    return script.mid(statement.begin, statement.end - statement.begin).trimmed().left(200);
}

bool Read(Connection& conn, const QString& script, Dump* dump, QString* error) {
    dump->script = script.startsWith(QChar(0xFEFF)) ? script.mid(1) : script;
    DumpReader::Catalogue catalogue;
    if (!CatalogueOf(conn, &catalogue, error)) return false;
    dump->reading = DumpReader::Read(dump->script, catalogue);
    const DumpReader::Reading& r = dump->reading;
    if (!r.Passed()) {
        DumpReader::Statement refused;
        refused.begin = r.refusedBegin;
        refused.end = r.refusedEnd;
        // Where the dump is taken as one whole, a statement that would undo that whole part way is refused
        // with what it would do; any other one that no catalogue dump holds might write elsewhere.
        return Fail(error,
                    r.refusedUndoes
                        ? QStringLiteral("Záloha obsahuje příkaz, který ruší transakci, a nelze ji proto "
                                         "obnovit jako celek:\n%1")
                              .arg(dump->Text(refused))
                        : QStringLiteral("Záloha obsahuje příkaz, který pracuje s jinou databází nebo "
                                         "schématem než s databází %1, a nelze ji proto obnovit:\n%2")
                              .arg(catalogue.database, dump->Text(refused)));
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
        if (!left && !conn.Exec(s.code)) {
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
    QStringList statements;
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

bool SameRowCounts(Connection& conn, const Dump& dump) {
    Dump now;
    if (!ReadTables(conn, &now, nullptr)) return false;
    const QHash<QString, TablePart> want = TableParts(dump);
    const QHash<QString, TablePart> have = TableParts(now);
    const QStringList changed = ChangedTables(dump);
    return std::all_of(changed.begin(), changed.end(), [&](const QString& table) {
        return want.value(table).rows == have.value(table).rows;
    });
}

} // namespace SqlDump
