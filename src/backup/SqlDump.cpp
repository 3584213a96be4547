#include "backup/SqlDump.h"

#include "backup/ColumnKind.h"
#include "backup/CopyRows.h"
#include "backup/FillsBeside.h"
#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <thread>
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

// A value as read with ReadExpression, as a literal the restore takes back into a column of that kind as the
// same value.
QString ValueLiteral(const Connection& conn, ColumnKind kind, const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    switch (kind) {
    case ColumnKind::Picture:
    case ColumnKind::Bytes:
        return BytesLiteral(conn, v.toByteArray());
    case ColumnKind::Integer:
        return QString::number(v.toLongLong());
    case ColumnKind::Single:
    case ColumnKind::Double: {
        // An SQLite file keeps a double there.
        if (conn.IsSQLite()) return QString::number(v.toDouble(), 'g', 17);
        // MariaDB's float is single precision: written as typed (12345.67), it reads back the same number.
        if (conn.IsMySQL() && kind == ColumnKind::Single)
            return QString::number(ServerRows::SingleAsTyped(float(v.toDouble())), 'g',
                                   QLocale::FloatingPointShortest);
        if (conn.IsMySQL()) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        // PostgreSQL's numbers come as their bytes: every digit, and NaN, the infinities and -0 in the words
        // the server reads them in (a bare -0 would be the number 0).
        const QByteArray bits = v.toByteArray();
        const double d = bits.size() == 8 ? std::bit_cast<double>(qFromBigEndian<quint64>(bits.constData()))
                         : bits.size() == 4
                             ? double(std::bit_cast<float>(qFromBigEndian<quint32>(bits.constData())))
                             : v.toDouble();
        if (std::isnan(d)) return QStringLiteral("'NaN'");
        if (std::isinf(d)) return d > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'");
        if (d == 0 && std::signbit(d)) return QStringLiteral("'-0'");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case ColumnKind::Date: {
        // A server's date as its own text, which it reads back as that date.
        if (!conn.IsSQLite()) return TextLiteral(conn, DateText(conn, v));
        const QDate d = v.toDate();
        return d.isValid() ? QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'')
                           : QStringLiteral("NULL");
    }
    case ColumnKind::Time:
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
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

// A column of the program's schema as the backup reads and writes it.
struct WrittenColumn {
    QString name;
    QString type; // as the program makes the column
    ColumnKind kind = ColumnKind::Other;
    // The server's column holds values of another kind: only NULL goes back into the program's column.
    bool otherKind = false;
    // The most characters the program's column takes (varchar(n)); -1 for no bound of its own.
    qsizetype characters = -1;
    // The most bytes: MySQL's text and blob, where the server's column is no longer that type.
    qsizetype bytes = -1;
};

// The columns of a table as the program makes them, each held against what the server's column is now: a
// column another client changed (widened) may hold a value the program's own column, which the restore makes,
// would refuse or change.
bool ColumnsToWrite(Connection& conn, const Schema::Table& table, QList<WrittenColumn>* columns,
                    QString* error) {
    const QString provider = conn.ProviderName();
    QHash<QString, QString> serverTypes;
    if (!conn.IsSQLite()) {
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral(
                "select column_name, data_type from information_schema.columns where table_schema = "
                "%1 and table_name = ?")
                .arg(conn.IsMySQL() ? QStringLiteral("database()") : QStringLiteral("current_schema()")),
            {QString::fromLatin1(table.name)}, &ok);
        if (!ok)
            return Fail(error, QStringLiteral("%1: %2").arg(QLatin1String(table.name), conn.LastError()));
        while (q.next())
            serverTypes.insert(q.value(0).toString().toLower(), q.value(1).toString().toLower());
    }
    static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto add = [&](const QString& name, const QString& type) {
        WrittenColumn c;
        c.name = name;
        c.type = type;
        c.kind = KindOfType(conn, type);
        const QString server = serverTypes.value(name.toLower());
        // A column the server lacks is refused by the select itself.
        if (!conn.IsSQLite() && !server.isEmpty()) {
            c.otherKind = KindOfType(conn, server) != c.kind;
            if (const QRegularExpressionMatch m = varchar.match(type); m.hasMatch())
                c.characters = m.captured(1).toLongLong();
            // MySQL's text and blob hold 65535 bytes; a column made another of their family holds more.
            const QString own = type.toLower();
            if (conn.IsMySQL() && (own == QLatin1String("text") || own == QLatin1String("blob")) &&
                server != own)
                c.bytes = 65535;
        }
        columns->append(c);
    };
    columns->clear();
    add(QStringLiteral("id"), QStringLiteral("integer"));
    for (const Schema::Column& c : table.columns)
        add(QString::fromLatin1(c.name),
            c.type ? QString::fromLatin1(c.type) : Schema::PictureType(provider).trimmed());
    return true;
}

// Whether the restore takes the value back whole into the program's column. The program's own column holds
// each value it can hold; one another client widened may hold more.
bool FitsProgramColumn(const Connection& conn, const WrittenColumn& c, const QVariant& v) {
    if (v.isNull() || conn.IsSQLite()) return true;
    if (c.otherKind) return false;
    switch (c.kind) {
    case ColumnKind::Integer: {
        // The program's integer has 32 bits on both servers.
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    }
    case ColumnKind::Text: {
        const QString text = v.toString();
        if (c.characters >= 0) {
            // Both servers count a letter outside the basic plane as one.
            qsizetype letters = 0;
            for (const QChar ch : text)
                if (!ch.isLowSurrogate()) ++letters;
            if (letters > c.characters) return false;
        }
        return c.bytes < 0 || text.toUtf8().size() <= c.bytes;
    }
    case ColumnKind::Bytes:
        return c.bytes < 0 || v.toByteArray().size() <= c.bytes;
    case ColumnKind::Time: {
        // MariaDB's time of the program keeps no fraction of a second: it would round one away unasked.
        static const QRegularExpression fraction(QStringLiteral("\\.\\d*[1-9]"));
        return !conn.IsMySQL() || !fraction.match(v.toString()).hasMatch();
    }
    case ColumnKind::Single:
    case ColumnKind::Double:
    case ColumnKind::Date:
    case ColumnKind::Picture:
    case ColumnKind::Other:
        break;
    }
    return true;
}

QString CannotGiveBackText(const QString& table, const WrittenColumn& column, qlonglong id) {
    return QStringLiteral(
               "Databázi nelze zálohovat tak, aby šla obnovit: sloupec %2 tabulky %1 je na serveru "
               "definován jinak než v programu (%3) a hodnotu v řádku s id %4 by do něj obnova "
               "nevrátila celou.")
        .arg(table, column.name, column.type)
        .arg(id);
}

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

        // Each column read and written by its kind (ColumnKind), the id first.
        QList<WrittenColumn> columns;
        if (!ColumnsToWrite(conn, *table, &columns, error)) return false;
        QStringList select, names;
        for (const WrittenColumn& c : columns) {
            select << ReadExpression(conn, c.kind, c.name);
            names << Quoted(conn, c.name);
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
                after = q.value(0).toLongLong();
                out += insert;
                for (int i = 0; i < columns.size(); ++i) {
                    const QVariant value = q.value(i);
                    // Never a backup that its own restore refuses or changes.
                    if (!FitsProgramColumn(conn, columns[i], value))
                        return Fail(error, CannotGiveBackText(name, columns[i], *after));
                    if (i > 0) out += QLatin1Char(',');
                    out += ValueLiteral(conn, columns[i].kind, value);
                }
                out += QStringLiteral(");") + kEol;
                if (flush && out.size() >= kFlushAt && !flush()) return false;
            }
            if (!parts || read < part) break;
        }
        // Rows came with their ids: PostgreSQL's counter must go on after the highest (ordered by id, the
        // last). A counter starts at 1, which no table of ids below it needs moved, and takes no lower value.
        if (after && *after >= 1 && conn.IsPostgreSQL())
            out +=
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(id) FROM %2));")
                    .arg(name, Quoted(conn, name)) +
                kEol;
    }
    return !flush || flush();
}

// Runs read on the connection in one state of the whole catalogue: a read-only transaction that sees the
// database as it was at its start, ended afterwards whatever happened. A caller already in a transaction
// reads in its own, which stays open for it.
bool InOneState(Connection& conn, QString* error, const std::function<bool()>& read) {
    if (conn.InTransaction()) return read();
    if (!conn.BeginSnapshot()) return Fail(error, conn.LastError());
    const bool done = read();
    // Nothing was written: the end of a read is all a rollback does, and a failed one ends with the session.
    conn.Rollback();
    return done;
}

} // namespace

bool Script(Connection& conn, QString* script, const TableProgress& progress, QString* error) {
    script->clear();
    return InOneState(conn, error, [&] { return WriteTables(conn, *script, {}, progress, error); });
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
    if (!InOneState(conn, error, [&] { return WriteTables(conn, part, flush, progress, error); })) {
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

bool CatalogueFor(Connection& conn, DumpReader::Catalogue* catalogue, QString* error) {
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

QString QuotedStatement(const QString& statement) {
    // A picture's bytes or a long row would fill the message; "…" tells the user the statement goes on.
    const QString text = statement.trimmed();
    return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text;
}

QString Dump::Text(const DumpReader::Statement& statement) const {
    return QuotedStatement(QString::fromUtf8(script.mid(statement.begin, statement.end - statement.begin)));
}

QString Dump::Named(const QString& words) const {
    const auto inName = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    QString named = words;
    for (auto it = into.cbegin(); it != into.cend(); ++it) {
        const QString& written = it.value();
        if (written.isEmpty() || written == it.key()) continue;
        for (qsizetype at = named.indexOf(written); at >= 0; at = named.indexOf(written, at)) {
            const qsizetype end = at + written.size();
            // Only the whole name: "_z_x" is no part of "_z_x_y".
            if ((at > 0 && inName(named[at - 1])) || (end < named.size() && inName(named[end]))) {
                at = end;
                continue;
            }
            named.replace(at, written.size(), it.key());
            at += it.key().size();
        }
    }
    return named;
}

QString StatementNotInBackupText() {
    return QStringLiteral(
        "Záloha obsahuje příkaz, který záloha databáze neobsahuje, a nelze ji proto obnovit:");
}

QString TableUnlikeTheProgramText(const QString& table, const QStringList& columns, bool picture) {
    // A table of many columns made without them: the first few name the fault well enough.
    constexpr qsizetype kNamed = 5;
    QString named = columns.mid(0, kNamed).join(QStringLiteral(", "));
    if (columns.size() > kNamed) named += QStringLiteral(" a dalších");
    const bool one = columns.size() == 1;
    if (picture)
        return QStringLiteral("Záloha vytváří tabulku %1 %2 %3 jiného typu, než v jakém program ukládá "
                              "obrázky, a nelze ji proto obnovit:")
            .arg(table, one ? QStringLiteral("se sloupcem") : QStringLiteral("se sloupci"), named);
    return QStringLiteral("Záloha vytváří tabulku %1 bez %2 %3, se %4 program pracuje, a nelze ji proto "
                          "obnovit:")
        .arg(table, one ? QStringLiteral("sloupce") : QStringLiteral("sloupců"), named,
             one ? QStringLiteral("kterým") : QStringLiteral("kterými"));
}

bool Read(Connection& conn, QByteArray script, Dump* dump, QString* error) {
    DumpReader::Catalogue catalogue;
    if (!CatalogueFor(conn, &catalogue, error)) return false;
    // Taken over, not copied: a catalogue's dump is a large part of the memory a restore takes.
    if (script.startsWith("\xEF\xBB\xBF")) script.remove(0, 3);
    return Read(catalogue, std::move(script), dump, error);
}

namespace {

// Dump::changed of the statements read.
QList<Dump::Changed> ChangedOf(const QList<DumpReader::Statement>& statements) {
    QHash<QString, QList<qsizetype>> fills;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        if (s.kind != DumpReader::Statement::Kind::Drop && s.kind != DumpReader::Statement::Kind::Create &&
            s.kind != DumpReader::Statement::Kind::Fill)
            continue;
        QList<qsizetype>& own = fills[s.table];
        if (s.kind == DumpReader::Statement::Kind::Fill) own << i;
    }
    QList<Dump::Changed> changed;
    for (const QString& table : BackupTables())
        if (const auto it = fills.constFind(table); it != fills.cend()) changed.append({table, *it});
    return changed;
}

} // namespace

bool Read(const DumpReader::Catalogue& catalogue, QByteArray script, Dump* dump, QString* error,
          const std::function<bool(qsizetype upTo)>& waitFor) {
    dump->script = std::move(script);
    dump->dialect = catalogue.dialect;
    dump->reading = DumpReader::Read(dump->script, catalogue, qsizetype(4) << 20, waitFor);
    dump->changed = ChangedOf(dump->reading.statements);
    const DumpReader::Reading& r = dump->reading;
    if (r.cut) return Fail(error, QStringLiteral("Zálohu databáze se nepodařilo rozbalit z archivu celou."));
    // PostgreSQL reads a dump in UTF-8 alone (the only client_encoding the reader lets it set): other bytes
    // would be refused or read otherwise there, part way through.
    if (r.notUtf8)
        return Fail(error, QStringLiteral("Záloha není zapsána v kódování UTF-8, ve kterém ji server čte, "
                                          "a nelze ji proto obnovit."));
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
        if (!r.refusedTable.isEmpty())
            return Fail(error,
                        TableUnlikeTheProgramText(r.refusedTable, r.refusedColumns, r.refusedPictureType) +
                            QLatin1Char('\n') + dump->Text(refused));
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

namespace {

// What a statement of the Lock kind does to the session's locks: LOCK TABLES takes them (letting go those
// held before), UNLOCK TABLES lets them go, ALTER TABLE … KEYS does neither.
enum class LockStep { None, Takes, LetsGo };
LockStep LockStepOf(const DumpReader::Statement& s) {
    if (s.kind != DumpReader::Statement::Kind::Lock) return LockStep::None;
    const QByteArray code = s.code.trimmed();
    auto begins = [&](QByteArrayView word) {
        return code.size() >= word.size() &&
               QByteArrayView(code).first(word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
               (code.size() == word.size() || !std::isalnum(static_cast<unsigned char>(code[word.size()])));
    };
    return begins("LOCK") ? LockStep::Takes : begins("UNLOCK") ? LockStep::LetsGo : LockStep::None;
}

// The savepoint before each joined INSERT on PostgreSQL, so that one the server refuses can be taken apart
// inside the one transaction.
constexpr char kRowsSavepointName[] = "obnova_radky";
constexpr char kRowsSavepoint[] = "SAVEPOINT obnova_radky";
// Given up once the run was taken: each savepoint left standing is one more subtransaction the server keeps
// to the end of the transaction, and past a few dozen of them its every row check slows.
constexpr char kRowsRelease[] = "RELEASE SAVEPOINT obnova_radky";

// What one call sends: a statement of the dump, or a run of its INSERTs into one table with one column list
// joined into one, their rows one after another; or what the restore sends between them.
struct Sent {
    enum class What : quint8 { Statement, RestoreModes, Savepoint, Release };
    What what = What::Statement;
    qsizetype first = 0; // the dump's statements, first to last (a joined run may pass over unsent ones)
    qsizetype last = 0;
    qsizetype rowsAt = -1; // a run of INSERTs: where the first one's rows begin
    qsizetype rows = 0;
    qsizetype bytes = 0;
};

// The calls that send a dump. The servers take rows far faster a thousand a statement than one: a run of
// INSERTs into one table, written alike up to their rows, goes as one, up to a thousand rows or a
// mebibyte. Nothing else is joined: a setting, a table's definition or any other statement stands between
// two runs, as the dump has it.
QList<Sent> SendingPlan(const QList<DumpReader::Statement>& statements, bool whole, bool mysql, bool pg) {
    constexpr qsizetype kRowsAtMost = 1000;
    constexpr qsizetype kBytesAtMost = qsizetype(1) << 20;
    QList<Sent> plan;
    plan.reserve(statements.size() / 8 + 16);
    // The run behind the last savepoint, open to joining until anything else is sent.
    bool saved = false;
    auto release = [&] {
        if (saved) plan << Sent{Sent::What::Release};
        saved = false;
    };
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        // Inside the one transaction the dump's own begin and commit would cut it in two.
        if (s.kind == DumpReader::Statement::Kind::Unsent ||
            (whole && s.kind == DumpReader::Statement::Kind::Begins))
            continue;
        if (s.kind == DumpReader::Statement::Kind::Fill) {
            const qsizetype at = s.rowsAt;
            if (at > 0 && !plan.isEmpty()) {
                Sent& run = plan.last();
                const DumpReader::Statement& first = statements[run.first];
                if (run.what == Sent::What::Statement && run.rowsAt > 0 && first.table == s.table &&
                    run.rows + s.rows <= kRowsAtMost && run.bytes + s.code.size() - at <= kBytesAtMost &&
                    first.head == s.head) {
                    run.last = i;
                    run.rows += s.rows;
                    run.bytes += s.code.size() - at + 1;
                    continue;
                }
            }
            release();
            // On PostgreSQL a savepoint before each run: one the server refuses, joined or copied, is sent
            // again in parts inside the one transaction.
            if (pg && at > 0) {
                plan << Sent{Sent::What::Savepoint};
                saved = true;
            }
            plan << Sent{Sent::What::Statement, i, i, at, s.rows, s.code.size()};
            continue;
        }
        release();
        plan << Sent{Sent::What::Statement, i, i};
        // The restore's modes again after each setting of the dump: a mode it sets may not let a value be
        // cut or changed on its way in. Its texts, too, go to the tables in the character set they are
        // written in: a connection's set other than the client's would change the letters it lacks into "?"
        // without a word, even in the strict mode.
        if (mysql && s.kind == DumpReader::Statement::Kind::Setting) plan << Sent{Sent::What::RestoreModes};
    }
    release();
    return plan;
}

// A statement's code as it is sent: each table it names that the dump fills under another name (Dump::into)
// named so. The names stand before its rows, so a joined run's rows follow as they are.
QByteArray Sendable(const Dump& dump, const DumpReader::Statement& s) {
    if (dump.into.isEmpty() || (s.nameAt < 0 && s.otherNames.isEmpty())) return s.code;
    QList<DumpReader::Statement::Name> names;
    if (s.nameAt >= 0) names << DumpReader::Statement::Name{s.nameAt, s.nameEnd, s.table};
    names += s.otherNames;
    QByteArray code;
    qsizetype from = 0;
    for (const auto& name : names) {
        const auto it = dump.into.constFind(name.table);
        if (it == dump.into.constEnd()) continue;
        code += QByteArrayView(s.code).sliced(from, name.at - from);
        code += '`' + it->toUtf8() + '`';
        from = name.end;
    }
    if (from == 0) return s.code;
    code += QByteArrayView(s.code).sliced(from);
    return code;
}

// What a call of the plan sends: the statement's own bytes, or the run's INSERTs as one.
QByteArray Joined(const Dump& dump, const Sent& sent) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    const QByteArray first = Sendable(dump, statements[sent.first]);
    if (sent.first == sent.last) return first;
    QByteArray joined;
    joined.reserve(sent.bytes + first.size());
    joined += first;
    for (qsizetype k = sent.first + 1; k <= sent.last; ++k) {
        const DumpReader::Statement& s = statements[k];
        if (s.kind != DumpReader::Statement::Kind::Fill) continue;
        joined += ',';
        joined += QByteArrayView(s.code).sliced(s.rowsAt);
    }
    return joined;
}

// A run of INSERTs on PostgreSQL whose rows hold pictures, as one INSERT with each picture's bytes bound
// beside its text ($1, $2, …): reading a picture's hex and decoding it is most of the server's work on a
// catalogue of pictures, and the text of a joined run is copied whole more than once on its way through the
// server. Every other value is the script's own bytes, as the reading judged them. None where the run holds
// no picture or its rows cannot be told.
std::optional<Connection::SeriesStatement> PicturesBound(const Dump& dump, const Sent& unit) {
    constexpr qsizetype kValuesAtMost = 65535;
    using Kind = DumpReader::Value::Kind;
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    const DumpReader::Statement& first = statements[unit.first];
    if (!dump.into.isEmpty() || unit.rowsAt <= 0 || unit.rowsAt > first.code.size()) return std::nullopt;
    qsizetype pictures = 0;
    for (qsizetype k = unit.first; k <= unit.last; ++k)
        if (const DumpReader::Statement& s = statements[k]; s.kind == DumpReader::Statement::Kind::Fill)
            for (qsizetype i = 0; i < qsizetype(s.rows) * s.columns.size(); ++i)
                pictures += s.values[i].kind == Kind::Picture;
    if (pictures == 0 || pictures > kValuesAtMost) return std::nullopt;
    const QByteArray& script = dump.reading.script;
    Connection::SeriesStatement out;
    QByteArray& text = out.statement;
    text += QByteArrayView(first.code).first(unit.rowsAt);
    out.byteaValues.reserve(pictures);
    bool firstRow = true;
    for (qsizetype k = unit.first; k <= unit.last; ++k) {
        const DumpReader::Statement& s = statements[k];
        if (s.kind != DumpReader::Statement::Kind::Fill) continue;
        for (qsizetype row = 0; row < s.rows; ++row) {
            text += firstRow ? " (" : ",(";
            firstRow = false;
            bool firstValue = true;
            for (const DumpReader::Value& v : s.Row(row)) {
                if (!firstValue) text += ',';
                firstValue = false;
                const qsizetype begin = s.Begin(v);
                const qsizetype end = s.End(v);
                if (begin < 0 || end > script.size() || end < begin) return std::nullopt;
                if (v.kind == Kind::Picture) {
                    out.byteaValues << DumpReader::Bytes(script, s, v, dump.dialect);
                    text += "lo_from_bytea(0, $" + QByteArray::number(out.byteaValues.size()) + ')';
                } else if (v.kind == Kind::Null) {
                    text += "NULL";
                } else {
                    text += QByteArrayView(script.constData() + begin, end - begin);
                }
            }
            text += ')';
        }
    }
    return out;
}

// A long run of a table's rows that may go on several connections at once (FillsBeside): the plan's calls
// from up to before to, each an INSERT into the table, which the restore fills in place of the catalogue's.
struct Stretch {
    qsizetype from = 0;
    qsizetype to = 0;
    QString table;
};
constexpr qsizetype kStretchCallsAtLeast = 2;
constexpr qsizetype kStretchBytesAtLeast = qsizetype(1) << 20;

// The stretches of a dump, where its order is the only one it could have: a dump that begins, ends or turns
// off its own transactions (autocommit) could undo rows a helper's session had already taken for good.
std::vector<Stretch> Stretches(const Dump& dump, const QList<Sent>& plan) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    for (const DumpReader::Statement& s : statements)
        if (s.kind == DumpReader::Statement::Kind::Begins ||
            (s.kind == DumpReader::Statement::Kind::Setting && s.code.toLower().contains("autocommit")))
            return {};
    auto fillOf = [&](qsizetype k) -> const DumpReader::Statement* {
        const Sent& unit = plan[k];
        if (unit.what != Sent::What::Statement || unit.rowsAt <= 0) return nullptr;
        const DumpReader::Statement& s = statements[unit.first];
        return s.kind == DumpReader::Statement::Kind::Fill && dump.into.contains(s.table) ? &s : nullptr;
    };
    std::vector<Stretch> out;
    for (qsizetype k = 0; k < plan.size();) {
        const DumpReader::Statement* first = fillOf(k);
        if (!first) {
            ++k;
            continue;
        }
        qsizetype to = k;
        qsizetype bytes = 0;
        for (const DumpReader::Statement* s = first; s && s->table == first->table;
             s = to < plan.size() ? fillOf(to) : nullptr)
            bytes += plan[to++].bytes;
        if (to - k >= kStretchCallsAtLeast && bytes >= kStretchBytesAtLeast)
            out.push_back({k, to, first->table});
        k = to;
    }
    return out;
}

// Whether the stretch's rows store alike in any order: each of them gives the table's automatic id (column,
// as the server names it; none when empty) a number above 0, which the server takes as it is. An id left to
// the server's counter would be numbered in the order the sessions happen to send their rows.
bool OrderFree(const Dump& dump, const QList<Sent>& plan, const Stretch& stretch, const QString& column) {
    if (column.isEmpty()) return true;
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    for (qsizetype k = stretch.from; k < stretch.to; ++k)
        for (qsizetype i = plan[k].first; i <= plan[k].last; ++i) {
            const DumpReader::Statement& s = statements[i];
            if (s.kind != DumpReader::Statement::Kind::Fill) continue;
            qsizetype at = -1;
            for (qsizetype c = 0; at < 0 && c < s.columns.size(); ++c)
                if (s.columns[c].compare(column, Qt::CaseInsensitive) == 0) at = c;
            if (at < 0) return false;
            for (qsizetype r = 0; r < s.rows; ++r) {
                const DumpReader::Value& v = s.Row(r)[size_t(at)];
                if (v.kind != DumpReader::Value::Kind::Number) return false;
                const QByteArrayView number =
                    QByteArrayView(dump.reading.script).sliced(s.Begin(v), s.End(v) - s.Begin(v));
                bool above = false;
                for (const char c : number) {
                    if (c < '0' || c > '9') return false;
                    above = above || c != '0';
                }
                if (!above) return false;
            }
        }
    return true;
}

// A joined INSERT the server refused, its statements sent again one by one to tell which of them it was:
// that one's index, its refusal in *why; the run's first when each was taken (*why kept). The server kept
// none of the joined statement's rows (MySQL undoes a failed statement whole, PostgreSQL goes back to the
// savepoint before it), so no row it wrote is sent again.
qsizetype Culprit(Connection& conn, const Dump& dump, const Sent& unit, QString* why) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    for (qsizetype k = unit.first; k <= unit.last; ++k) {
        if (statements[k].kind != DumpReader::Statement::Kind::Fill) continue;
        if (!conn.ExecBytes(Sendable(dump, statements[k]))) {
            *why = conn.LastError();
            return k;
        }
    }
    return unit.first;
}

enum class Beside { NotSo, Sent, Failed };

// Sends the stretch on several connections at once where that stores what sending it here would: else
// NotSo, and nothing was sent. Failed with the dump's statement that failed in *culprit and why in *why.
// The helpers, opened at the first stretch sent so, stay for the run's later ones.
Beside SendStretch(Connection& conn, const Dump& dump, const QList<Sent>& plan, const Stretch& stretch,
                   std::optional<FillsBeside>& helpers, const std::function<void(qsizetype taken)>& progress,
                   qsizetype* culprit, QString* why) {
    const int more = std::clamp(QThread::idealThreadCount(), 1, 4) - 1;
    if (more < 1) return Beside::NotSo;
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    // What brings a fresh session to where this one stands: the restore's modes and the dump's settings, in
    // their order. And the tables this one holds locked, which no other session could write.
    QList<QByteArray> settings{RestoreModesStatement()};
    qsizetype lock = -1;
    for (qsizetype k = 0; k < stretch.from; ++k) {
        const Sent& unit = plan[k];
        if (unit.what == Sent::What::RestoreModes) settings << RestoreModesStatement();
        if (unit.what != Sent::What::Statement) continue;
        const DumpReader::Statement& s = statements[unit.first];
        if (s.kind == DumpReader::Statement::Kind::Setting) settings << Sendable(dump, s);
        if (LockStepOf(s) == LockStep::LetsGo) lock = -1;
        if (LockStepOf(s) == LockStep::Takes) lock = unit.first;
    }
    // A lock of other tables only: this session could not write the table, and says so as it tries.
    if (lock >= 0 &&
        std::none_of(statements[lock].otherNames.begin(), statements[lock].otherNames.end(),
                     [&](const DumpReader::Statement::Name& n) { return n.table == stretch.table; }))
        return Beside::NotSo;
    bool ok = false;
    QSqlQuery counter = conn.Select(QStringLiteral("select column_name from information_schema.columns where "
                                                   "table_schema = database() and table_name = ? and "
                                                   "extra like '%auto_increment%'"),
                                    {dump.into.value(stretch.table)}, &ok);
    if (!ok) return Beside::NotSo;
    const QString column = counter.next() ? counter.value(0).toString() : QString();
    counter = QSqlQuery();
    if (!OrderFree(dump, plan, stretch, column)) return Beside::NotSo;
    // The lock is let go while the rows go in beside, and taken again after them.
    auto lockFailed = [&] {
        *culprit = lock;
        *why = conn.LastError();
        return Beside::Failed;
    };
    if (lock >= 0 && !conn.ExecBytes(QByteArrayLiteral("UNLOCK TABLES"))) return lockFailed();
    if (!helpers) helpers.emplace(conn, more);
    const FillsBeside::Outcome outcome = helpers->Send(
        settings, stretch.to - stretch.from,
        [&](qsizetype i) { return Joined(dump, plan[stretch.from + i]); }, progress);
    if (outcome.failed >= 0) {
        const Sent& unit = plan[stretch.from + outcome.failed];
        *why = outcome.why;
        // A statement whose connection was lost may have been taken all the same: it is not sent again.
        *culprit = unit.first != unit.last && !outcome.lost && !conn.IsLost() ? Culprit(conn, dump, unit, why)
                                                                              : unit.first;
        return Beside::Failed;
    }
    if (lock >= 0 && !conn.ExecBytes(Sendable(dump, statements[lock]))) return lockFailed();
    return Beside::Sent;
}

} // namespace

bool Run(Connection& conn, const Dump& dump, const std::function<void(int percent)>& progress, QString* error,
         const std::function<void(qsizetype statementsTaken)>& taken) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    Place before;
    if (!SessionPlace(conn, &before, error)) return false;
    // The server reads each statement as the dump was read: in these modes, and never a second one of a call.
    // On MySQL the restore's own modes come beside them (RestoreModesStatement), before the dump and again
    // after each of its settings.
    if (!conn.SetSessionModes() || !conn.RefuseMultiStatements() ||
        (conn.IsMySQL() && !conn.ExecBytes(RestoreModesStatement())))
        return Fail(error, conn.LastError());
    // Taken whole where the server allows it: in the caller's transaction, or in one of its own.
    const bool whole = RunsAsOneTransaction(conn);
    const bool transaction = whole && !conn.InTransaction();
    if (transaction && !conn.Begin()) return Fail(error, conn.LastError());
    const bool pg = conn.IsPostgreSQL();
    const QList<Sent> plan = SendingPlan(statements, whole, conn.IsMySQL(), pg);

    // On PostgreSQL a run of rows goes as COPY where its table's columns allow it (CopyRows): the series
    // stops before the first rows of each table made or filled to ask the server for its columns.
    QHash<QString, CopyRows::Target> targets;
    auto rowsOf = [&](qsizetype k) -> const DumpReader::Statement* {
        const Sent& unit = plan[k];
        if (unit.what != Sent::What::Statement || unit.rowsAt <= 0) return nullptr;
        const DumpReader::Statement& s = statements[unit.first];
        return s.kind == DumpReader::Statement::Kind::Fill ? &s : nullptr;
    };
    std::vector<char> copied(plan.size(), 0);
    auto send = [&](qsizetype k) -> Connection::SeriesStatement {
        const Sent& unit = plan[k];
        switch (unit.what) {
        case Sent::What::RestoreModes:
            return RestoreModesStatement();
        case Sent::What::Savepoint:
            return QByteArray(kRowsSavepoint);
        case Sent::What::Release:
            return QByteArray(kRowsRelease);
        case Sent::What::Statement:
            break;
        }
        if (pg && rowsOf(k)) {
            // Rows with pictures never go as a copy, which takes no picture.
            if (std::optional<Connection::SeriesStatement> bound = PicturesBound(dump, unit)) return *bound;
            const DumpReader::Statement& first = statements[unit.first];
            const CopyRows::Target target = targets.value(first.table);
            QByteArray name;
            const QByteArray head = CopyRows::TargetText(first.code, unit.rowsAt, &name);
            QList<CopyRows::Column> columns;
            for (const QString& column : first.columns) {
                const auto it = target.constFind(column);
                if (it == target.constEnd()) break;
                columns << *it;
            }
            if (!head.isEmpty() && !target.isEmpty() && columns.size() == first.columns.size()) {
                Connection::SeriesStatement copy(CopyRows::Statement(head));
                QByteArray rows;
                rows.reserve(unit.bytes);
                bool all = true;
                for (qsizetype s = unit.first; all && s <= unit.last; ++s)
                    if (statements[s].kind == DumpReader::Statement::Kind::Fill)
                        all = CopyRows::AppendRows(rows, dump.reading.script, statements[s], columns);
                if (all) {
                    copied[k] = 1;
                    copy.copyRows = std::move(rows);
                    return copy;
                }
            }
        }
        return Joined(dump, unit);
    };

    int shown = -1;
    auto tell = [&](qsizetype done) {
        const int percent = int(done * 100 / std::max<qsizetype>(plan.size(), 1));
        if (progress && percent != shown) progress(shown = percent);
    };
    // On MySQL a long run of rows into a table the restore fills in place of the catalogue's may go on
    // several connections at once.
    const std::vector<Stretch> stretches =
        conn.IsMySQL() && !conn.InTransaction() ? Stretches(dump, plan) : std::vector<Stretch>{};
    size_t nextStretch = 0;
    std::optional<FillsBeside> helpers;
    qsizetype start = 0;
    while (start < plan.size()) {
        if (nextStretch < stretches.size() && stretches[nextStretch].from == start) {
            const Stretch& stretch = stretches[nextStretch++];
            qsizetype culprit = -1;
            QString why;
            const Beside sent = SendStretch(
                conn, dump, plan, stretch, helpers, [&](qsizetype taken) { tell(stretch.from + taken); },
                &culprit, &why);
            if (sent == Beside::Failed)
                return Fail(error,
                            QStringLiteral("%1\n%2").arg(dump.Text(statements[culprit]), dump.Named(why)));
            if (sent == Beside::Sent) {
                start = stretch.to;
                if (taken) taken(plan[start - 1].last + 1);
                continue;
            }
        }
        // This part of the series ends before the rows of a table whose columns are not known as they will be
        // then: not asked yet, or made again by a statement of this part.
        if (pg)
            if (const DumpReader::Statement* rows = rowsOf(start); rows && !targets.contains(rows->table)) {
                QByteArray name;
                if (!CopyRows::TargetText(rows->code, plan[start].rowsAt, &name).isEmpty())
                    targets.insert(rows->table, CopyRows::TargetOf(conn, name));
                else
                    targets.insert(rows->table, {});
            }
        QSet<QString> remade;
        qsizetype end = start;
        for (; end < plan.size(); ++end) {
            if (!pg) {
                end = nextStretch < stretches.size() ? stretches[nextStretch].from : plan.size();
                break;
            }
            if (const DumpReader::Statement* rows = rowsOf(end);
                end > start && rows && (!targets.contains(rows->table) || remade.contains(rows->table)))
                break;
            const Sent& unit = plan[end];
            if (unit.what == Sent::What::Statement) {
                const DumpReader::Statement& s = statements[unit.first];
                if (s.kind == DumpReader::Statement::Kind::Drop ||
                    s.kind == DumpReader::Statement::Kind::Create)
                    remade.insert(s.table);
            }
        }
        qsizetype failed = 0;
        const bool ran = conn.ExecBytesSeries(
            end - start, [&](qsizetype i) { return send(start + i); },
            [&](qsizetype done) {
                tell(start + done);
                // The restore's own calls between the dump's stand after a statement that was taken.
                if (taken && done > 0 && plan[start + done - 1].what == Sent::What::Statement)
                    taken(plan[start + done - 1].last + 1);
            },
            &failed);
        // Asked again before their next rows (the part may have run on past a table made again).
        for (const QString& table : remade)
            targets.remove(table);
        if (ran) {
            start = end;
            continue;
        }
        failed += start;
        QString why = conn.LastError();
        const Sent& unit = plan.value(failed);
        qsizetype culprit = unit.first;
        const bool joined = unit.first != unit.last;
        auto backToSavepoint = [&] {
            return !conn.IsLost() &&
                   (!pg || conn.ExecBytes(QByteArray("ROLLBACK TO SAVEPOINT ") + kRowsSavepointName));
        };
        bool back = unit.what == Sent::What::Statement && (copied[failed] || joined) && backToSavepoint();
        // A copy the server refused goes again as its INSERTs, which the server reads itself: they may take
        // what the copy did not, and where they do not, they say why in their own words.
        if (back && copied[failed]) {
            copied[failed] = 0;
            targets.insert(statements[unit.first].table, {});
            if (conn.ExecBytes(Joined(dump, unit))) {
                start = failed + 1;
                continue;
            }
            why = conn.LastError();
            back = joined && backToSavepoint();
        }
        if (back && joined) culprit = Culprit(conn, dump, unit, &why);
        if (transaction) conn.Rollback();
        return Fail(error, QStringLiteral("%1\n%2").arg(dump.Text(statements[culprit]), dump.Named(why)));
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
    if (taken) taken(statements.size());
    return true;
}

bool Run(Connection& conn, const QString& script, const std::function<void(int percent)>& progress,
         QString* error) {
    Dump dump;
    return Read(conn, script, &dump, error) && Run(conn, dump, progress, error);
}

QStringList ChangedTables(const Dump& dump) {
    QStringList out;
    for (const Dump::Changed& changed : dump.changed)
        out << changed.table;
    return out;
}

QStringList TablesKeptByDump(const Dump& dump) {
    QSet<QString> seen;
    QSet<QString> kept;
    for (const DumpReader::Statement& s : dump.reading.statements) {
        if (s.table.isEmpty() || seen.contains(s.table)) continue;
        seen.insert(s.table);
        if (s.kind != DumpReader::Statement::Kind::Drop) kept.insert(s.table);
    }
    QStringList out;
    for (const QString& table : ChangedTables(dump))
        if (kept.contains(table)) out << table;
    return out;
}

QStringList TablesMadeAnewByDump(const Dump& dump) {
    QSet<QString> seen;
    QSet<QString> anew;
    for (const DumpReader::Statement& s : dump.reading.statements) {
        const bool first = !s.table.isEmpty() && !seen.contains(s.table);
        if (first && s.kind == DumpReader::Statement::Kind::Drop && s.ifThere) anew.insert(s.table);
        if (!s.table.isEmpty()) seen.insert(s.table);
        // A LOCK TABLES names its tables among the others.
        for (const DumpReader::Statement::Name& name : s.otherNames)
            seen.insert(name.table);
    }
    QStringList out;
    for (const QString& table : ChangedTables(dump))
        if (anew.contains(table)) out << table;
    return out;
}

QHash<QString, qsizetype> SettledAfter(const Dump& dump) {
    const QList<DumpReader::Statement>& statements = dump.reading.statements;
    QHash<QString, qsizetype> last;
    QSet<QString> locked;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        const bool lock = LockStepOf(s) == LockStep::Takes;
        if (!s.table.isEmpty()) last[s.table] = i;
        if (lock && !s.table.isEmpty()) locked.insert(s.table);
        for (const DumpReader::Statement::Name& name : s.otherNames) {
            last[name.table] = i;
            if (lock) locked.insert(name.table);
        }
    }
    QHash<QString, qsizetype> settled;
    for (const QString& table : ChangedTables(dump)) {
        qsizetype after = last.value(table) + 1;
        if (locked.contains(table)) {
            while (after < statements.size() && LockStepOf(statements[after]) == LockStep::None)
                ++after;
            after = std::min<qsizetype>(after + 1, statements.size());
        }
        settled.insert(table, after);
    }
    return settled;
}

namespace {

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

// Held in the program's own bytes: its copies count no users, and so the check's threads share nothing.
const Form kNull = QByteArrayLiteral("N");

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
// false a second's fraction is a change (MariaDB cuts it away without a word). MariaDB's times before
// midnight keep their sign ("-00:00:01", "-838:59:59"), but -0 is 0. Empty when the text is no time the
// servers read alike.
// (Its expressions are each thread's own: the check works out its rows on several threads.)
Form TimeForm(const QString& text, bool fraction) {
    static thread_local const QRegularExpression time(
        QStringLiteral("^(-?)(\\d{1,3}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?$"));
    const QRegularExpressionMatch m = time.match(text.trimmed());
    if (!m.hasMatch()) return {};
    const int h = m.captured(2).toInt(), min = m.captured(3).toInt(), s = m.captured(4).toInt();
    QString part = m.captured(5);
    while (part.endsWith(QLatin1Char('0')))
        part.chop(1);
    if (min > 59 || s > 59 || part.size() > 6 || (!fraction && !part.isEmpty())) return {};
    const bool negative = !m.captured(1).isEmpty() && (h != 0 || min != 0 || s != 0 || !part.isEmpty());
    QString out = QStringLiteral("%1%2:%3:%4")
                      .arg(negative ? QStringLiteral("-") : QString())
                      .arg(h, 2, 10, QLatin1Char('0'))
                      .arg(min, 2, 10, QLatin1Char('0'))
                      .arg(s, 2, 10, QLatin1Char('0'));
    if (!part.isEmpty()) out += QLatin1Char('.') + part;
    return Tagged('H', out.toLatin1());
}

// A name quoted in the server's way, a quote in it doubled.
QString QuotedName(const Connection& conn, const QString& name) {
    const QString q = conn.IsMySQL() ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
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
    static thread_local const QRegularExpression number(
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

// Bytes (a picture) by their MD5 digest, as the server gives it (CheckExpression): a catalogue's pictures are
// compared where they lie, not read back through the connection. The digest stands for the bytes the
// restore itself sent and the server stored; it guards against a change on the way, not against a chosen
// collision.
Form DigestForm(const QByteArray& md5) {
    return Tagged('B', md5.toHex());
}

Form BytesForm(const QByteArray& bytes) {
    return DigestForm(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

// What the check selects for a column: its value as ReadExpression reads it, bytes as their digest.
QString CheckExpression(const Connection& conn, ColumnKind kind, const QString& name) {
    const QString read = ReadExpression(conn, kind, name);
    if (kind == ColumnKind::Picture || kind == ColumnKind::Bytes) return QStringLiteral("md5(%1)").arg(read);
    return read;
}

// A whole number of up to 18 digits with no more than its sign; nullopt for any other text.
std::optional<qlonglong> PlainWhole(QByteArrayView bytes) {
    const bool negative = bytes.startsWith('-');
    const QByteArrayView digits = bytes.sliced(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    qlonglong n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// What the server holds after a strict insert of the literal into a column of that kind, in the restore's
// session: a text in the character set the dump wrote it in (the connection's is the client's there).
Form Expected(ColumnKind kind, DumpReader::Value::Kind literal, const QByteArray& bytes,
              const QString& charset, bool mysql) {
    using V = DumpReader::Value::Kind;
    if (literal == V::Null) return kNull;
    if (kind == ColumnKind::Picture || kind == ColumnKind::Bytes) return BytesForm(bytes);
    // A whole number written plainly, as a dump writes every id: read without a text in between.
    if (kind == ColumnKind::Integer && literal == V::Number)
        if (const std::optional<qlonglong> n = PlainWhole(bytes)) return WholeForm(*n);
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
        // in the form DateText gives them.
        static thread_local const QRegularExpression date(
            QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: 00:00(?::00(?:\\.0*)?)?)?$"));
        static thread_local const QRegularExpression pgDate(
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

// What a MySQL server holds, from the text it gives of a value as the check reads it (CheckExpression): the
// server's own bytes, or the driver's value of them written out again.
Form StoredText(ColumnKind kind, QByteArrayView text) {
    switch (kind) {
    case ColumnKind::Integer: {
        if (const std::optional<qlonglong> n = PlainWhole(text)) return WholeForm(*n);
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        return ok ? WholeForm(n) : Tagged('T', text);
    }
    case ColumnKind::Single: {
        const float f = float(text.toDouble());
        return SingleForm(f == 0 ? 0.0f : f);
    }
    case ColumnKind::Double: {
        const double d = text.toDouble();
        return DoubleForm(d == 0 ? 0.0 : d);
    }
    case ColumnKind::Picture:
    case ColumnKind::Bytes:
        // The server's digest of the bytes (CheckExpression).
        return Tagged('B', text);
    case ColumnKind::Time: {
        const Form time = TimeForm(QString::fromUtf8(text), true);
        return time.isEmpty() ? Tagged('T', text) : time;
    }
    case ColumnKind::Date:
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
    }
    return Tagged('T', text);
}

// A PostgreSQL real or double as read with ReadExpression, its bytes (float4send, float8send), in the form of
// its number.
Form NumberBytesForm(ColumnKind kind, const QByteArray& b) {
    if (kind == ColumnKind::Single)
        return b.size() == 4 ? SingleForm(std::bit_cast<float>(qFromBigEndian<quint32>(b.constData())))
                             : Tagged('T', b);
    return b.size() == 8 ? DoubleForm(std::bit_cast<double>(qFromBigEndian<quint64>(b.constData())))
                         : Tagged('T', b);
}

// A value as read with ReadExpression, in the same form.
Form Stored(const Connection& conn, ColumnKind kind, const QVariant& v) {
    if (v.isNull()) return kNull;
    if (conn.IsMySQL()) return StoredText(kind, v.toString().toUtf8());
    switch (kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? WholeForm(n) : Tagged('T', v.toString().toUtf8());
    }
    case ColumnKind::Single:
    case ColumnKind::Double:
        return NumberBytesForm(kind, v.toByteArray());
    case ColumnKind::Picture:
    case ColumnKind::Bytes:
        // The server's digest of the bytes (CheckExpression).
        return Tagged('B', v.toString().toLatin1());
    case ColumnKind::Time: {
        const Form time = TimeForm(v.toString(), true);
        return time.isEmpty() ? Tagged('T', v.toString().toUtf8()) : time;
    }
    case ColumnKind::Date:
        return Tagged('T', DateText(conn, v).toUtf8());
    case ColumnKind::Text:
    case ColumnKind::Other:
        break;
    }
    return Tagged('T', v.toString().toUtf8());
}

// A PostgreSQL value read with ReadExpression as its server's text, in the form Stored gives the driver's:
// as MySQL's text gives it, but for a number, which comes as its bytes, and a date, as its days.
Form StoredPgText(ColumnKind kind, QByteArrayView text) {
    switch (kind) {
    case ColumnKind::Single:
    case ColumnKind::Double:
        return NumberBytesForm(kind, ServerRows::PgBytes(text.toByteArray()));
    case ColumnKind::Date:
        return Tagged('T', PgDateText(QString::fromUtf8(text)).toUtf8());
    default:
        return StoredText(kind, text);
    }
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
    static thread_local const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?$"));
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

bool ColumnsOf(Connection& conn, const QString& table, QList<TableColumn>* columns, QString* error,
               bool* unread) {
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
    if (!ok) {
        *unread = true;
        return Fail(error, QStringLiteral("%1: %2").arg(table, conn.LastError()));
    }
    columns->clear();
    while (q.next()) {
        TableColumn c;
        c.name = q.value(0).toString();
        c.kind = KindOfType(conn, q.value(1).toString());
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
    // A row's forms are gathered and hashed at once: a hash called for each value of a wide table costs more
    // than the hashing itself.
    void Start() { row_.resize(0); }
    void Add(const Form& form) {
        const quint32 size = qToBigEndian(quint32(form.size()));
        row_.append(reinterpret_cast<const char*>(&size), sizeof size);
        row_.append(form);
    }
    // The same as Add(Tagged(tag, bytes)), without making the form first.
    void Add(char tag, QByteArrayView bytes) {
        const quint32 size = qToBigEndian(quint32(bytes.size() + 1));
        row_.append(reinterpret_cast<const char*>(&size), sizeof size);
        row_.append(tag);
        row_.append(bytes);
    }
    Digest Result() {
        hash_.reset();
        hash_.addData(row_);
        const QByteArrayView bytes = hash_.resultView();
        Digest d;
        std::memcpy(d.data(), bytes.data(), sizeof d);
        return d;
    }

private:
    QByteArray row_;
    QCryptographicHash hash_{QCryptographicHash::Blake2b_160};
};

// Rows each taken once: a sorted list of keys and, at the first of each run of equal keys, how many of that
// run were taken.
template <typename Key> class RowSet {
public:
    void Add(const Key& key) { keys_.push_back(key); }
    // Takes in the rows of another set not sealed yet.
    void Absorb(RowSet&& other) {
        if (keys_.empty())
            keys_ = std::move(other.keys_);
        else
            keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
    }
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

// The dump's rows of a table as the server would hold them, each by its digest: those that give their id by
// it (claimed), those that leave it to the counter, or of a table without an id, alone (unnumbered). False
// when the server would hold some other row: a column the table lacks, a value it would change, a default the
// check cannot read.
bool DumpRows(const Dump& dump, const QList<TableColumn>& columns, std::span<const qsizetype> fills, int id,
              bool mysql, RowSet<std::pair<qlonglong, Digest>>* claimed, RowSet<Digest>* unnumbered) {
    RowDigest digest;
    // Each column's form in a row: its default, or the value the row gives, worked out in the column's own
    // buffer, which is kept from row to row (a form made anew for each value costs more than its reading).
    std::vector<const Form*> row(size_t(columns.size()));
    std::vector<Form> own(size_t(columns.size()));
    QList<bool> given(columns.size());
    // This thread's own copies of the defaults: a value the threads shared would have each of them count its
    // users in the one place, at every row.
    QList<Form> defaults;
    for (const TableColumn& c : columns)
        defaults << (c.counter ? Form() : Form(c.fill.constData(), c.fill.size()));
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
                if (found < 0 || at.contains(found)) return false;
                at << found;
            }
        }
        // Expected's two commonest forms, written here into the column's buffer: a whole number written
        // plainly, and a text in UTF-8 into a text column (in MySQL's latin1 it is read otherwise).
        const bool latin1 = mysql && s.charset.startsWith(QLatin1String("latin1"), Qt::CaseInsensitive);
        for (int r = 0; r < s.rows; ++r) {
            const std::span<const DumpReader::Value> values = s.Row(r);
            for (int i = 0; i < columns.size(); ++i)
                row[size_t(i)] = &defaults.at(i);
            given.fill(false);
            for (size_t v = 0; v < values.size(); ++v) {
                const int i = at[qsizetype(v)];
                given[i] = true;
                const ColumnKind kind = columns[i].kind;
                const DumpReader::Value& value = values[v];
                Form& form = own[size_t(i)];
                row[size_t(i)] = &form;
                if (value.kind == DumpReader::Value::Kind::Null) {
                    row[size_t(i)] = &kNull;
                } else if (kind == ColumnKind::Picture || kind == ColumnKind::Bytes) {
                    // A picture is compared by its digest: taken from the dump without copying its bytes out.
                    form = DigestForm(DumpReader::Md5(dump.script, s, value, dump.dialect));
                } else {
                    const QByteArray bytes = DumpReader::Bytes(dump.script, s, value, dump.dialect);
                    const bool text = (kind == ColumnKind::Text || kind == ColumnKind::Other) &&
                                      !(latin1 && value.kind == DumpReader::Value::Kind::Text);
                    std::optional<qlonglong> whole;
                    if (kind == ColumnKind::Integer && value.kind == DumpReader::Value::Kind::Number)
                        whole = PlainWhole(bytes);
                    if (whole) {
                        const quint64 bits = qToBigEndian(quint64(*whole));
                        form.resize(0);
                        form += 'I';
                        form += QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits);
                    } else if (text && bytes.isValidUtf8()) {
                        form.resize(0);
                        form += 'T';
                        form += bytes;
                    } else {
                        form = Expected(kind, value.kind, bytes, s.charset, mysql);
                    }
                }
            }
            // The server's counter numbers a row without an id, and on MySQL one whose id is NULL; an id 0
            // stays 0 in the restore's session (RestoreModesStatement).
            const bool counted =
                id >= 0 && columns[id].counter && (!given[id] || (mysql && *row[size_t(id)] == kNull));
            digest.Start();
            for (int i = 0; i < columns.size(); ++i) {
                if (i == id) continue;
                // A value the server would change, or a default the check cannot read.
                if (row[size_t(i)]->isEmpty()) return false;
                digest.Add(*row[size_t(i)]);
            }
            if (counted) {
                unnumbered->Add(digest.Result());
                continue;
            }
            if (id < 0) {
                unnumbered->Add(digest.Result());
                continue;
            }
            const Form& number = *row[size_t(id)];
            if (number.size() != 9 || !number.startsWith('I')) return false;
            claimed->Add({WholeOf(number), digest.Result()});
        }
    }
    return true;
}

// Rows as a server gives them in text, kept in one block: their ids, and each value's place (-1 for
// NULL).
class TextRows {
public:
    void Add(qlonglong id, const char* const* values, const unsigned long* lengths, qsizetype width) {
        ids_.push_back(id);
        for (qsizetype i = 0; i < width; ++i) {
            if (!values[i]) {
                places_.emplace_back(-1, 0);
                continue;
            }
            places_.emplace_back(bytes_.size(), qsizetype(lengths[i]));
            bytes_.append(values[i], qsizetype(lengths[i]));
        }
    }
    qsizetype Rows() const { return qsizetype(ids_.size()); }
    // Each row's id and the digest of its other values as the server holds them (StoredText).
    std::vector<std::pair<qlonglong, Digest>> Digests(const QList<TableColumn>& columns, int id,
                                                      bool mysql) const {
        std::vector<std::pair<qlonglong, Digest>> out;
        out.reserve(ids_.size());
        RowDigest digest;
        const qsizetype width = columns.size();
        for (size_t r = 0; r < ids_.size(); ++r) {
            digest.Start();
            for (qsizetype i = 0; i < width; ++i) {
                if (i == id) continue;
                const auto [at, length] = places_[r * size_t(width) + size_t(i)];
                if (at < 0) {
                    digest.Add(kNull);
                    continue;
                }
                // StoredText's commonest forms, a text and a whole number written plainly, go in without
                // being made first.
                const QByteArrayView text = QByteArrayView(bytes_).sliced(at, length);
                const ColumnKind kind = columns[i].kind;
                if ((mysql && kind == ColumnKind::Date) || kind == ColumnKind::Text ||
                    kind == ColumnKind::Other) {
                    digest.Add('T', text);
                } else if (const std::optional<qlonglong> n =
                               kind == ColumnKind::Integer ? PlainWhole(text) : std::nullopt) {
                    const quint64 bits = qToBigEndian(quint64(*n));
                    digest.Add('I', QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits));
                } else {
                    digest.Add(mysql ? StoredText(kind, text) : StoredPgText(kind, text));
                }
            }
            out.emplace_back(ids_[r], digest.Result());
        }
        return out;
    }

private:
    QByteArray bytes_;
    std::vector<std::pair<qsizetype, qsizetype>> places_;
    std::vector<qlonglong> ids_;
};

// Rows read in the server's text, gathered in batches, each worked out on a thread of its own while the next
// is read (a wide table's values cost more to work out than to read); a few at most are under way. Their ids
// and digests go into the list given, in the order read.
class DigestedBatches {
public:
    DigestedBatches(const QList<TableColumn>& columns, int id, bool mysql,
                    std::vector<std::pair<qlonglong, Digest>>* into)
        : columns_(columns), id_(id), mysql_(mysql), into_(into) {}
    void Add(qlonglong number, const char* const* values, const unsigned long* lengths) {
        batch_.Add(number, values, lengths, columns_.size());
        if (batch_.Rows() >= kBatchRows) Send();
    }
    // The rows added so far go to be worked out.
    void Send() {
        if (batch_.Rows() == 0) return;
        underWay_.push_back(std::async(std::launch::async, [this, rows = std::move(batch_)] {
            return rows.Digests(columns_, id_, mysql_);
        }));
        batch_ = TextRows();
        Collect(3);
    }
    // Waits for every batch sent.
    void Collect(size_t left = 0) {
        for (; underWay_.size() > left; underWay_.pop_front())
            for (const auto& row : underWay_.front().get())
                into_->push_back(row);
    }

private:
    static constexpr qsizetype kBatchRows = 1000;
    const QList<TableColumn>& columns_;
    const int id_;
    const bool mysql_;
    std::vector<std::pair<qlonglong, Digest>>* const into_;
    TextRows batch_;
    std::deque<std::future<std::vector<std::pair<qlonglong, Digest>>>> underWay_;
};

// The stored rows of a table whose ids stand from `from` up to before `below` (either end open), read on a
// MySQL connection in the server's text a part at a time along the ids, each batch worked out on a thread of
// its own while the next is read.
struct StoredRange {
    std::vector<std::pair<qlonglong, Digest>> rows;
    std::optional<QString> error; // why it could not be read
    bool withoutId = false;       // a row without an id (the reading stopped there)
    bool read = false;            // read to its end in the server's text
};

StoredRange ReadRange(Connection& conn, const QString& sql, const QString& idName,
                      const QList<TableColumn>& columns, int id, std::optional<qlonglong> from,
                      std::optional<qlonglong> below, int part) {
    StoredRange range;
    DigestedBatches batches(columns, id, true, &range.rows);
    std::optional<qlonglong> after;
    for (bool more = true; more;) {
        QStringList where;
        if (from) where << QStringLiteral("%1 >= %2").arg(idName).arg(*from);
        if (below) where << QStringLiteral("%1 < %2").arg(idName).arg(*below);
        if (after) where << QStringLiteral("%1 > %2").arg(idName).arg(*after);
        QString statement = sql;
        if (!where.isEmpty()) statement += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        statement += QStringLiteral(" order by %1 limit %2").arg(idName).arg(part);
        int read = 0;
        QString why;
        const std::optional<bool> raw = ServerRows::ReadText(
            &conn, statement,
            [&](const char* const* values, const unsigned long* lengths) {
                ++read;
                if (!values[id]) {
                    range.withoutId = true;
                    return false;
                }
                const qlonglong number = QByteArrayView(values[id], qsizetype(lengths[id])).toLongLong();
                after = number;
                batches.Add(number, values, lengths);
                return true;
            },
            &why);
        batches.Send();
        if (!raw) {
            batches.Collect();
            return range;
        }
        if (!*raw) {
            batches.Collect();
            range.error = why;
            return range;
        }
        more = !range.withoutId && read == part;
    }
    batches.Collect();
    range.read = true;
    return range;
}

// A table of this many rows or more is read on several connections at once, each a range of its ids: the
// server works out each connection's digests of its pictures on a thread of its own.
constexpr qlonglong kRowsForRanges = 4000;

// Whether the table holds just the dump's rows: each stored row matched with exactly one row of the dump
// over all the table's columns. A row that gives its id is matched by it; one that leaves the id to the
// server's counter matches a stored row whose id no row of the dump gives. Only digests of the rows are
// kept, and the table is read back a part at a time.
bool TableHolds(Connection& conn, const Dump& dump, const QString& table, const QList<qsizetype>& fills,
                bool inRanges, const QString& against, QString* difference, bool* unread) {
    const bool mysql = conn.IsMySQL();
    // Where the dump wrote the table's rows.
    const QString storedIn = dump.into.value(table, table);
    QList<TableColumn> columns;
    if (!ColumnsOf(conn, storedIn, &columns, difference, unread))
        return difference && Fail(difference, dump.Named(*difference));
    const QString differs = QStringLiteral("Tabulka %1 má jiný obsah než %2.").arg(table, against);
    // The id the rows are matched by: the table's whole-number "id".
    int id = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(QLatin1String("id"), mysql ? Qt::CaseInsensitive : Qt::CaseSensitive) ==
                0 &&
            columns[i].kind == ColumnKind::Integer)
            id = i;

    // The dump's rows, by their ids and those that leave the id to the counter, are worked out beside this
    // thread, which reads the server's; a table of many rows by a few threads, each a run of its statements.
    RowSet<std::pair<qlonglong, Digest>> claimed;
    RowSet<Digest> unnumbered;
    bool dumpDiffers = false;
    std::thread dumpSide([&] {
        qsizetype bytes = 0;
        for (const qsizetype fill : fills)
            bytes += dump.reading.statements[fill].end - dump.reading.statements[fill].begin;
        const qsizetype threads = std::clamp<qsizetype>(bytes / (qsizetype(4) << 20), 1,
                                                        std::clamp(QThread::idealThreadCount(), 1, 4));
        struct Share {
            RowSet<std::pair<qlonglong, Digest>> claimed;
            RowSet<Digest> unnumbered;
            bool same = true;
        };
        std::vector<Share> shares(static_cast<size_t>(threads));
        {
            std::vector<std::jthread> workers;
            qsizetype from = 0;
            for (qsizetype t = 0; t < threads; ++t) {
                // About as many of the statements' bytes for each.
                qsizetype to = from, taken = 0;
                while (to < fills.size() && (t == threads - 1 || taken < bytes / threads)) {
                    taken +=
                        dump.reading.statements[fills[to]].end - dump.reading.statements[fills[to]].begin;
                    ++to;
                }
                const std::span<const qsizetype> run(fills.constData() + from, size_t(to - from));
                Share& share = shares[size_t(t)];
                workers.emplace_back([&, run] {
                    share.same = DumpRows(dump, columns, run, id, mysql, &share.claimed, &share.unnumbered);
                });
                from = to;
            }
        }
        for (Share& share : shares) {
            dumpDiffers = dumpDiffers || !share.same;
            claimed.Absorb(std::move(share.claimed));
            unnumbered.Absorb(std::move(share.unnumbered));
        }
        claimed.Seal();
        unnumbered.Seal();
    });
    // Joined on every way out.
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } joiner{dumpSide};
    auto dumpRead = [&] {
        if (dumpSide.joinable()) dumpSide.join();
        return !dumpDiffers;
    };
    // The table's rows, counted first: with distinct ids it is read in parts along them.
    const QString from = QuotedName(conn, storedIn);
    const QString idName = id >= 0 ? QuotedName(conn, columns[id].name) : QString();
    bool ok = false;
    QSqlQuery count = conn.Select(
        QStringLiteral("select count(*), %1 from %2")
            .arg(id >= 0 ? QStringLiteral("count(distinct %1)").arg(idName) : QStringLiteral("0"), from),
        &ok);
    if (!ok || !count.next()) {
        if (!dumpRead()) return Fail(difference, differs);
        *unread = true;
        return Fail(difference, QStringLiteral("%1: %2").arg(table, dump.Named(conn.LastError())));
    }
    const qlonglong rows = count.value(0).toLongLong();
    const bool parts = id >= 0 && count.value(1).toLongLong() == rows;
    count = QSqlQuery();

    // The stored rows by their ids and digests; they are matched once the dump's side is done.
    std::vector<std::pair<qlonglong, Digest>> stored;
    stored.reserve(size_t(std::clamp<qlonglong>(rows, 0, 1 << 20)));
    bool withoutId = false;
    std::optional<QString> readError;
    QStringList select;
    for (const TableColumn& c : columns)
        select << CheckExpression(conn, c.kind, QuotedName(conn, c.name));
    // Pictures come as their digests: a part of two thousand rows stays small.
    const int part = 2000;
    const QString sql = QStringLiteral("select %1 from %2").arg(select.join(QLatin1Char(',')), from);
    std::optional<qlonglong> after;
    DigestedBatches batches(columns, id, mysql, &stored);
    // A large table of distinct ids, on MySQL and outside a transaction (whose rows other sessions could not
    // see), is read in ranges of its ids on connections of their own; where any of them cannot be read so,
    // the table is read here.
    bool ranged = false;
    const int ranges = std::clamp(QThread::idealThreadCount(), 1, 4);
    if (inRanges && parts && mysql && !conn.InTransaction() && rows >= kRowsForRanges && ranges > 1) {
        // The ids where the ranges meet.
        std::vector<qlonglong> bounds;
        for (int k = 1; k < ranges; ++k) {
            QSqlQuery at = conn.Select(QStringLiteral("select %1 from %2 order by %1 limit 1 offset %3")
                                           .arg(idName, from)
                                           .arg(rows * k / ranges),
                                       &ok);
            if (!ok || !at.next()) break;
            bounds.push_back(at.value(0).toLongLong());
        }
        if (bounds.size() == size_t(ranges - 1) && std::is_sorted(bounds.begin(), bounds.end())) {
            std::vector<StoredRange> read(static_cast<size_t>(ranges));
            std::vector<std::unique_ptr<QThread>> readers;
            const ConnectionParams params = conn.Params();
            const bool gateless = conn.Gateless();
            for (int k = 0; k < ranges; ++k) {
                const std::optional<qlonglong> lo =
                    k > 0 ? std::optional(bounds[size_t(k - 1)]) : std::nullopt;
                const std::optional<qlonglong> hi =
                    k < ranges - 1 ? std::optional(bounds[size_t(k)]) : std::nullopt;
                readers.emplace_back(QThread::create([&, k, lo, hi] {
                    Connection own;
                    own.SetGateless(gateless);
                    if (!own.Open(params)) {
                        read[size_t(k)].error = own.LastError();
                        return;
                    }
                    read[size_t(k)] = ReadRange(own, sql, idName, columns, id, lo, hi, part);
                }));
                readers.back()->start();
            }
            // The caller's windows are painted meanwhile, as a connection's own wait paints them.
            for (const auto& reader : readers)
                while (!reader->wait(20))
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ranged = std::all_of(read.begin(), read.end(), [](const StoredRange& r) { return r.read; });
            if (ranged)
                for (const StoredRange& r : read) {
                    withoutId = withoutId || r.withoutId;
                    stored.insert(stored.end(), r.rows.begin(), r.rows.end());
                }
        }
    }

    RowDigest digest;
    // A stored row: its id (where the table has one) and the digest of its other values.
    auto keep = [&](bool idNull, qlonglong number) {
        // No row of the dump leaves its id empty: the counter numbers it, or the server refuses it.
        if (id >= 0 && idNull) {
            withoutId = true;
            return false;
        }
        if (id >= 0) after = number;
        stored.emplace_back(number, digest.Result());
        return true;
    };
    for (bool more = !ranged; more;) {
        QString statement = sql;
        if (parts) {
            if (after) statement += QStringLiteral(" where %1 > %2").arg(idName).arg(*after);
            statement += QStringLiteral(" order by %1 limit %2").arg(idName).arg(part);
        }
        int read = 0;
        // The rows are read in the server's text, without a value object per cell, and their forms worked
        // out in batches beside the reading.
        QString why;
        const std::optional<bool> raw = ServerRows::ReadText(
            &conn, statement,
            [&](const char* const* values, const unsigned long* lengths) {
                ++read;
                const bool idNull = id >= 0 && !values[id];
                // No row of the dump leaves its id empty: the counter numbers it, or the server refuses it.
                if (idNull) {
                    withoutId = true;
                    return false;
                }
                const qlonglong number =
                    id >= 0 ? QByteArrayView(values[id], qsizetype(lengths[id])).toLongLong() : 0;
                if (id >= 0) after = number;
                batches.Add(number, values, lengths);
                return true;
            },
            &why);
        batches.Send();
        if (raw && !*raw) {
            readError = why;
            break;
        }
        if (!raw) {
            QSqlQuery q = conn.Select(statement, &ok);
            if (!ok) {
                readError = conn.LastError();
                break;
            }
            while (q.next()) {
                ++read;
                digest.Start();
                for (int i = 0; i < columns.size(); ++i)
                    if (i != id) digest.Add(Stored(conn, columns[i].kind, q.value(i)));
                const QVariant number = id >= 0 ? q.value(id) : QVariant();
                if (!keep(number.isNull(), number.toLongLong())) break;
            }
        }
        more = !withoutId && parts && read == part;
    }

    batches.Collect();
    // What differs is told in the order it is found in: the dump, the count of rows, the rows themselves.
    if (!dumpRead()) return Fail(difference, differs);
    const qsizetype expected = claimed.Size() + unnumbered.Size();
    if (rows != expected)
        return Fail(difference, QStringLiteral("V tabulce %1 je řádků: %2, %3: %4.")
                                    .arg(table)
                                    .arg(rows)
                                    .arg(against)
                                    .arg(expected));
    if (readError) {
        *unread = true;
        return Fail(difference, QStringLiteral("%1: %2").arg(table, dump.Named(*readError)));
    }
    if (withoutId) return Fail(difference, differs);
    // Rows that came or went between the count and the reading.
    if (qsizetype(stored.size()) != rows) return Fail(difference, differs);
    for (const auto& [number, values] : stored) {
        // A row whose id the dump gives is that row; any other is one the counter numbered.
        const bool byId = id >= 0 && claimed.Size() > 0 && claimed.HasFirst(number);
        if (byId ? !claimed.Take({number, values}) : !unnumbered.Take(values))
            return Fail(difference, differs);
    }
    return true;
}

bool TablesHold(Connection& conn, const Dump& dump, const QStringList& tables, bool inRanges,
                const QString& against, QString* difference, bool* unread) {
    bool ignored = false;
    if (!unread) unread = &ignored;
    *unread = false;
    // A check beside the run asks for one table at a time.
    const QSet<QString> wanted(tables.begin(), tables.end());
    for (const Dump::Changed& changed : dump.changed)
        if (wanted.contains(changed.table) &&
            !TableHolds(conn, dump, changed.table, changed.fills, inRanges, against, difference, unread))
            return false;
    return true;
}

} // namespace

bool Matches(Connection& conn, const Dump& dump, QString* difference, const QString& against) {
    return TablesHold(conn, dump, ChangedTables(dump), true, against, difference, nullptr);
}

bool Matches(Connection& conn, const QString& script, QString* difference, const QString& against) {
    Dump dump;
    return Read(conn, script, &dump, difference) && Matches(conn, dump, difference, against);
}

bool Holds(Connection& conn, const Dump& dump, QString* difference, bool* unread) {
    return Holds(conn, dump, ChangedTables(dump), difference, unread);
}

bool Holds(Connection& conn, const Dump& dump, const QStringList& tables, QString* difference, bool* unread,
           bool inRanges) {
    return TablesHold(conn, dump, tables, inRanges, QStringLiteral("v záloze"), difference, unread);
}

namespace {

// Each picture column of the catalogue: (table, column).
QList<std::pair<QString, QString>> PictureColumns() {
    QList<std::pair<QString, QString>> out;
    for (const QString& name : BackupTables())
        if (const Schema::Table* table = Schema::FindTable(name))
            for (const Schema::Column& c : table->columns)
                if (!c.type) out.push_back({name, QString::fromLatin1(c.name)});
    return out;
}

} // namespace

bool HeldPictures(Connection& conn, const Dump& dump, QList<qint64>* objects, QString* error) {
    objects->clear();
    if (!conn.IsPostgreSQL()) return true;
    const QStringList changed = ChangedTables(dump);
    for (const auto& [table, column] : PictureColumns()) {
        if (!changed.contains(table)) continue;
        bool ok = false;
        QSqlQuery q = conn.Select(QStringLiteral("select distinct %1 from %2 where %1 is not null")
                                      .arg(QuotedName(conn, column), QuotedName(conn, table)),
                                  &ok);
        if (!ok) return Fail(error, conn.LastError());
        while (q.next())
            objects->append(q.value(0).toLongLong());
    }
    return true;
}

bool LetGoOfPictures(Connection& conn, const QList<qint64>& objects, QString* error) {
    if (!conn.IsPostgreSQL() || objects.isEmpty()) return true;
    QStringList numbers;
    numbers.reserve(objects.size());
    for (const qint64 object : objects)
        numbers << QString::number(object);
    // Another user's object stays: only its owner may remove it. A refusal undoes only this, in a caller's
    // transaction.
    const bool inside = conn.InTransaction();
    if (inside && !conn.ExecBytes(QByteArrayLiteral("SAVEPOINT obnova_obrazky")))
        return Fail(error, conn.LastError());
    // A large object is a value any table may hold, not only a picture of the catalogue: one that a column
    // of type oid (or a type made on it, as lo) of any table of the database names stays.
    const QString holders = QStringLiteral(
        "select quote_ident(n.nspname) || '.' || quote_ident(c.relname), quote_ident(a.attname) from "
        "pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace "
        "join pg_type t on t.oid = a.atttypid where c.relkind in ('r', 'p', 'm') and a.attnum > 0 and not "
        "a.attisdropped and n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%' and "
        "(a.atttypid = 'oid'::regtype or (t.typtype = 'd' and t.typbasetype = 'oid'::regtype))");
    bool ok = false;
    QSqlQuery q = conn.Select(holders, &ok);
    QStringList named;
    while (q.next())
        named << QStringLiteral("select %2::oid from %1 where %2 is not null")
                     .arg(q.value(0).toString(), q.value(1).toString());
    q = QSqlQuery();
    if (named.isEmpty()) named << QStringLiteral("select null::oid where false");
    if (ok) {
        conn.Select(QStringLiteral("select lo_unlink(o) from unnest(?::oid[]) as o where not exists (select "
                                   "1 from (%1) as named (v) where named.v = o) and exists (select 1 from "
                                   "pg_largeobject_metadata m where m.oid = o and pg_has_role(m.lomowner, "
                                   "'USAGE'))")
                        .arg(named.join(QStringLiteral(" union all "))),
                    {QStringLiteral("{%1}").arg(numbers.join(QLatin1Char(',')))}, &ok);
    }
    if (!ok) {
        Fail(error, conn.LastError());
        if (inside) (void)conn.ExecBytes(QByteArrayLiteral("ROLLBACK TO SAVEPOINT obnova_obrazky"));
        return false;
    }
    return !inside || conn.ExecBytes(QByteArrayLiteral("RELEASE SAVEPOINT obnova_obrazky")) ||
           Fail(error, conn.LastError());
}

} // namespace SqlDump
