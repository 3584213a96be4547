// The writer of a catalogue's backup script (Script, WriteFile), the tables of a backup, and a script as a
// restore reads it (Dump, Read) with the tables it changes.
#include "backup/SqlDump.h"

#include "backup/ColumnKind.h"
#include "backup/SqlDumpShared.h"
#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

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

} // namespace SqlDump
