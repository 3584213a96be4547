// The value-for-value check: whether the tables a dump changes hold just its rows, each value as the server
// takes it from the dump's literal, compared by a digest of each row and read a part of a table (on
// PostgreSQL a row) at a time.
#include "backup/DumpCheck.h"

#include "backup/ColumnKind.h"
#include "backup/SqlDumpShared.h"
#include "db/SqlStatements.h"
#include "platform/MappedFile.h"
#include "platform/crypto/SipHash.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace SqlDump {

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
qlonglong WholeOf(QByteArrayView form) {
    return qlonglong(qFromBigEndian<quint64>(form.data() + 1));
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

QString NotThereText(const QString& table) {
    return QStringLiteral("Tabulka %1 v databázi není.").arg(table);
}

// The columns of each table named (as stored) in their order, asked for at once: each question of the
// server's catalogue costs it some milliseconds, and a dump changes dozens of tables. A table the server does
// not hold has none. False with the first table's name and why in *error when they could not be read.
bool ColumnsOf(Connection& conn, const QStringList& tables, QHash<QString, QList<TableColumn>>* columns,
               QString* error, bool* unread) {
    const bool mysql = conn.IsMySQL();
    QStringList marks;
    QVariantList names;
    for (const QString& table : tables) {
        marks << QStringLiteral("?");
        names << table;
    }
    bool ok = false;
    QSqlQuery q = conn.Select(
        (mysql ? QStringLiteral("select table_name, column_name, data_type, column_default, extra like "
                                "'%auto_increment%' from information_schema.columns where table_schema = "
                                "database() and table_name in (%1) order by table_name, ordinal_position")
               : QStringLiteral(
                     "select table_name, column_name, data_type, column_default, column_default like "
                     "'nextval(%' from information_schema.columns where table_schema = "
                     "current_schema() and table_name in (%1) order by table_name, ordinal_position"))
            .arg(marks.join(QLatin1Char(','))),
        names, &ok);
    if (!ok) {
        *unread = true;
        return Fail(error, QStringLiteral("%1: %2").arg(tables.value(0), conn.LastError()));
    }
    columns->clear();
    while (q.next()) {
        TableColumn c;
        c.name = q.value(1).toString();
        c.kind = KindOfType(conn, q.value(2).toString());
        c.counter = q.value(4).toBool();
        if (!c.counter) c.fill = FillOf(c.kind, q.value(3), mysql);
        (*columns)[q.value(0).toString()].append(c);
    }
    return true;
}

bool ColumnsOf(Connection& conn, const QString& table, QList<TableColumn>* columns, QString* error,
               bool* unread) {
    QHash<QString, QList<TableColumn>> found;
    if (!ColumnsOf(conn, QStringList{table}, &found, error, unread)) return false;
    // MySQL may give the name in other letters than it was asked in.
    *columns = found.contains(table) ? found.value(table)
               : found.size() == 1   ? found.begin().value()
                                     : QList<TableColumn>();
    if (columns->isEmpty()) return Fail(error, NotThereText(table));
    return true;
}

// A row's values but its id, in a 128-bit digest: keyed by the process's secret, so that no dump can be
// written whose rows hash as the server's other rows do.
using Digest = SipHash::Result;

class RowDigest {
public:
    // A row's forms are gathered and hashed at once: a hash called for each value of a wide table costs more
    // than the hashing itself.
    void Start() { row_.clear(); }
    void Add(QByteArrayView form) {
        const quint32 size = qToBigEndian(quint32(form.size()));
        row_.append(reinterpret_cast<const char*>(&size), sizeof size);
        row_.append(form.data(), size_t(form.size()));
    }
    // The same as Add(Tagged(tag, bytes)), without making the form first.
    void Add(char tag, QByteArrayView bytes) {
        const quint32 size = qToBigEndian(quint32(bytes.size() + 1));
        row_.append(reinterpret_cast<const char*>(&size), sizeof size);
        row_ += tag;
        row_.append(bytes.data(), size_t(bytes.size()));
    }
    Digest Result() const {
        return SipHash::Hash128(key_, QByteArrayView(row_.data(), qsizetype(row_.size())));
    }

private:
    std::string row_;
    const SipHash::Key& key_ = SipHash::ProcessKey();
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
    // Each column's form in a row, seen where it stands: its default, the value's bytes in the dump behind a
    // tag (a text written plainly, never copied), or a form worked out in the column's own buffer, which is
    // kept from row to row (a form made anew for each value costs more than its reading).
    struct Part {
        char tag = 0; // 0: bytes are the whole form
        QByteArrayView bytes;
    };
    std::vector<Part> row(size_t(columns.size()));
    std::vector<Form> own(size_t(columns.size()));
    std::vector<std::array<char, 9>> wholes(size_t(columns.size()));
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
    // The statements stand one after another in the script: the pages looked at are let go as it goes.
    const char* script = dump.script.constData();
    MappedFile::Behind looked(fills.empty() ? script : script + dump.reading.statements[fills.front()].begin,
                              fills.empty() ? script : script + dump.reading.statements[fills.back()].end);
    for (const qsizetype fill : fills) {
        const DumpReader::Statement& s = dump.reading.statements[fill];
        looked.Passed(script + s.begin);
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
                row[size_t(i)] = {0, defaults.at(i)};
            given.fill(false);
            for (size_t v = 0; v < values.size(); ++v) {
                const int i = at[qsizetype(v)];
                given[i] = true;
                const ColumnKind kind = columns[i].kind;
                const DumpReader::Value& value = values[v];
                Form& form = own[size_t(i)];
                Part& part = row[size_t(i)];
                if (value.kind == DumpReader::Value::Kind::Null) {
                    part = {0, kNull};
                } else if (kind == ColumnKind::Picture || kind == ColumnKind::Bytes) {
                    // A picture is compared by its digest: taken from the dump without copying its bytes out.
                    form = DigestForm(DumpReader::Md5(dump.script, s, value, dump.dialect));
                    part = {0, form};
                } else {
                    // Most values are their bytes in the dump: those are looked at where they stand.
                    const std::optional<QByteArrayView> plain =
                        DumpReader::AsWritten(dump.script, s, value, dump.dialect);
                    QByteArray read;
                    if (!plain) read = DumpReader::Bytes(dump.script, s, value, dump.dialect);
                    const QByteArrayView bytes = plain ? *plain : QByteArrayView(read);
                    const bool text = (kind == ColumnKind::Text || kind == ColumnKind::Other) &&
                                      !(latin1 && value.kind == DumpReader::Value::Kind::Text);
                    std::optional<qlonglong> whole;
                    if (kind == ColumnKind::Integer && value.kind == DumpReader::Value::Kind::Number)
                        whole = PlainWhole(bytes);
                    if (whole) {
                        std::array<char, 9>& bits = wholes[size_t(i)];
                        bits[0] = 'I';
                        qToBigEndian(quint64(*whole), bits.data() + 1);
                        part = {0, QByteArrayView(bits.data(), qsizetype(bits.size()))};
                    } else if (text && bytes.isValidUtf8()) {
                        if (!plain) form = std::move(read);
                        part = {'T', plain ? *plain : QByteArrayView(form)};
                    } else {
                        form =
                            Expected(kind, value.kind, plain ? plain->toByteArray() : read, s.charset, mysql);
                        part = {0, form};
                    }
                }
            }
            // The server's counter numbers a row without an id, and on MySQL one whose id is NULL; an id 0
            // stays 0 in the restore's session (RestoreModesStatement).
            const bool counted =
                id >= 0 && columns[id].counter &&
                (!given[id] || (mysql && row[size_t(id)].tag == 0 && row[size_t(id)].bytes == kNull));
            digest.Start();
            for (int i = 0; i < columns.size(); ++i) {
                if (i == id) continue;
                const Part& part = row[size_t(i)];
                // A value the server would change, or a default the check cannot read.
                if (part.tag == 0 && part.bytes.isEmpty()) return false;
                if (part.tag)
                    digest.Add(part.tag, part.bytes);
                else
                    digest.Add(part.bytes);
            }
            if (counted) {
                unnumbered->Add(digest.Result());
                continue;
            }
            if (id < 0) {
                unnumbered->Add(digest.Result());
                continue;
            }
            const Part& number = row[size_t(id)];
            if (number.tag != 0 || number.bytes.size() != 9 || !number.bytes.startsWith('I')) return false;
            claimed->Add({WholeOf(number.bytes), digest.Result()});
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
            places_.emplace_back(qsizetype(bytes_.size()), qsizetype(lengths[i]));
            bytes_.append(values[i], size_t(lengths[i]));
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
                const QByteArrayView text(bytes_.data() + at, length);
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
    std::string bytes_;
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

// The statement that reads the next part of a table along its ids: up to part rows past after, of those from
// `from` up to before `below` (each of the three open when not given), in the order of their ids.
QString NextPart(const QString& sql, const QString& idName, std::optional<qlonglong> from,
                 std::optional<qlonglong> below, std::optional<qlonglong> after, int part) {
    QStringList where;
    if (from) where << QStringLiteral("%1 >= %2").arg(idName).arg(*from);
    if (below) where << QStringLiteral("%1 < %2").arg(idName).arg(*below);
    if (after) where << QStringLiteral("%1 > %2").arg(idName).arg(*after);
    QString statement = sql;
    if (!where.isEmpty()) statement += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return statement + QStringLiteral(" order by %1 limit %2").arg(idName).arg(part);
}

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
        const QString statement = NextPart(sql, idName, from, below, after, part);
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
// kept, and the table is read back a part at a time (on PostgreSQL in one statement, a row at a time as the
// server sends it: it writes out the next rows while these are worked out, and its whole transaction is
// read by this one connection anyway).
bool TableHolds(Connection& conn, const Dump& dump, const QString& table, const QList<qsizetype>& fills,
                bool inRanges, const QString& against, QString* difference, bool* unread,
                const QHash<QString, QList<TableColumn>>* known) {
    const bool mysql = conn.IsMySQL();
    // Where the dump wrote the table's rows.
    const QString storedIn = dump.into.value(table, table);
    QList<TableColumn> columns;
    if (known) {
        columns = known->value(storedIn);
        if (columns.isEmpty()) return Fail(difference, dump.Named(NotThereText(storedIn)));
    } else if (!ColumnsOf(conn, storedIn, &columns, difference, unread)) {
        return difference && Fail(difference, dump.Named(*difference));
    }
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
    // The table's rows, counted first: on MySQL with distinct ids it is read in parts along them. PostgreSQL
    // reads it in one statement, which sees the table as it stood at one moment: there they are counted as
    // they come.
    const QString from = QuotedName(conn, storedIn);
    const QString idName = id >= 0 ? QuotedName(conn, columns[id].name) : QString();
    const bool countFirst = !conn.IsPostgreSQL();
    bool ok = false;
    qlonglong rows = 0;
    bool parts = false;
    if (countFirst) {
        QSqlQuery count =
            conn.Select(QStringLiteral("select count(*), %1 from %2")
                            .arg(id >= 0 && mysql ? QStringLiteral("count(distinct %1)").arg(idName)
                                                  : QStringLiteral("0"),
                                 from),
                        &ok);
        if (!ok || !count.next()) {
            if (!dumpRead()) return Fail(difference, differs);
            *unread = true;
            return Fail(difference, QStringLiteral("%1: %2").arg(table, dump.Named(conn.LastError())));
        }
        rows = count.value(0).toLongLong();
        parts = id >= 0 && mysql && count.value(1).toLongLong() == rows;
    }

    // The stored rows by their ids and digests; they are matched once the dump's side is done. Room for as
    // many as the server counted, or else as the dump holds.
    std::vector<std::pair<qlonglong, Digest>> stored;
    qlonglong room = rows;
    if (!countFirst)
        for (const qsizetype fill : fills)
            room += dump.reading.statements[fill].rows;
    stored.reserve(size_t(std::clamp<qlonglong>(room, 0, 1 << 20)));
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
    // the table is read here. A range for each processor, up to eight: the server's digests of a catalogue's
    // pictures are most of the check, and four connections left half of an idle machine unused.
    bool ranged = false;
    const int ranges = std::clamp(QThread::idealThreadCount(), 1, 8);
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
        const QString statement = parts ? NextPart(sql, idName, {}, {}, after, part) : sql;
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
    if (!countFirst) rows = qlonglong(stored.size());
    // What differs is told in the order it is found in: the dump, the count of rows, the rows themselves.
    if (!dumpRead()) return Fail(difference, differs);
    const qsizetype expected = claimed.Size() + unnumbered.Size();
    // Rows counted as they came are known only when all came.
    if ((countFirst || (!readError && !withoutId)) && rows != expected)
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
    // On PostgreSQL, where the whole check waits for the run, the columns of all the tables are asked for
    // at once.
    QHash<QString, QList<TableColumn>> known;
    QStringList storedIn;
    for (const Dump::Changed& changed : dump.changed)
        if (wanted.contains(changed.table)) storedIn << dump.into.value(changed.table, changed.table);
    const bool atOnce = conn.IsPostgreSQL() && storedIn.size() > 1;
    if (atOnce && !ColumnsOf(conn, storedIn, &known, difference, unread))
        return difference && Fail(difference, dump.Named(*difference));
    for (const Dump::Changed& changed : dump.changed)
        if (wanted.contains(changed.table) &&
            !TableHolds(conn, dump, changed.table, changed.fills, inRanges, against, difference, unread,
                        atOnce ? &known : nullptr))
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

} // namespace SqlDump
