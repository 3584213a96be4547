#include "backup/SqlDump.h"

#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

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

// How a server's float column is selected so that its number comes whole: a MariaDB float (single
// precision) as a double, a PostgreSQL one (a double) as its eight bytes.
QString FloatReadExpression(const Connection& conn, const QString& column) {
    return conn.IsMySQL() ? column + QStringLiteral("+0e0") : QStringLiteral("float8send(%1)").arg(column);
}

// How a server's date column is selected: as the text the server reads back as the same date. The driver's
// date has no MariaDB zero date (0000-00-00, 2011-00-00) and no PostgreSQL infinity, date before Christ or
// year past 9999; PostgreSQL's own text of a date follows the session's DateStyle, hence the fixed form.
QString DateReadExpression(const Connection& conn, const QString& column) {
    if (conn.IsMySQL()) return QStringLiteral("cast(%1 as char)").arg(column);
    return QStringLiteral("case when not isfinite(%1) then %1::text when %1 < '0001-01-01' then "
                          "to_char(%1, 'YYYY-MM-DD BC') else to_char(%1, 'YYYY-MM-DD') end")
        .arg(column);
}

QString ValueLiteral(const Connection& conn, const Schema::Column* column, const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    const QString type = column && column->type ? QString::fromLatin1(column->type).toLower() : QString();
    if (column && !column->type) return BytesLiteral(conn, v.toByteArray());
    if (type == QLatin1String("integer")) return QString::number(v.toLongLong());
    if (type == QLatin1String("float")) {
        // An SQLite file keeps a double there.
        if (conn.IsSQLite()) return QString::number(v.toDouble(), 'g', 17);
        // MariaDB's float is single precision: written as typed (12345.67), it reads back the same number.
        if (conn.IsMySQL())
            return QString::number(ServerRows::SingleAsTyped(float(v.toDouble())), 'g',
                                   QLocale::FloatingPointShortest);
        // PostgreSQL's is a double, which comes as its eight bytes: every digit of it, and NaN, the
        // infinities and -0 in the words the server reads them in (a bare -0 would be the number 0).
        const QByteArray bits = v.toByteArray();
        const double d = bits.size() == 8 ? std::bit_cast<double>(qFromBigEndian<quint64>(bits.constData()))
                                          : v.toDouble();
        if (std::isnan(d)) return QStringLiteral("'NaN'");
        if (std::isinf(d)) return d > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'");
        if (d == 0 && std::signbit(d)) return QStringLiteral("'-0'");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (type == QLatin1String("date")) {
        // A server's date comes as its own text (DateReadExpression), which it reads back as that date.
        if (!conn.IsSQLite()) return TextLiteral(conn, v.toString());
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

namespace {

// The script table by table into out; flush, when given, takes what out holds whenever it has grown large
// and empties it, so that a whole catalogue never stands in memory at once.
bool WriteTables(Connection& conn, QString& out, const std::function<bool()>& flush,
                 const TableProgress& progress, QString* error) {
    constexpr qsizetype kFlushAt = 1 << 20;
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
            // whole. PostgreSQL's double comes as its bits, whatever the session's digits, and its time as
            // the server writes it: the driver would cut it to the millisecond.
            const QLatin1String type(c.type ? c.type : "");
            const bool number = !conn.IsSQLite() && type == QLatin1String("float");
            const bool time = conn.IsPostgreSQL() && type == QLatin1String("time");
            const bool date = !conn.IsSQLite() && type == QLatin1String("date");
            select << (!c.type  ? conn.PictureBytesExpression(col)
                       : number ? FloatReadExpression(conn, col)
                       : time   ? col + QStringLiteral("::text")
                       : date   ? DateReadExpression(conn, col)
                                : col);
            names << Quoted(conn, col);
        }
        // A table whose ids are distinct is read in parts along them, so that a large one is never held
        // whole while it is written out; one with an empty or a repeated id is read whole.
        bool ok = false;
        QSqlQuery count =
            conn.Select(QStringLiteral("select count(*), count(distinct id) from %1").arg(name), &ok);
        if (!ok || !count.next()) return Fail(error, QStringLiteral("%1: %2").arg(name, conn.LastError()));
        const bool parts = count.value(0).toLongLong() == count.value(1).toLongLong();
        count = QSqlQuery();
        const bool pictures = std::any_of(table->columns.begin(), table->columns.end(),
                                          [](const Schema::Column& c) { return !c.type; });
        const int part = pictures ? 100 : 2000;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (")
                                   .arg(Quoted(conn, name), names.join(QLatin1Char(',')));
        bool any = false;
        std::optional<qlonglong> after;
        for (;;) {
            QString sql = QStringLiteral("select %1 from %2").arg(select.join(QLatin1Char(',')), name);
            if (parts && after) sql += QStringLiteral(" where id > %1").arg(*after);
            sql += QStringLiteral(" order by id");
            if (parts) sql += QStringLiteral(" limit %1").arg(part);
            QSqlQuery q = conn.Select(sql, &ok);
            if (!ok) return Fail(error, QStringLiteral("%1: %2").arg(name, conn.LastError()));
            int read = 0;
            while (q.next()) {
                ++read;
                any = true;
                after = q.value(0).toLongLong();
                out += insert + QString::number(*after);
                for (int i = 0; i < int(table->columns.size()); ++i)
                    out += QLatin1Char(',') + ValueLiteral(conn, &table->columns[size_t(i)], q.value(i + 1));
                out += QStringLiteral(");") + kEol;
                if (flush && out.size() >= kFlushAt && !flush()) return false;
            }
            if (!parts || read < part) break;
        }
        // Rows came with their ids: PostgreSQL's counter must go on after the highest.
        if (any && conn.IsPostgreSQL())
            out +=
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(id) FROM %2));")
                    .arg(name, Quoted(conn, name)) +
                kEol;
    }
    return !flush || flush();
}

} // namespace

bool Script(Connection& conn, QString* script, const TableProgress& progress, QString* error) {
    script->clear();
    return WriteTables(conn, *script, {}, progress, error);
}

bool WriteFile(Connection& conn, const QString& fileName, const TableProgress& progress, QString* error) {
    const QString failed = QStringLiteral("Soubor %1 se nepodařilo zapsat.").arg(fileName);
    // Through a temporary file and a rename, as WriteFileAtomically writes: a failure leaves the file as it
    // was. The whole catalogue in clear text, contacts included: its owner's alone from the first byte.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(error, failed);
    qint64 written = 0;
    auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size()) return false;
        written += bytes.size();
        return true;
    };
    QString part;
    bool writeFailed = false;
    const auto flush = [&] {
        writeFailed = !write(part.toUtf8());
        part.clear();
        return !writeFailed;
    };
    if (!write(QByteArrayLiteral("\xEF\xBB\xBF"))) {
        file.cancelWriting();
        return Fail(error, failed);
    }
    // A query that failed has said why already.
    if (!WriteTables(conn, part, flush, progress, error)) {
        file.cancelWriting();
        return writeFailed ? Fail(error, failed) : false;
    }
    // A full disk can take only part of a write while Qt still counts it whole: the size on disk tells.
    if (!file.flush() || file.size() != written || !file.commit()) {
        file.cancelWriting();
        return Fail(error, failed);
    }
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

QString QuotedStatement(const QString& statement) {
    // A picture's bytes or a long row would fill the message; "…" tells the user the statement goes on.
    const QString text = statement.trimmed();
    return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text;
}

QString Dump::Text(const DumpReader::Statement& statement) const {
    return QuotedStatement(QString::fromUtf8(script.mid(statement.begin, statement.end - statement.begin)));
}

QString StatementNotInBackupText() {
    return QStringLiteral(
        "Záloha obsahuje příkaz, který záloha databáze neobsahuje, a nelze ji proto obnovit:");
}

bool Read(Connection& conn, QByteArray script, Dump* dump, QString* error) {
    // Taken over, not copied: a catalogue's dump is a large part of the memory a restore takes.
    if (script.startsWith("\xEF\xBB\xBF")) script.remove(0, 3);
    dump->script = std::move(script);
    dump->reading = {};
    DumpReader::Catalogue catalogue;
    if (!CatalogueOf(conn, &catalogue, error)) return false;
    dump->dialect = catalogue.dialect;
    // PostgreSQL reads a dump in UTF-8 alone (the only client_encoding the reader lets it set): other bytes
    // would be refused or read otherwise there, part way through.
    if (conn.IsPostgreSQL() && !dump->script.isValidUtf8())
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
    // What is sent, and the dump's statement each comes from.
    QList<QByteArray> sent;
    QList<qsizetype> from;
    sent.reserve(statements.size());
    from.reserve(statements.size());
    const QByteArray strictAgain =
        QByteArrayLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                          "'STRICT_ALL_TABLES'), character_set_connection = @@SESSION.character_set_client");
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        // Inside the one transaction the dump's own begin and commit would cut it in two.
        if (s.kind == DumpReader::Statement::Kind::Unsent ||
            (transaction && s.kind == DumpReader::Statement::Kind::Begins))
            continue;
        sent << s.code;
        from << i;
        // Strict again after each setting of the dump: a mode it sets may not let a value be cut or
        // changed on its way in. Its texts, too, go to the tables in the character set they are written in:
        // a connection's set other than the client's would change the letters it lacks into "?" without
        // a word, even in the strict mode.
        if (conn.IsMySQL() && s.kind == DumpReader::Statement::Kind::Setting) {
            sent << strictAgain;
            from << i;
        }
    }
    int shown = -1;
    qsizetype failed = 0;
    const bool ran = conn.ExecBytesSeries(
        sent,
        [&](qsizetype done) {
            const int percent = int(done * 100 / sent.size());
            if (progress && percent != shown) progress(shown = percent);
        },
        &failed);
    if (!ran) {
        const QString why = conn.LastError();
        if (transaction) conn.Rollback();
        return Fail(error, QStringLiteral("%1\n%2").arg(dump.Text(statements[from.value(failed)]), why));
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

// A value as the server holds it, in one form for what a literal becomes and what a column gives back: a
// letter for its kind and its bytes. Two values are the same value when their forms are equal. An empty
// form is a value the server would have to change to take it, which no stored value equals.
using Form = QByteArray;

Form Tagged(char tag, QByteArrayView bytes) {
    Form out;
    out.reserve(bytes.size() + 1);
    out += tag;
    out += bytes;
    return out;
}

const Form kNull = Form("N");

Form WholeForm(qlonglong n) {
    const quint64 bits = qToBigEndian(quint64(n));
    return Tagged('I', QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits));
}

// The number of a WholeForm.
qlonglong WholeOf(const Form& form) {
    return qlonglong(qFromBigEndian<quint64>(form.constData() + 1));
}

// A double by its bits: -0 is not 0, and every NaN is the one NaN.
Form DoubleForm(double d) {
    if (std::isnan(d)) d = std::numeric_limits<double>::quiet_NaN();
    const quint64 bits = qToBigEndian(std::bit_cast<quint64>(d));
    return Tagged('D', QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits));
}

Form SingleForm(float f) {
    if (std::isnan(f)) f = std::numeric_limits<float>::quiet_NaN();
    const quint32 bits = qToBigEndian(std::bit_cast<quint32>(f));
    return Tagged('F', QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits));
}

// "10:05:07", "10:05" and "10:05:07.5" as one form ("H10:05:07", "H10:05:00", "H10:05:07.5"); with fraction
// false a second's fraction is a change (MariaDB cuts it away without a word). Empty when the text is no time
// the servers read alike.
Form TimeForm(const QString& text, bool fraction) {
    static const QRegularExpression time(QStringLiteral("^(\\d{1,3}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?$"));
    const QRegularExpressionMatch m = time.match(text.trimmed());
    if (!m.hasMatch()) return {};
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
    QString part = m.captured(4);
    while (part.endsWith(QLatin1Char('0')))
        part.chop(1);
    if (min > 59 || s > 59 || part.size() > 6 || (!fraction && !part.isEmpty())) return {};
    QString out = QStringLiteral("%1:%2:%3")
                      .arg(h, 2, 10, QLatin1Char('0'))
                      .arg(min, 2, 10, QLatin1Char('0'))
                      .arg(s, 2, 10, QLatin1Char('0'));
    if (!part.isEmpty()) out += QLatin1Char('.') + part;
    return Tagged('H', out.toLatin1());
}

// How the server holds a column's values, and so how they are read and compared.
enum class ColumnKind { Integer, Single, Double, Date, Time, Text, Bytes, Picture, Other };

ColumnKind KindOfType(const QString& type, bool mysql) {
    const QString t = type.toLower();
    if (mysql) {
        if (QStringList{"tinyint", "smallint", "mediumint", "int", "bigint"}.contains(t))
            return ColumnKind::Integer;
        if (t == QLatin1String("float")) return ColumnKind::Single;
        if (t == QLatin1String("double") || t == QLatin1String("real")) return ColumnKind::Double;
        if (QStringList{"tinyblob", "blob", "mediumblob", "longblob", "binary", "varbinary"}.contains(t))
            return ColumnKind::Bytes;
        if (QStringList{"char", "varchar", "tinytext", "text", "mediumtext", "longtext"}.contains(t))
            return ColumnKind::Text;
    } else {
        if (QStringList{"smallint", "integer", "bigint"}.contains(t)) return ColumnKind::Integer;
        if (t == QLatin1String("real")) return ColumnKind::Single;
        if (t == QLatin1String("double precision")) return ColumnKind::Double;
        // The program's pictures: a large object's number.
        if (t == QLatin1String("oid")) return ColumnKind::Picture;
        if (t == QLatin1String("bytea")) return ColumnKind::Bytes;
        if (t == QLatin1String("time without time zone")) return ColumnKind::Time;
        if (QStringList{"character varying", "character", "text"}.contains(t)) return ColumnKind::Text;
    }
    if (t == QLatin1String("date")) return ColumnKind::Date;
    if (t == QLatin1String("time")) return ColumnKind::Time;
    return ColumnKind::Other;
}

// A name quoted in the server's way, a quote in it doubled.
QString QuotedName(const Connection& conn, const QString& name) {
    const QString q = conn.IsMySQL() ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
}

// What to select for a column to see its value as the server holds it: each number whole (the MariaDB driver
// gives a float to six digits; PostgreSQL's text of a double depends on the session), each date and time as
// the server writes it.
QString ReadExpression(const Connection& conn, ColumnKind kind, const QString& name) {
    const bool mysql = conn.IsMySQL();
    switch (kind) {
    case ColumnKind::Picture:
        return conn.PictureBytesExpression(name);
    case ColumnKind::Single:
        return mysql ? FloatReadExpression(conn, name) : QStringLiteral("float4send(%1)").arg(name);
    case ColumnKind::Double:
        return mysql ? name : FloatReadExpression(conn, name);
    case ColumnKind::Date:
        return DateReadExpression(conn, name);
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

// A number as a server reads it from a literal's text: PostgreSQL also takes its names of NaN and the
// infinities. nullopt when the text is no number to either.
std::optional<double> NumberOf(const QString& written, bool mysql) {
    const QString text = written.trimmed();
    if (!mysql) {
        const QString lower = text.toLower();
        if (lower == QLatin1String("nan")) return std::numeric_limits<double>::quiet_NaN();
        for (const char* inf : {"inf", "infinity", "+inf", "+infinity"})
            if (lower == QLatin1String(inf)) return std::numeric_limits<double>::infinity();
        for (const char* inf : {"-inf", "-infinity"})
            if (lower == QLatin1String(inf)) return -std::numeric_limits<double>::infinity();
    }
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:(\\d+)\\.?(\\d*)|\\.(\\d+))(?:[eE][+-]?\\d+)?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    // Too small for a double: PostgreSQL refuses it; it is no longer the number written.
    const QString digits = m.captured(1) + m.captured(2) + m.captured(3);
    if (d == 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")))) return std::nullopt;
    return d;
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

// What the server holds after a strict insert of the literal into a column of that kind, in the restore's
// session: a text in the character set the dump wrote it in (the connection's is the client's there).
Form Expected(ColumnKind kind, DumpReader::Value::Kind literal, const QByteArray& bytes,
              const QString& charset, bool mysql) {
    using V = DumpReader::Value::Kind;
    if (literal == V::Null) return kNull;
    if (kind == ColumnKind::Picture || kind == ColumnKind::Bytes) return Tagged('B', bytes);
    const bool latin1 =
        mysql && literal == V::Text && charset.startsWith(QLatin1String("latin1"), Qt::CaseInsensitive);
    // Bytes that are not UTF-8 a strict server refuses in a text, or changes.
    if (!latin1 && !bytes.isValidUtf8()) return {};
    if (!latin1 && (kind == ColumnKind::Text || kind == ColumnKind::Other)) return Tagged('T', bytes);
    const QString text = latin1 ? FromMysqlLatin1(bytes) : QString::fromUtf8(bytes);
    // A number written bare is read as a number first: its zero has no sign.
    const bool bare = literal == V::Number;
    switch (kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const QString number = text.trimmed();
        const qlonglong n = number.toLongLong(&ok);
        if (ok) return WholeForm(n);
        const std::optional<double> d = NumberOf(number, true);
        // A fraction would be rounded away.
        if (d && *d == std::floor(*d) && std::fabs(*d) < 9.0e18) return WholeForm(qlonglong(*d));
        return {};
    }
    case ColumnKind::Single: {
        const std::optional<double> d = NumberOf(text, mysql);
        if (!d) return {};
        const float f = float(*d);
        // Out of a single's range, or gone to zero on the way.
        if (std::isinf(f) != std::isinf(*d) || (f == 0 && *d != 0)) return {};
        // MariaDB holds no -0 in a float.
        return SingleForm(f == 0 && (mysql || bare) ? 0.0f : f);
    }
    case ColumnKind::Double: {
        const std::optional<double> d = NumberOf(text, mysql);
        if (!d || (mysql && !std::isfinite(*d))) return {};
        return DoubleForm(*d == 0 && (mysql || bare) ? 0.0 : *d);
    }
    case ColumnKind::Date: {
        // A date, or a date and the midnight of its start, which both servers take as that date; any other
        // hour they cut away. PostgreSQL also holds its infinities, dates before Christ and years past 9999,
        // in the form DateReadExpression reads them.
        static const QRegularExpression date(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: 00:00(?::00(?:\\.0*)?)?)?$"));
        static const QRegularExpression pgDate(
            QStringLiteral("^(\\d{4,}-\\d{2}-\\d{2}(?: BC)?|infinity|-infinity)$"));
        if (bare) return {};
        const QRegularExpressionMatch m = date.match(text);
        if (m.hasMatch()) return Tagged('T', m.captured(1).toLatin1());
        const QRegularExpressionMatch pg = pgDate.match(text);
        if (mysql || !pg.hasMatch()) return {};
        return Tagged('T', pg.captured(1).toLatin1());
    }
    case ColumnKind::Time:
        return bare ? Form() : TimeForm(text, !mysql);
    case ColumnKind::Text:
    case ColumnKind::Other:
    case ColumnKind::Picture:
    case ColumnKind::Bytes:
        break;
    }
    return Tagged('T', text.toUtf8());
}

// A value as read with ReadExpression, in the same form.
Form Stored(ColumnKind kind, bool mysql, const QVariant& v) {
    if (v.isNull()) return kNull;
    switch (kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? WholeForm(n) : Tagged('T', v.toString().toUtf8());
    }
    case ColumnKind::Single:
        if (mysql) {
            const float f = float(v.toDouble());
            return SingleForm(f == 0 ? 0.0f : f);
        } else {
            const QByteArray b = v.toByteArray();
            if (b.size() != 4) return Tagged('T', b);
            return SingleForm(std::bit_cast<float>(qFromBigEndian<quint32>(b.constData())));
        }
    case ColumnKind::Double:
        if (mysql) {
            const double d = v.toDouble();
            return DoubleForm(d == 0 ? 0.0 : d);
        } else {
            const QByteArray b = v.toByteArray();
            if (b.size() != 8) return Tagged('T', b);
            return DoubleForm(std::bit_cast<double>(qFromBigEndian<quint64>(b.constData())));
        }
    case ColumnKind::Picture:
    case ColumnKind::Bytes:
        return Tagged('B', v.toByteArray());
    case ColumnKind::Time: {
        const Form time = TimeForm(v.toString(), true);
        return time.isEmpty() ? Tagged('T', v.toString().toUtf8()) : time;
    }
    case ColumnKind::Date:
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
    }
    return Tagged('T', v.toString().toUtf8());
}

// A column of a table as the server has it.
struct TableColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;
    // Numbered by the server when an INSERT leaves it out (the id).
    bool counter = false;
    // What the server fills in when an INSERT leaves it out; empty when that is not a value the check can
    // read (an expression), so that such a row counts as a difference.
    Form fill;
};

// The column's default as the server's catalogue writes it: NULL, a number, or a quoted text (on
// PostgreSQL with its type after it).
Form FillOf(ColumnKind kind, const QVariant& written, bool mysql) {
    if (written.isNull()) return kNull;
    const QString d = written.toString().trimmed();
    if (d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ||
        d.startsWith(QLatin1String("NULL::"), Qt::CaseInsensitive))
        return kNull;
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?$"));
    const QByteArray bytes = d.toUtf8();
    if (number.match(d).hasMatch())
        return Expected(kind, DumpReader::Value::Kind::Number, bytes, QStringLiteral("utf8mb4"), mysql);
    if (!d.startsWith(QLatin1Char('\''))) return {};
    // Where the quoted text ends: a doubled quote stands for itself, on MySQL a backslash takes the next.
    qsizetype end = -1;
    for (qsizetype k = 1; k < bytes.size(); ++k) {
        if (mysql && bytes[k] == '\\') {
            ++k;
            continue;
        }
        if (bytes[k] != '\'') continue;
        if (k + 1 < bytes.size() && bytes[k + 1] == '\'') {
            ++k;
            continue;
        }
        end = k + 1;
        break;
    }
    if (end < 0 || (end < bytes.size() && (mysql || !bytes.mid(end).startsWith("::")))) return {};
    const auto text = DumpReader::Value::Kind::Text;
    return Expected(
        kind, text,
        DumpReader::Bytes(bytes, text, 0, end,
                          mysql ? SqlStatements::Dialect::MySQL : SqlStatements::Dialect::PostgreSQL),
        QStringLiteral("utf8mb4"), mysql);
}

bool ColumnsOf(Connection& conn, const QString& table, QList<TableColumn>* columns, QString* error) {
    const bool mysql = conn.IsMySQL();
    bool ok = false;
    QSqlQuery q = conn.Select(
        mysql ? QStringLiteral("select column_name, data_type, column_default, extra like '%auto_increment%' "
                               "from information_schema.columns where table_schema = database() and "
                               "table_name = ? order by ordinal_position")
              : QStringLiteral("select column_name, data_type, column_default, column_default like "
                               "'nextval(%' from information_schema.columns where table_schema = "
                               "current_schema() and table_name = ? order by ordinal_position"),
        {table}, &ok);
    if (!ok) return Fail(error, QStringLiteral("%1: %2").arg(table, conn.LastError()));
    columns->clear();
    while (q.next()) {
        TableColumn c;
        c.name = q.value(0).toString();
        c.kind = KindOfType(q.value(1).toString(), mysql);
        c.counter = q.value(3).toBool();
        if (!c.counter) c.fill = FillOf(c.kind, q.value(2), mysql);
        columns->append(c);
    }
    if (columns->isEmpty()) return Fail(error, QStringLiteral("Tabulka %1 v databázi není.").arg(table));
    return true;
}

// A row's values but its id, in a 128-bit digest (the first bits of a BLAKE2b hash).
using Digest = std::array<quint64, 2>;

class RowDigest {
public:
    void Start() { hash_.reset(); }
    void Add(const Form& form) {
        const quint32 size = qToBigEndian(quint32(form.size()));
        hash_.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash_.addData(form);
    }
    Digest Result() const {
        const QByteArrayView bytes = hash_.resultView();
        Digest d;
        std::memcpy(d.data(), bytes.data(), sizeof d);
        return d;
    }

private:
    QCryptographicHash hash_{QCryptographicHash::Blake2b_160};
};

// Rows each taken once: a sorted list of keys and, at the first of each run of equal keys, how many of that
// run were taken.
template <typename Key> class RowSet {
public:
    void Add(const Key& key) { keys_.push_back(key); }
    void Seal() {
        std::sort(keys_.begin(), keys_.end());
        taken_.assign(keys_.size(), 0);
    }
    qsizetype Size() const { return qsizetype(keys_.size()); }
    // Whether a row's key begins so (the dump gives that id).
    template <typename First> bool HasFirst(const First& first) const {
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), first,
                                         [](const Key& key, const First& f) { return key.first < f; });
        return at != keys_.end() && at->first == first;
    }
    // Takes one row of the key not taken yet; false when there is none.
    bool Take(const Key& key) {
        const auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), key);
        if (first == last) return false;
        quint32& taken = taken_[size_t(first - keys_.begin())];
        if (taken >= quint32(last - first)) return false;
        ++taken;
        return true;
    }

private:
    std::vector<Key> keys_;
    std::vector<quint32> taken_;
};

// Whether the table holds just the dump's rows: each stored row matched with exactly one row of the dump
// over all the table's columns. A row that gives its id is matched by it; one that leaves the id to the
// server's counter matches a stored row whose id no row of the dump gives. Only digests of the rows are
// kept, and the table is read back a part at a time.
bool TableHolds(Connection& conn, const Dump& dump, const QString& table, const QList<qsizetype>& fills,
                const QString& against, QString* difference) {
    const bool mysql = conn.IsMySQL();
    QList<TableColumn> columns;
    if (!ColumnsOf(conn, table, &columns, difference)) return false;
    const QString differs = QStringLiteral("Tabulka %1 má jiný obsah než %2.").arg(table, against);
    // The id the rows are matched by: the table's whole-number "id".
    int id = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(QLatin1String("id"), mysql ? Qt::CaseInsensitive : Qt::CaseSensitive) ==
                0 &&
            columns[i].kind == ColumnKind::Integer)
            id = i;

    // The dump's rows: by their ids, and those that leave the id to the counter.
    RowSet<std::pair<qlonglong, Digest>> claimed;
    RowSet<Digest> unnumbered;
    RowDigest digest;
    QList<Form> row(columns.size());
    QList<bool> given(columns.size());
    // Where each value goes: MySQL's column names are the same in either case.
    QHash<QString, int> byName;
    for (int i = 0; i < columns.size(); ++i)
        byName.insert(mysql ? columns[i].name.toLower() : columns[i].name, i);
    QStringList lastColumns;
    QList<int> at;
    for (const qsizetype fill : fills) {
        const DumpReader::Statement& s = dump.reading.statements[fill];
        if (at.isEmpty() || s.columns != lastColumns) {
            lastColumns = s.columns;
            at.clear();
            for (const QString& written : s.columns) {
                const QString name = QString::fromUtf8(written.toLatin1());
                const int found = byName.value(mysql ? name.toLower() : name, -1);
                // The server would refuse a column the table does not have.
                if (found < 0 || at.contains(found)) return Fail(difference, differs);
                at << found;
            }
        }
        for (int r = 0; r < s.rows; ++r) {
            const std::span<const DumpReader::Value> values = s.Row(r);
            for (int i = 0; i < columns.size(); ++i)
                row[i] = columns[i].counter ? Form() : columns[i].fill;
            given.fill(false);
            for (size_t v = 0; v < values.size(); ++v) {
                const int i = at[qsizetype(v)];
                given[i] = true;
                row[i] =
                    Expected(columns[i].kind, values[v].kind,
                             DumpReader::Bytes(dump.script, s, values[v], dump.dialect), s.charset, mysql);
            }
            // The server's counter numbers a row without an id, and on MySQL one whose id is NULL or 0 (0
            // stays 0 where the dump's mode says so, an id no row gives either way).
            const bool counted = id >= 0 && columns[id].counter &&
                                 (!given[id] || (mysql && (row[id] == kNull || row[id] == WholeForm(0))));
            digest.Start();
            for (int i = 0; i < columns.size(); ++i) {
                if (i == id) continue;
                // A value the server would change, or a default the check cannot read.
                if (row[i].isEmpty()) return Fail(difference, differs);
                digest.Add(row[i]);
            }
            if (counted) {
                unnumbered.Add(digest.Result());
                continue;
            }
            if (id < 0) {
                unnumbered.Add(digest.Result());
                continue;
            }
            if (row[id].size() != 9 || !row[id].startsWith('I')) return Fail(difference, differs);
            claimed.Add({WholeOf(row[id]), digest.Result()});
        }
    }
    claimed.Seal();
    unnumbered.Seal();
    const qsizetype expected = claimed.Size() + unnumbered.Size();

    // The table's rows, counted first: with distinct ids it is read in parts along them.
    const QString from = QuotedName(conn, table);
    const QString idName = id >= 0 ? QuotedName(conn, columns[id].name) : QString();
    bool ok = false;
    QSqlQuery count = conn.Select(
        QStringLiteral("select count(*), %1 from %2")
            .arg(id >= 0 ? QStringLiteral("count(distinct %1)").arg(idName) : QStringLiteral("0"), from),
        &ok);
    if (!ok || !count.next()) return Fail(difference, QStringLiteral("%1: %2").arg(table, conn.LastError()));
    const qlonglong rows = count.value(0).toLongLong();
    const bool parts = id >= 0 && count.value(1).toLongLong() == rows;
    count = QSqlQuery();
    if (rows != expected)
        return Fail(difference, QStringLiteral("V tabulce %1 je řádků: %2, %3: %4.")
                                    .arg(table)
                                    .arg(rows)
                                    .arg(against)
                                    .arg(expected));

    QStringList select;
    bool pictures = false;
    for (const TableColumn& c : columns) {
        select << ReadExpression(conn, c.kind, QuotedName(conn, c.name));
        pictures = pictures || c.kind == ColumnKind::Picture || c.kind == ColumnKind::Bytes;
    }
    // A part small enough to hold, pictures and all.
    const int part = pictures ? 100 : 2000;
    const QString sql = QStringLiteral("select %1 from %2").arg(select.join(QLatin1Char(',')), from);
    std::optional<qlonglong> after;
    for (;;) {
        QString statement = sql;
        if (parts) {
            if (after) statement += QStringLiteral(" where %1 > %2").arg(idName).arg(*after);
            statement += QStringLiteral(" order by %1 limit %2").arg(idName).arg(part);
        }
        QSqlQuery q = conn.Select(statement, &ok);
        if (!ok) return Fail(difference, QStringLiteral("%1: %2").arg(table, conn.LastError()));
        int read = 0;
        while (q.next()) {
            ++read;
            digest.Start();
            for (int i = 0; i < columns.size(); ++i)
                if (i != id) digest.Add(Stored(columns[i].kind, mysql, q.value(i)));
            const Digest values = digest.Result();
            const QVariant number = id >= 0 ? q.value(id) : QVariant();
            // No row of the dump leaves its id empty: the counter numbers it, or the server refuses it.
            if (id >= 0 && number.isNull()) return Fail(difference, differs);
            if (id >= 0) after = number.toLongLong();
            // A row whose id the dump gives is that row; any other is one the counter numbered.
            const bool byId = id >= 0 && claimed.Size() > 0 && claimed.HasFirst(number.toLongLong());
            if (byId ? !claimed.Take({number.toLongLong(), values}) : !unnumbered.Take(values))
                return Fail(difference, differs);
        }
        if (!parts || read < part) break;
    }
    return true;
}

bool TablesHold(Connection& conn, const Dump& dump, const QString& against, QString* difference) {
    // The statements that fill each table.
    QHash<QString, QList<qsizetype>> fills;
    for (qsizetype i = 0; i < dump.reading.statements.size(); ++i)
        if (dump.reading.statements[i].kind == DumpReader::Statement::Kind::Fill)
            fills[dump.reading.statements[i].table] << i;
    for (const QString& table : ChangedTables(dump))
        if (!TableHolds(conn, dump, table, fills.value(table), against, difference)) return false;
    return true;
}

} // namespace

bool Matches(Connection& conn, const Dump& dump, QString* difference, const QString& against) {
    return TablesHold(conn, dump, against, difference);
}

bool Matches(Connection& conn, const QString& script, QString* difference, const QString& against) {
    Dump dump;
    return Read(conn, script, &dump, difference) && Matches(conn, dump, difference, against);
}

bool Holds(Connection& conn, const Dump& dump, QString* difference) {
    return TablesHold(conn, dump, QStringLiteral("v záloze"), difference);
}

} // namespace SqlDump
