#include "platform/db/ServerRows.h"

#include "platform/LazyLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/DataTable.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <libpq-fe.h>
#include <limits>
#include <mutex>
#include <mysql.h>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

QAtomicInt enabled = 1;

// The client libraries' functions. The Qt drivers have the libraries loaded by the time a connection of
// theirs is open; opened by their sonames here, the same libraries are found.
#define TAVRINO_MYSQL_FUNCTIONS(X)                                                                           \
    X(mysql_error)                                                                                           \
    X(mysql_errno)                                                                                           \
    X(mysql_real_query)                                                                                      \
    X(mysql_use_result)                                                                                      \
    X(mysql_field_count)                                                                                     \
    X(mysql_num_fields)                                                                                      \
    X(mysql_fetch_fields)                                                                                    \
    X(mysql_fetch_row)                                                                                       \
    X(mysql_fetch_lengths)                                                                                   \
    X(mysql_free_result)                                                                                     \
    X(mysql_get_socket)                                                                                      \
    X(mysql_stmt_init)                                                                                       \
    X(mysql_stmt_prepare)                                                                                    \
    X(mysql_stmt_param_count)                                                                                \
    X(mysql_stmt_result_metadata)                                                                            \
    X(mysql_stmt_bind_result)                                                                                \
    X(mysql_stmt_execute)                                                                                    \
    X(mysql_stmt_fetch)                                                                                      \
    X(mysql_stmt_fetch_column)                                                                               \
    X(mysql_stmt_error)                                                                                      \
    X(mysql_stmt_errno)                                                                                      \
    X(mysql_stmt_close)                                                                                      \
    X(mysql_options)                                                                                         \
    X(mysql_set_server_option)

#define TAVRINO_PQ_FUNCTIONS(X)                                                                              \
    X(PQstatus)                                                                                              \
    X(PQsocket)                                                                                              \
    X(PQtransactionStatus)                                                                                   \
    X(PQisBusy)                                                                                              \
    X(PQerrorMessage)                                                                                        \
    X(PQsendQuery)                                                                                           \
    X(PQexecParams)                                                                                          \
    X(PQsetSingleRowMode)                                                                                    \
    X(PQgetResult)                                                                                           \
    X(PQresultStatus)                                                                                        \
    X(PQresultErrorMessage)                                                                                  \
    X(PQresultErrorField)                                                                                    \
    X(PQnfields)                                                                                             \
    X(PQftype)                                                                                               \
    X(PQfname)                                                                                               \
    X(PQntuples)                                                                                             \
    X(PQgetisnull)                                                                                           \
    X(PQgetvalue)                                                                                            \
    X(PQgetlength)                                                                                           \
    X(PQclear)                                                                                               \
    X(PQunescapeBytea)                                                                                       \
    X(PQputCopyData)                                                                                         \
    X(PQputCopyEnd)                                                                                          \
    X(PQfreemem)

struct MysqlFunctions {
    TAVRINO_MYSQL_FUNCTIONS(TAVRINO_LIBRARY_POINTER)
    void Resolve(LazyLibrary& library) { TAVRINO_MYSQL_FUNCTIONS(TAVRINO_LIBRARY_RESOLVE) }
};

struct PqFunctions {
    TAVRINO_PQ_FUNCTIONS(TAVRINO_LIBRARY_POINTER)
    void Resolve(LazyLibrary& library) { TAVRINO_PQ_FUNCTIONS(TAVRINO_LIBRARY_RESOLVE) }
};

// nullptr without the library: the Qt driver then reads every statement.
const MysqlFunctions* Mysql() {
    static MysqlFunctions functions;
    static LazyLibrary library(TAVRINO_MARIADB_SONAME);
    return library.Load(functions);
}

const PqFunctions* Pq() {
    static PqFunctions functions;
    static LazyLibrary library(TAVRINO_PQ_SONAME);
    return library.Load(functions);
}

// How the cells of one column are read; each way gives what the Qt driver's value of that column type
// gives once stored.
enum class Reader : uint8_t {
    Signed,   // an integer as text
    Unsigned, // an unsigned integer as text
    Real,     // a number as text ("NaN" and "Infinity" too)
    Single,   // a single-precision number as text, read as SingleAsTyped gives it
    Bool,     // 't' or 'f'
    Date,     // yyyy-MM-dd
    Time,     // hh:mm:ss
    Text,     // UTF-8
    Bytes,    // bytes as they came
    Escaped,  // bytea in its text form
    // A date with a time, as the Qt driver reads each server's text: it is the one to say which texts are
    // a point in time (a zero date, a time zone given to the second, infinity and years past 9999 are
    // none).
    MysqlDateTime,
    PgDateTime
};

FieldKind KindOf(Reader reader) {
    switch (reader) {
    case Reader::Signed:
    case Reader::Unsigned:
    case Reader::Bool:
        return FieldKind::Integer;
    case Reader::Real:
    case Reader::Single:
        return FieldKind::Real;
    case Reader::Date:
        return FieldKind::Date;
    case Reader::Time:
        return FieldKind::Time;
    case Reader::MysqlDateTime:
    case Reader::PgDateTime:
        return FieldKind::DateTime;
    case Reader::Bytes:
    case Reader::Escaped:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

int Digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The two digits at s as a number, -1 when they are not digits.
int TwoDigits(const char* s) {
    const int a = Digit(s[0]), b = Digit(s[1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

} // namespace

double ServerRows::SingleAsTyped(float f) {
    // Every single-precision number of 2^23 and more is whole; below that, the shortest decimal has at most
    // nine digits, and the double nearest to it is the number as typed.
    if (!std::isfinite(f) || f == std::trunc(f)) return double(f);
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, f).ptr;
    double v = double(f);
    std::from_chars(text, end, v);
    return v;
}

namespace {

// One cell that is not null into row r of the column.
void Store(Column& c, Reader reader, int r, const char* s, size_t bytes) {
    switch (reader) {
    case Reader::Signed:
    case Reader::Unsigned: {
        double v = 0;
        if (reader == Reader::Signed) {
            long long n = 0;
            if (std::from_chars(s, s + bytes, n).ec == std::errc()) v = double(n);
        } else {
            unsigned long long n = 0;
            if (std::from_chars(s, s + bytes, n).ec == std::errc()) v = double(n);
        }
        c.SetNumber(r, v);
        return;
    }
    case Reader::Real: {
        // A number the C library cannot read would not read in the driver either: no value.
        double v = 0;
        const char* from = s + (bytes > 0 && *s == '+');
        if (std::from_chars(from, s + bytes, v).ec == std::errc())
            c.SetNumber(r, v);
        else
            c.SetNull(r);
        return;
    }
    case Reader::Single: {
        float v = 0;
        const char* from = s + (bytes > 0 && *s == '+');
        if (std::from_chars(from, s + bytes, v).ec == std::errc())
            c.SetNumber(r, ServerRows::SingleAsTyped(v));
        else
            c.SetNull(r);
        return;
    }
    case Reader::Bool:
        c.SetNumber(r, bytes > 0 && s[0] == 't' ? 1 : 0);
        return;
    case Reader::Date: {
        if (bytes == 10 && s[4] == '-' && s[7] == '-') {
            const int y1 = TwoDigits(s), y2 = TwoDigits(s + 2), m = TwoDigits(s + 5), d = TwoDigits(s + 8);
            if (y1 >= 0 && y2 >= 0 && m >= 0 && d >= 0) {
                const QDate date(y1 * 100 + y2, m, d);
                if (date.isValid()) {
                    c.NumSlot(r) = double(date.toJulianDay());
                    c.state[size_t(r)] = CellState::Value;
                    return;
                }
            }
        }
        // Anything else (a zero date, a date before the common era) as the driver reads it.
        c.SetVariant(r, QDate::fromString(QString::fromUtf8(s, qsizetype(bytes)), Qt::ISODate));
        return;
    }
    case Reader::Time: {
        if (bytes == 8 && s[2] == ':' && s[5] == ':') {
            const int h = TwoDigits(s), m = TwoDigits(s + 3), sec = TwoDigits(s + 6);
            if (h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec)) {
                c.NumSlot(r) = double((h * 3600 + m * 60 + sec) * 1000);
                c.state[size_t(r)] = CellState::Value;
                return;
            }
        }
        c.SetVariant(r, QTime::fromString(QString::fromUtf8(s, qsizetype(bytes)), Qt::ISODate));
        return;
    }
    case Reader::Text:
        c.SetTextUtf8(r, s, int(bytes));
        return;
    case Reader::Bytes:
        c.SetBlob(r, QByteArray(s, qsizetype(bytes)));
        return;
    case Reader::Escaped: {
        size_t length = 0;
        const PqFunctions* pq = Pq(); // loaded: only PostgreSQL rows come here
        unsigned char* raw = pq->PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &length);
        c.SetBlob(r, QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)));
        pq->PQfreemem(raw);
        return;
    }
    case Reader::MysqlDateTime: {
        QString text = QString::fromUtf8(s, qsizetype(bytes));
        // A timestamp of older servers: yyyyMMddhhmmss.
        if (text.size() == 14)
            text.insert(4, u'-').insert(7, u'-').insert(10, u'T').insert(13, u':').insert(16, u':');
        c.SetVariant(r, QDateTime::fromString(text, Qt::ISODate));
        return;
    }
    case Reader::PgDateTime: {
        // The server ends a time with a zone by its hours alone ("+02"), which the ISO reading takes only
        // with the minutes; the point in time is then given in local time.
        QString text = QString::fromLatin1(s, qsizetype(bytes));
        if (text.size() < 10) return c.SetNull(r);
        const QChar sign = text.at(text.size() - 3);
        if (sign == u'-' || sign == u'+') text += QStringLiteral(":00");
        c.SetVariant(r, QDateTime::fromString(text, Qt::ISODate).toLocalTime());
        return;
    }
    }
}

// MariaDB.

Reader MysqlReader(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
        return (f.flags & UNSIGNED_FLAG) ? Reader::Unsigned : Reader::Signed;
    case MYSQL_TYPE_YEAR:
        return Reader::Signed;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return Reader::Real;
    case MYSQL_TYPE_DATE:
        return Reader::Date;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        return (f.flags & BINARY_FLAG) ? Reader::Bytes : Reader::Text;
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return (f.flags & BINARY_FLAG) ? Reader::Bytes : Reader::Text;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Reader::MysqlDateTime;
    default: // a time (longer than a day, so the driver gives it as text), a bit field (its bytes as a text,
             // as the driver gives them), an enumeration, a set, NULL, and any other type
        return Reader::Text;
    }
}

// Why a read failed: the client library's words, and the server's code for it (MariaDB's error number,
// PostgreSQL's SQLSTATE), by which the connection tells a held row from other refusals.
struct ReadFailure {
    QString* text;
    QString* code;
    void Set(const QString& words, const QString& number) {
        *text = words;
        if (code) *code = number;
    }
};

void MysqlError(const MysqlFunctions& api, MYSQL* my, ReadFailure error) {
    error.Set(QString::fromUtf8(api.mysql_error(my)), QString::number(api.mysql_errno(my)));
}

void MysqlStmtError(const MysqlFunctions& api, MYSQL_STMT* stmt, ReadFailure error) {
    error.Set(QString::fromUtf8(api.mysql_stmt_error(stmt)), QString::number(api.mysql_stmt_errno(stmt)));
}

bool LoadMysqlText(const MysqlFunctions& api, MYSQL* my, const QByteArray& text, Table* t,
                   ReadFailure error) {
    if (api.mysql_real_query(my, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        MysqlError(api, my, error);
        return false;
    }
    // Rows are taken as the server sends them; nothing else runs on the connection meanwhile.
    MYSQL_RES* res = api.mysql_use_result(my);
    if (!res) {
        if (api.mysql_field_count(my) == 0) return true; // a statement without rows
        MysqlError(api, my, error);
        return false;
    }
    const unsigned n = api.mysql_num_fields(res);
    const MYSQL_FIELD* fields = api.mysql_fetch_fields(res);
    std::vector<Reader> readers(n);
    for (unsigned i = 0; i < n; ++i)
        readers[i] = MysqlReader(fields[i]);
    t->columns.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        t->AddColumn(QString::fromUtf8(fields[i].name), KindOf(readers[i]));
    while (MYSQL_ROW row = api.mysql_fetch_row(res)) {
        const unsigned long* lengths = api.mysql_fetch_lengths(res);
        const int r = t->AddRow();
        for (unsigned i = 0; i < n; ++i)
            if (row[i]) Store(t->columns[i], readers[i], r, row[i], lengths[i]);
    }
    const bool failed = api.mysql_errno(my) != 0;
    if (failed) MysqlError(api, my, error);
    api.mysql_free_result(res);
    if (failed) *t = Table();
    return !failed;
}

// How a prepared statement's result was read. NotPrepared: the server prepares no statement of its kind, or
// no more statements now; Unfit: it has no single-precision column, or parameters.
enum class Binary { NotPrepared, Unfit, Loaded, Failed };

// One column of a prepared statement's result: where the library puts a row's cell.
struct BoundCell {
    Reader reader = Reader::Text;
    enum class As : uint8_t { Single, Double, Whole, Date, Text } as = As::Text;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
    float single = 0;
    double real = 0;
    long long whole = 0;
    MYSQL_TIME date{};
    std::vector<char> text;
};

// Reads the result of a statement that has a single-precision column in the binary form, the only one that
// gives such a number as the server holds it (as text it comes to six digits: 12345.67 as 12345.7, 2^31 as
// 2147480000). Any other statement runs as text. The cells land as the text reader stores them.
Binary LoadMysqlBinary(const MysqlFunctions& api, MYSQL_STMT* stmt, const QByteArray& text, Table* t,
                       ReadFailure error) {
    if (api.mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        // Only what the server cannot prepare runs as text (ER_UNSUPPORTED_PS,
        // ER_MAX_PREPARED_STMT_COUNT_REACHED). Any other refusal (a held table, an unknown column) or a lost
        // connection is the read's failure: sent again, the statement would meet it again.
        const unsigned code = api.mysql_stmt_errno(stmt);
        if (code == 1295 || code == 1461) return Binary::NotPrepared;
        MysqlStmtError(api, stmt, error);
        return Binary::Failed;
    }
    if (api.mysql_stmt_param_count(stmt) != 0) return Binary::Unfit;
    MYSQL_RES* meta = api.mysql_stmt_result_metadata(stmt);
    if (!meta) return Binary::Unfit; // a statement without rows
    const unsigned n = api.mysql_num_fields(meta);
    const MYSQL_FIELD* fields = api.mysql_fetch_fields(meta);
    std::vector<BoundCell> cells(n);
    bool single = false;
    for (unsigned i = 0; i < n; ++i) {
        BoundCell& cell = cells[i];
        cell.reader = MysqlReader(fields[i]);
        switch (fields[i].type) {
        case MYSQL_TYPE_FLOAT:
            cell.as = BoundCell::As::Single;
            cell.reader = Reader::Single;
            single = true;
            break;
        case MYSQL_TYPE_DOUBLE:
            cell.as = BoundCell::As::Double;
            break;
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
            cell.as = BoundCell::As::Whole;
            break;
        case MYSQL_TYPE_DATE: // as text the library would print every date
            cell.as = BoundCell::As::Date;
            break;
        default: // as the text form gives it
            cell.text.resize(1024);
            break;
        }
    }
    if (!single) {
        api.mysql_free_result(meta);
        return Binary::Unfit;
    }
    t->columns.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        t->AddColumn(QString::fromUtf8(fields[i].name), KindOf(cells[i].reader));
    std::vector<MYSQL_BIND> binds(n);
    for (unsigned i = 0; i < n; ++i) {
        BoundCell& cell = cells[i];
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.length = &cell.length;
        b.is_null = &cell.isNull;
        b.error = &cell.truncated;
        switch (cell.as) {
        case BoundCell::As::Single:
            b.buffer_type = MYSQL_TYPE_FLOAT;
            b.buffer = &cell.single;
            break;
        case BoundCell::As::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &cell.real;
            break;
        case BoundCell::As::Whole:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &cell.whole;
            b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
            break;
        case BoundCell::As::Date:
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &cell.date;
            break;
        case BoundCell::As::Text:
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = cell.text.data();
            b.buffer_length = static_cast<unsigned long>(cell.text.size());
            break;
        }
    }
    api.mysql_free_result(meta);
    const auto fail = [&] {
        MysqlStmtError(api, stmt, error);
        *t = Table();
        return Binary::Failed;
    };
    if (api.mysql_stmt_bind_result(stmt, binds.data()) || api.mysql_stmt_execute(stmt)) return fail();
    // Rows are taken as the server sends them, as in the text form.
    int rc;
    while ((rc = api.mysql_stmt_fetch(stmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {
        const int r = t->AddRow();
        bool grown = false;
        for (unsigned i = 0; i < n; ++i) {
            BoundCell& cell = cells[i];
            if (cell.isNull) continue;
            Column& c = t->columns[i];
            switch (cell.as) {
            case BoundCell::As::Single:
                c.SetNumber(r, ServerRows::SingleAsTyped(cell.single));
                break;
            case BoundCell::As::Double:
                c.SetNumber(r, cell.real);
                break;
            case BoundCell::As::Whole:
                c.SetNumber(r, binds[i].is_unsigned ? double(static_cast<unsigned long long>(cell.whole))
                                                    : double(cell.whole));
                break;
            case BoundCell::As::Date: {
                // As the text reader takes "yyyy-MM-dd": a date that is none (a zero date) as the driver.
                const QDate date(int(cell.date.year), int(cell.date.month), int(cell.date.day));
                if (date.isValid()) {
                    c.NumSlot(r) = double(date.toJulianDay());
                    c.state[size_t(r)] = CellState::Value;
                } else {
                    c.SetVariant(r, QDate());
                }
                break;
            }
            case BoundCell::As::Text:
                if (cell.length > cell.text.size()) {
                    // A longer text than any before: its column gets room for it, and is read again.
                    cell.text.resize(cell.length);
                    binds[i].buffer = cell.text.data();
                    binds[i].buffer_length = static_cast<unsigned long>(cell.text.size());
                    if (api.mysql_stmt_fetch_column(stmt, &binds[i], i, 0) != 0) return fail();
                    grown = true;
                }
                Store(c, cell.reader, r, cell.text.data(), cell.length);
                break;
            }
        }
        if (grown && api.mysql_stmt_bind_result(stmt, binds.data())) return fail();
    }
    if (rc != MYSQL_NO_DATA) return fail();
    return Binary::Loaded;
}

// The statements found unfit for the binary form, by a hash of their text: a list read again goes as text
// at once, without first waiting for the server to prepare it. Bounded, as statements that name an id are
// many; connections of every thread share it.
class TextStatements {
public:
    bool Has(size_t key) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return keys_.count(key) != 0;
    }
    void Add(size_t key) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (keys_.size() >= 4096) keys_.clear();
        keys_.insert(key);
    }

private:
    std::mutex mutex_;
    std::unordered_set<size_t> keys_;
};

// `database` names the connection's server and database: one statement ("select * from t") may read other
// columns elsewhere.
bool LoadMysql(const MysqlFunctions& api, MYSQL* my, const QString& database, const QString& sql, Table* t,
               ReadFailure error) {
    static TextStatements asText;
    const QByteArray text = sql.toUtf8();
    const size_t key =
        std::hash<std::string_view>()(std::string_view(text.constData(), size_t(text.size()))) * 31 +
        qHash(database);
    if (MYSQL_STMT* stmt = asText.Has(key) ? nullptr : api.mysql_stmt_init(my)) {
        const Binary read = LoadMysqlBinary(api, stmt, text, t, error);
        api.mysql_stmt_close(stmt);
        switch (read) {
        case Binary::NotPrepared:
            break;
        case Binary::Unfit:
            asText.Add(key);
            break;
        case Binary::Loaded:
            return true;
        case Binary::Failed:
            return false;
        }
    }
    return LoadMysqlText(api, my, text, t, error);
}

MYSQL* MysqlHandle(Connection* connection) {
    const QVariant v = connection->Database().driver()->handle();
    // The driver names the handle by the client library's struct.
    if (!v.isValid() || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL* const*>(v.constData());
}

// PostgreSQL. An oid (a picture column) is read as text, as the driver gives it.

Reader PgReader(Oid type) {
    switch (type) {
    case 16: // bool
        return Reader::Bool;
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 28: // xid
    case 29: // cid
        return Reader::Signed;
    case 700: // float4, as the shortest text that gives the same number: 2^31 comes as 2.1474836e+09
        return Reader::Single;
    case 701:  // float8
    case 1700: // numeric
        return Reader::Real;
    case 2278: // void: the driver takes it for an oid, a whole number
        return Reader::Signed;
    case 702:  // abstime, read as a date by the driver
    case 703:  // reltime
    case 1082: // date
        return Reader::Date;
    case 1083: // time
    case 1266: // timetz: the driver reads no time with a zone, so it is none there as here
        return Reader::Time;
    case 1114: // timestamp
    case 1184: // timestamptz
        return Reader::PgDateTime;
    case 17: // bytea
        return Reader::Escaped;
    default:
        return Reader::Text;
    }
}

void PgError(const PqFunctions& pq, PGconn* pg, const PGresult* res, ReadFailure error) {
    const char* message = res ? pq.PQresultErrorMessage(res) : pq.PQerrorMessage(pg);
    const char* code = res ? pq.PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    error.Set(QString::fromUtf8(message).trimmed(), QString::fromLatin1(code));
}

bool LoadPg(const PqFunctions& pq, PGconn* pg, const QString& sql, Table* t, ReadFailure error) {
    const QByteArray text = sql.toUtf8();
    if (!pq.PQsendQuery(pg, text.constData())) {
        PgError(pq, pg, nullptr, error);
        return false;
    }
    // Row by row: the whole result held beside the list would double its memory at the peak.
    pq.PQsetSingleRowMode(pg);
    std::vector<Reader> readers;
    bool described = false, failed = false;
    while (PGresult* res = pq.PQgetResult(pg)) {
        const ExecStatusType status = pq.PQresultStatus(res);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            if (!described && !failed) {
                described = true;
                const int n = pq.PQnfields(res);
                readers.resize(size_t(n));
                t->columns.reserve(size_t(n));
                for (int i = 0; i < n; ++i) {
                    readers[size_t(i)] = PgReader(pq.PQftype(res, i));
                    t->AddColumn(QString::fromUtf8(pq.PQfname(res, i)), KindOf(readers[size_t(i)]));
                }
            }
            if (!failed)
                for (int row = 0; row < pq.PQntuples(res); ++row) {
                    const int r = t->AddRow();
                    for (size_t i = 0; i < readers.size(); ++i)
                        if (!pq.PQgetisnull(res, row, int(i)))
                            Store(t->columns[i], readers[i], r, pq.PQgetvalue(res, row, int(i)),
                                  size_t(pq.PQgetlength(res, row, int(i))));
                }
        } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && !failed) {
            // Rows may come before the error: the whole load fails.
            failed = true;
            PgError(pq, pg, res, error);
        }
        pq.PQclear(res);
    }
    if (failed) {
        *t = Table();
        return false;
    }
    return true;
}

// The driver's handle, whatever state it is in.
PGconn* PgConn(Connection* connection) {
    const QVariant v = connection->Database().driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

PGconn* PgHandle(const PqFunctions& pq, Connection* connection) {
    PGconn* pg = PgConn(connection);
    if (!pg) return nullptr;
    // Inside a transaction the connection's own statements keep a failed one from spoiling it; a
    // connection with a result still being read cannot take another statement.
    return pq.PQstatus(pg) == CONNECTION_OK && pq.PQtransactionStatus(pg) == PQTRANS_IDLE && !pq.PQisBusy(pg)
               ? pg
               : nullptr;
}

// One reading of a statement through a client library, the user's wait shown: `begin`, on the connection's
// thread, takes the handle of the attempt (false when there is none), and `call` reads beside the wait. A
// statement that found the connection closed never reached the server and gave no row: it runs once more
// on a new connection, with that connection's handle, as the connection's own reads do.
bool ReadWaiting(Connection* connection, const QString& sql, QString* error,
                 const std::function<bool()>& begin, const std::function<bool(QString* code)>& call) {
    const auto read = [&] {
        if (!begin()) {
            *error = connection->LastError();
            return false;
        }
        QString code;
        Connection::Wait wait(*connection);
        if (wait.Run([&] { return call(&code); })) return true;
        if (!wait.Broke(error, code)) *error = connection->ReaderFailed(*error, code);
        return false;
    };
    if (read()) return true;
    if (!connection->ReadAgainAfterLoss(sql)) {
        *error = connection->LastError(); // why connecting again failed, when it was tried
        return false;
    }
    error->clear();
    return read();
}

// A PostgreSQL statement's rows in the server's text, for ReadText: a row at a time as the server sends them,
// so that a whole table is read while the server still writes it out, and only a row stands in memory.
// Inside a transaction too: a failure there leaves the transaction failed, which the caller then gives up.
std::optional<bool>
ReadPgText(Connection* connection, const QString& sql,
           const std::function<bool(const char* const* values, const unsigned long* lengths)>& row,
           QString* error) {
    const PqFunctions* pq = Pq();
    const auto handle = [&]() -> PGconn* {
        PGconn* pg = pq ? PgConn(connection) : nullptr;
        if (!pg || pq->PQstatus(pg) != CONNECTION_OK || pq->PQisBusy(pg)) return nullptr;
        const PGTransactionStatusType state = pq->PQtransactionStatus(pg);
        return state == PQTRANS_IDLE || state == PQTRANS_INTRANS ? pg : nullptr;
    };
    if (!handle()) return std::nullopt;
    if (!connection->Ready()) {
        *error = connection->LastError();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    PGconn* pg = nullptr;
    return ReadWaiting(
        connection, sql, error, [&] { return (pg = handle()) != nullptr; },
        [&](QString* code) {
            if (!pq->PQsendQuery(pg, text.constData())) {
                PgError(*pq, pg, nullptr, {error, code});
                return false;
            }
            pq->PQsetSingleRowMode(pg);
            bool more = true, failed = false;
            std::vector<const char*> values;
            std::vector<unsigned long> lengths;
            while (PGresult* res = pq->PQgetResult(pg)) {
                const ExecStatusType status = pq->PQresultStatus(res);
                if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                    const int width = pq->PQnfields(res);
                    values.resize(size_t(width));
                    lengths.resize(size_t(width));
                    // Once stopped, the rest is let go with the result.
                    for (int r = 0; more && !failed && r < pq->PQntuples(res); ++r) {
                        for (int i = 0; i < width; ++i) {
                            const bool null = pq->PQgetisnull(res, r, i);
                            values[size_t(i)] = null ? nullptr : pq->PQgetvalue(res, r, i);
                            lengths[size_t(i)] = null ? 0 : (unsigned long)pq->PQgetlength(res, r, i);
                        }
                        more = row(values.data(), lengths.data());
                    }
                } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && !failed) {
                    failed = true;
                    PgError(*pq, pg, res, {error, code});
                }
                pq->PQclear(res);
            }
            return !failed;
        });
}

} // namespace

namespace ServerRows {

QByteArray PgBytes(const QByteArray& text) {
    const PqFunctions* pq = Pq();
    if (!pq) return {};
    size_t length = 0;
    unsigned char* raw =
        pq->PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length);
    if (!raw) return {};
    QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(length));
    pq->PQfreemem(raw);
    return bytes;
}

int PgSocket(Connection* connection) {
    if (!connection->IsPostgreSQL() || !connection->Database().driver()) return -1;
    const PqFunctions* pq = Pq();
    PGconn* pg = pq ? PgConn(connection) : nullptr;
    return pg ? pq->PQsocket(pg) : -1;
}

int Socket(Connection* connection) {
    if (connection->IsPostgreSQL()) return PgSocket(connection);
    if (!connection->IsMySQL() || !connection->Database().driver()) return -1;
    const MysqlFunctions* api = Mysql();
    MYSQL* my = api ? MysqlHandle(connection) : nullptr;
    return my ? int(api->mysql_get_socket(my)) : -1;
}

bool HandleBroken(Connection* connection) {
    if (!connection->Database().driver()) return false;
    if (connection->IsMySQL()) {
        const MysqlFunctions* api = Mysql();
        MYSQL* my = api ? MysqlHandle(connection) : nullptr;
        if (!my) return false;
        // Gone before the statement was sent, lost while it ran, lost while its answer was read.
        const unsigned code = api->mysql_errno(my);
        return code == 2006 || code == 2013 || code == 2055;
    }
    if (connection->IsPostgreSQL()) {
        const PqFunctions* pq = Pq();
        PGconn* pg = pq ? PgConn(connection) : nullptr;
        return pg && pq->PQstatus(pg) == CONNECTION_BAD;
    }
    return false;
}

bool RefuseLocalFiles(Connection* connection) {
    const MysqlFunctions* api = connection->Database().driver() ? Mysql() : nullptr;
    MYSQL* my = api ? MysqlHandle(connection) : nullptr;
    // Read when the server asks for a file, so that it holds for the open connection too.
    unsigned int off = 0;
    return my && api->mysql_options(my, MYSQL_OPT_LOCAL_INFILE, &off) == 0;
}

bool SingleStatements(Connection* connection) {
    const MysqlFunctions* api = connection->Database().driver() ? Mysql() : nullptr;
    MYSQL* my = api ? MysqlHandle(connection) : nullptr;
    if (!my) return false;
    Connection::Wait wait(*connection);
    return wait.Run([&] { return api->mysql_set_server_option(my, MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0; });
}

bool RunBytes(Connection* connection, const QByteArray& statement, QString* error, QString* code) {
    const MysqlFunctions* api = connection->Database().driver() ? Mysql() : nullptr;
    MYSQL* my = api ? MysqlHandle(connection) : nullptr;
    if (!my) {
        *error = QStringLiteral("No MySQL connection");
        if (code) code->clear();
        return false;
    }
    const ReadFailure failure{error, code};
    if (api->mysql_real_query(my, statement.constData(), static_cast<unsigned long>(statement.size())) != 0) {
        MysqlError(*api, my, failure);
        return false;
    }
    if (MYSQL_RES* res = api->mysql_use_result(my)) {
        while (api->mysql_fetch_row(res)) {
        }
        api->mysql_free_result(res);
    } else if (api->mysql_field_count(my) != 0) {
        MysqlError(*api, my, failure);
        return false;
    }
    return true;
}

bool RunPgBytes(Connection* connection, const QByteArray& statement, QString* error, QString* code) {
    return RunPgBytes(connection, statement, nullptr, error, code);
}

bool RunPgBytes(Connection* connection, const QByteArray& statement, const QByteArray* copyRows,
                QString* error, QString* code, const QList<QByteArray>& byteaValues) {
    const PqFunctions* pq = connection->Database().driver() ? Pq() : nullptr;
    PGconn* pg = pq ? PgConn(connection) : nullptr;
    ReadFailure failure{error, code};
    if (!pg) {
        failure.Set(QStringLiteral("No PostgreSQL connection"), QString());
        return false;
    }
    // The extended protocol, even without parameters: the server takes one statement in it, never several.
    // A copy ends in the NUL the library reads to.
    const QByteArray text(statement.constData(), statement.size());
    // The protocol counts a call's values in 16 bits and each value's bytes in 32: a longer one would go cut
    // short without a word.
    if (byteaValues.size() > 65535 ||
        std::any_of(byteaValues.begin(), byteaValues.end(),
                    [](const QByteArray& v) { return v.size() > std::numeric_limits<int>::max(); })) {
        failure.Set(QStringLiteral("Too many or too long values for one statement"), QString());
        return false;
    }
    constexpr Oid kBytea = 17;
    const int n = int(byteaValues.size());
    std::vector<Oid> types(n, kBytea);
    std::vector<const char*> values(n);
    std::vector<int> lengths(n), formats(n, 1);
    for (int i = 0; i < n; ++i) {
        values[i] = byteaValues[i].constData();
        lengths[i] = int(byteaValues[i].size());
    }
    PGresult* res = pq->PQexecParams(pg, text.constData(), n, types.data(), values.data(), lengths.data(),
                                     formats.data(), 0);
    if (!res) {
        PgError(*pq, pg, nullptr, failure);
        return false;
    }
    ExecStatusType status = pq->PQresultStatus(res);
    if (status == PGRES_COPY_IN) {
        pq->PQclear(res);
        // The rows go only where they were meant for: a copy the caller did not send them for ends with
        // nothing read, as a failure.
        const bool sent = copyRows && (copyRows->isEmpty() || pq->PQputCopyData(pg, copyRows->constData(),
                                                                                int(copyRows->size())) == 1);
        const char* refused = copyRows ? nullptr : "no rows for this copy";
        if (pq->PQputCopyEnd(pg, refused) != 1 || !sent) {
            // The server's answer still has to be read away before the connection takes another call.
            while (PGresult* rest = pq->PQgetResult(pg))
                pq->PQclear(rest);
            PgError(*pq, pg, nullptr, failure);
            return false;
        }
        res = pq->PQgetResult(pg);
        if (!res) {
            PgError(*pq, pg, nullptr, failure);
            return false;
        }
        status = pq->PQresultStatus(res);
        bool ran = status == PGRES_COMMAND_OK;
        if (!ran) PgError(*pq, pg, res, failure);
        pq->PQclear(res);
        while (PGresult* rest = pq->PQgetResult(pg)) {
            if (ran && pq->PQresultStatus(rest) != PGRES_COMMAND_OK) {
                ran = false;
                PgError(*pq, pg, rest, failure);
            }
            pq->PQclear(rest);
        }
        return ran;
    }
    // Rows meant for a copy that the statement did not begin are a fault of the caller's.
    const bool ran = (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) && !copyRows;
    if (!ran) {
        if (copyRows && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK))
            failure.Set(QStringLiteral("The statement did not begin a copy"), QString());
        else
            PgError(*pq, pg, res, failure);
    }
    pq->PQclear(res);
    return ran;
}

void SetEnabled(bool on) {
    enabled.storeRelaxed(on ? 1 : 0);
}

std::optional<bool>
ReadText(Connection* connection, const QString& sql,
         const std::function<bool(const char* const* values, const unsigned long* lengths)>& row,
         QString* error) {
    const QSqlDriver* driver = connection->Database().driver();
    if (!enabled.loadRelaxed() || !driver || !connection->CallsFromHere()) return std::nullopt;
    if (connection->IsPostgreSQL()) return ReadPgText(connection, sql, row, error);
    if (!connection->IsMySQL()) return std::nullopt;
    const MysqlFunctions* api = Mysql();
    MYSQL* my = api ? MysqlHandle(connection) : nullptr;
    if (!my) return std::nullopt;
    if (!connection->Ready()) {
        *error = connection->LastError();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    return ReadWaiting(
        connection, sql, error, [&] { return (my = MysqlHandle(connection)) != nullptr; },
        [&](QString* code) {
            if (api->mysql_real_query(my, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
                MysqlError(*api, my, {error, code});
                return false;
            }
            MYSQL_RES* res = api->mysql_use_result(my);
            if (!res) {
                if (api->mysql_field_count(my) == 0) return true;
                MysqlError(*api, my, {error, code});
                return false;
            }
            bool more = true;
            while (MYSQL_ROW values = api->mysql_fetch_row(res)) {
                // Once stopped, the rest is read away: the connection takes no statement before it is.
                if (more) more = row(values, api->mysql_fetch_lengths(res));
            }
            const bool failed = api->mysql_errno(my) != 0;
            if (failed) MysqlError(*api, my, {error, code});
            api->mysql_free_result(res);
            return !failed;
        });
}

std::optional<bool> Load(Connection* connection, const QString& sql, Table* into, QString* error,
                         QString* code) {
    const QSqlDriver* driver = connection->Database().driver();
    // A connection belongs to the thread that opened it (its driver lives there), and to the helper thread
    // that makes a call for it while that thread waits; used from another, its own statements refuse.
    if (!enabled.loadRelaxed() || !driver || !connection->CallsFromHere()) return std::nullopt;
    if (connection->IsMySQL()) {
        const MysqlFunctions* api = Mysql();
        if (MYSQL* my = api ? MysqlHandle(connection) : nullptr) {
            const ConnectionParams& p = connection->Params();
            const QString database =
                p.server + QLatin1Char(':') + QString::number(p.port) + QLatin1Char('/') + p.database;
            return LoadMysql(*api, my, database, sql, into, {error, code});
        }
    } else if (connection->IsPostgreSQL() && !connection->InTransaction()) {
        const PqFunctions* pq = Pq();
        if (PGconn* pg = pq ? PgHandle(*pq, connection) : nullptr)
            return LoadPg(*pq, pg, sql, into, {error, code});
    }
    return std::nullopt;
}

} // namespace ServerRows
