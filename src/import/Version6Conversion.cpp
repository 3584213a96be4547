#include "import/Version6Conversion.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "import/Version6BookletSource.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <charconv>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace Version6 {

namespace {

// A text as it is bound on an SQLite file: what its literal stands for, in UTF-8. Trimmed like every text
// literal, and a lone half of a surrogate pair becomes U+FFFD as it does there.
QByteArray BoundText(QStringView v, bool trim) {
    if (trim) {
        while (!v.isEmpty() && v.front().unicode() <= 32)
            v = v.sliced(1);
        while (!v.isEmpty() && v.back().unicode() <= 32)
            v.chop(1);
    }
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (!v.at(i).isSurrogate()) continue;
        if (v.at(i).isHighSurrogate() && i + 1 < v.size() && v.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        QString fixed = v.toString();
        for (qsizetype k = i; k < fixed.size(); ++k) {
            const QChar c = fixed.at(k);
            if (c.isHighSurrogate() && k + 1 < fixed.size() && fixed.at(k + 1).isLowSurrogate())
                ++k;
            else if (c.isSurrogate())
                fixed[k] = QChar::ReplacementCharacter;
        }
        return fixed.toUtf8();
    }
    return v.toUtf8();
}

} // namespace

// The values of one statement, each written by the one literal builder of the importers: ids and numbers
// parsed and written again as numbers, texts trimmed and escaped. On an SQLite file they are bound to a
// prepared statement instead, as what the literals stand for: whole numbers as numbers, which the column
// stores just as it stores their digits, everything else as text. Old texts go over as the bytes the old
// file holds wherever those are what the literal would stand for.
class Values {
public:
    struct Bound {
        qint64 whole = 0;
        bool isWhole = false;
        QByteArrayView text; // into owned, a fixed text or the current old row
        QByteArray owned;
    };

    Values(const QString& provider, bool bound) : provider_(provider), bound_(bound) {
        if (bound_) values_.reserve(96);
    }
    bool IsBound() const { return bound_; }

    Values& Whole(qint64 n) {
        if (n > -9000000000000000LL && n < 9000000000000000LL) {
            if (bound_) return AddWhole(n);
            char digits[24] = {'\''};
            char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, n).ptr;
            *end++ = '\'';
            return Add(QString::fromLatin1(digits, end - digits));
        }
        return Whole(QString::number(n));
    }
    Values& Whole(const QString& v) {
        // Most old values are plain whole numbers already; they need no parsing as decimals.
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok && n > -9000000000000000LL && n < 9000000000000000LL) return Whole(n);
        const QString literal = Import::Literal(provider_, Import::FieldKind::Whole, v);
        if (bound_) return AddWhole(QStringView(literal).sliced(1, literal.size() - 2).toLongLong());
        return Add(literal);
    }
    Values& Whole(const OldRows& rows, const char* column) {
        qint64 n = 0;
        if (bound_ && rows.Whole(column, &n)) return Whole(n);
        return Whole(rows.Text(column));
    }
    Values& Decimal(const QString& v) {
        const QString literal = Import::Literal(provider_, Import::FieldKind::Decimal, v);
        if (bound_) return AddOwned(QStringView(literal).sliced(1, literal.size() - 2).toLatin1());
        return Add(literal);
    }
    Values& Decimal(const OldRows& rows, const char* column) {
        double number = 0;
        if (!bound_ || !rows.Number(column, &number)) return Decimal(rows.Text(column));
        // The literal builder's amount, in whole cents with halves away from zero, without its text detour.
        if (!std::isfinite(number) || std::fabs(number) > 1.0e15) number = 0;
        const double cents = std::round(number * 100.0);
        if (std::fabs(cents) >= 9e15) return AddOwned(DataAccess::FloatToSql(number).toLatin1());
        const qint64 c = qint64(cents);
        const qint64 a = c < 0 ? -c : c;
        char text[32];
        char* end = text;
        if (c < 0) *end++ = '-';
        end = std::to_chars(end, text + 24, a / 100).ptr;
        *end++ = '.';
        *end++ = char('0' + a % 100 / 10);
        *end++ = char('0' + a % 10);
        return AddOwned(QByteArray(text, end - text));
    }
    Values& Text(const QString& v) {
        if (bound_) return AddOwned(BoundText(v, true));
        return Add(Import::Literal(provider_, Import::FieldKind::Text, v));
    }
    Values& Text(const OldRows& rows, const char* column) {
        QByteArrayView bytes;
        if (bound_ && rows.Utf8(column, &bytes)) {
            // Blanks and control characters are single bytes in UTF-8: trimmed as the text would be.
            while (!bytes.isEmpty() && quint8(bytes.front()) <= 32)
                bytes = bytes.sliced(1);
            while (!bytes.isEmpty() && quint8(bytes.back()) <= 32)
                bytes.chop(1);
            Bound b;
            b.text = bytes;
            values_.push_back(std::move(b));
            return *this;
        }
        return Text(rows.Text(column));
    }
    // The same text as DataAccess::DateToSql, written without formatting: every row has its dates.
    Values& Date(const QDate& d) {
        char text[32] = {'\''};
        char* end = std::to_chars(text + 1, text + 20, d.year()).ptr;
        for (const int part : {d.month(), d.day()}) {
            *end++ = '-';
            *end++ = char('0' + part / 10);
            *end++ = char('0' + part % 10);
        }
        if (bound_) return AddOwned(QByteArray(text + 1, end - text - 1));
        *end++ = '\'';
        return Add(QString::fromLatin1(text, end - text));
    }
    Values& Time(const QTime& t) {
        const QString text = t.toString(QStringLiteral("HH:mm:ss"));
        if (bound_) return AddOwned(text.toLatin1());
        return Add(Quoted(text));
    }
    // A fixed value of the program: a flag or a number, or an empty text.
    Values& Fixed(const char* v) {
        const QLatin1String text(v);
        if (bound_) {
            qint64 n = 0;
            const auto [end, error] = std::from_chars(v, v + text.size(), n);
            if (!text.isEmpty() && error == std::errc() && end == v + text.size() && *v != '-')
                return AddWhole(n);
            Bound b;
            b.text = QByteArrayView(v, text.size());
            values_.push_back(std::move(b));
            return *this;
        }
        QString quoted;
        quoted.reserve(text.size() + 2);
        return Add(quoted.append(QLatin1Char('\'')).append(text).append(QLatin1Char('\'')));
    }
    // An index letter keeps a leading blank, so it is escaped without trimming.
    Values& Letter(const QString& name) {
        if (bound_) return AddOwned(BoundText(DataAccess::IndexLetter(name), false));
        return Add(Quoted(DataAccess::EscapeSqlTextUntrimmed(provider_, DataAccess::IndexLetter(name))));
    }

    // Literals, each as it stands between apostrophes in a statement; only when not bound.
    const QStringList& Literals() const { return literals_; }
    const std::vector<Bound>& BoundValues() const { return values_; }
    qsizetype Count() const { return bound_ ? qsizetype(values_.size()) : literals_.size(); }

private:
    static QString Quoted(QStringView v) {
        QString quoted;
        quoted.reserve(v.size() + 2);
        return quoted.append(QLatin1Char('\'')).append(v).append(QLatin1Char('\''));
    }
    Values& Add(const QString& literal) {
        literals_ << literal;
        return *this;
    }
    Values& AddWhole(qint64 n) {
        Bound b;
        b.whole = n;
        b.isWhole = true;
        values_.push_back(std::move(b));
        return *this;
    }
    Values& AddOwned(QByteArray bytes) {
        Bound b;
        b.owned = std::move(bytes);
        b.text = b.owned;
        values_.push_back(std::move(b));
        return *this;
    }
    QString provider_;
    bool bound_ = false;
    QStringList literals_;
    std::vector<Bound> values_;
};

namespace {

// A whole number as the old program read it: the text as it stands, else the fallback.
qint64 WholeOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : fallback;
}
// The same for a column of an old row, without its text when it stores a whole number.
qint64 WholeOr(const OldRows& rows, const char* column, qint64 fallback) {
    qint64 v = 0;
    return rows.Whole(column, &v) ? v : WholeOr(rows.Text(column), fallback);
}

// A part of a date written in ASCII digits only; -1 for anything else.
int DigitsValue(QStringView part) {
    if (part.isEmpty() || part.size() > 9) return -1;
    int value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// An old date as the general reading below takes it, for any text.
QDate OldDateRead(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        bool y = false, m = false, d = false;
        const QDate date(t.left(4).toInt(&y), t.mid(5, 2).toInt(&m), t.mid(8, 2).toInt(&d));
        if (y && m && d && date.isValid()) return date;
    }
    const QStringList parts = t.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
    if (parts.size() == 3 && parts.at(2).size() == 4) {
        bool d = false, m = false, y = false;
        const QDate date(parts.at(2).toInt(&y), parts.at(1).toInt(&m), parts.at(0).toInt(&d));
        if (y && m && d && date.isValid()) return date;
    }
    return today;
}

// An old date: stored as year-month-day (optionally with a time behind it), or as day.month.year. An
// empty or unreadable one cannot stand in a date column, so it takes today. Every film and medium has
// dates: the usual forms, in plain digits, are read without copies, to the same dates.
QDate OldDate(const QString& text, const QDate& today) {
    const QStringView t = QStringView(text).trimmed();
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        const int y = DigitsValue(t.first(4)), m = DigitsValue(t.sliced(5, 2)),
                  d = DigitsValue(t.sliced(8, 2));
        if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
    } else {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const QStringView head = blank < 0 ? t : t.first(blank);
        const qsizetype first = head.indexOf(QLatin1Char('.'));
        const qsizetype second = first < 0 ? -1 : head.indexOf(QLatin1Char('.'), first + 1);
        if (second >= 0 && head.indexOf(QLatin1Char('.'), second + 1) < 0 && head.size() - second - 1 == 4) {
            const int d = DigitsValue(head.first(first)),
                      m = DigitsValue(head.sliced(first + 1, second - first - 1)),
                      y = DigitsValue(head.sliced(second + 1));
            if (d >= 0 && m >= 0 && y >= 0) return QDate::isValid(y, m, d) ? QDate(y, m, d) : today;
        }
    }
    return OldDateRead(text, today);
}

// An old time: "H:mm:ss" or "H:mm", possibly behind a date; an empty or unreadable one is midnight.
QTime OldTime(const QString& text) {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(' '))) t = t.section(QLatin1Char(' '), -1);
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time.isValid() ? time : QTime(0, 0);
}

bool SameText(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
bool HoldsText(const QString& whole, const QString& part) {
    return !part.isEmpty() && whole.contains(part, Qt::CaseInsensitive);
}

// The extension of a file name with its dot, from the last dot on; empty without one.
QString Extension(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Copies an old picture into the folder under a free name; the name, or empty when the copy failed.
QString CopyPicture(const QString& oldPath, const QString& folder, const QString& owner, const QString& ext) {
    QDir().mkpath(folder);
    const QString name = FreePictureName(folder, owner, ext);
    return QFile::copy(oldPath, folder + name) ? name : QString();
}

// A copied picture stays only when its row was written; tells whether it stays.
bool KeepPicture(const QString& path, bool rowWritten) {
    if (!rowWritten) QFile::remove(path);
    return rowWritten;
}

// The value of a numeric setting of an SQLite file.
int PragmaValue(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("PRAGMA ") + name;
    int value = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The rows of a code list, which give an added row its position.
int Count(Connection& conn, const QString& table) {
    return DataAccess::LookupId(conn, QStringLiteral("select count(*) as id from ") + table).toInt();
}

} // namespace

QString OldPictureBase(const QString& fileName) {
    const int at = fileName.indexOf(QLatin1String(".kvl6"));
    return at < 0 ? fileName : fileName.left(at);
}

QString FreePictureName(const QString& folder, const QString& owner, const QString& extension) {
    const QString padded = owner.rightJustified(6, QLatin1Char('0'));
    for (int n = 1;; ++n) {
        const QString name = padded + QLatin1Char('_') + QString::number(n) + extension;
        if (!QFileInfo::exists(folder + name)) return name;
    }
}

void SplitPersonName(const QString& whole, QString* firstName, QString* surname) {
    QString rest = whole, first;
    int c = 0;
    for (int blank = rest.indexOf(QLatin1Char(' ')); blank >= 0; blank = rest.indexOf(QLatin1Char(' '))) {
        if (c >= 1) first += QLatin1Char(' ');
        first += rest.left(blank);
        rest = rest.mid(blank + 1);
        if (++c > 20) break;
    }
    *firstName = first;
    *surname = rest;
}

QString SafeOldFileName(const QString& name) {
    const QString last = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    return last == QLatin1String(".") || last == QLatin1String("..") ? QString() : last;
}

Conversion::Conversion(Connection& target, OldFile& old, Environment env)
    : conn_(target), old_(old), env_(std::move(env)), provider_(target.ProviderName()) {
    if (!env_.today.isValid()) env_.today = QDate::currentDate();
}

// Rows queued for one statement on an SQLite file. A full batch goes in one statement (head, the rows'
// values, tail); what is left at the end goes row by row (single).
struct Conversion::Batch {
    static constexpr int Rows = 32;
    struct Value {
        qint64 whole = 0;
        size_t offset = 0, size = 0; // in text
        bool isWhole = false;
    };
    QString table, single, head, tail;
    qsizetype columns = 0;
    int keyColumn = -1; // an update's key: a key already in the batch first writes the batch
    int rows = 0;
    std::vector<char> text; // the texts of the queued rows, one after the other
    std::vector<Value> values;
    sqlite3_stmt* statement = nullptr; // for a full batch
    bool unprepared = false;           // the statement for a full batch cannot be prepared
};

Conversion::~Conversion() {
    qDeleteAll(batches_);
}

void Conversion::Progress(const QString& text, int percent) {
    if (!text.isEmpty()) step_ = text;
    if (env_.progress) env_.progress(text, percent);
}

void Conversion::Begin() {
    if (!conn_.Begin()) throw Error(QStringLiteral("transakci nelze začít: ") + conn_.LastError());
}

void Conversion::Commit() {
    WriteQueued(QString());
    if (!conn_.Commit()) throw Error(QStringLiteral("transakci nelze dokončit: ") + conn_.LastError());
}

bool Conversion::Write(const QString& table, const QString& sql) {
    WriteQueued(table);
    if (conn_.Exec(sql)) return true;
    ++outcome_.refusedRows[table];
    return false;
}

bool Conversion::Write(const QString& table, const QString& prefix, const Values& values) {
    if (values.IsBound()) {
        WriteQueued(table);
        // Every row of a table goes through the same statement: prepared once, by its beginning.
        sqlite3_stmt*& stmt = inserts_[prefix];
        if (!stmt) {
            QString statement;
            statement.reserve(prefix.size() + 2 * values.Count() + 2);
            statement.append(prefix).append(QLatin1Char('('));
            for (qsizetype i = 0; i < values.Count(); ++i)
                statement.append(i ? QLatin1String(",?") : QLatin1String("?"));
            stmt = Prepare(statement.append(QLatin1Char(')')));
        }
        return Step(table, stmt, values);
    }
    const QStringList& literals = values.Literals();
    QString sql;
    qsizetype size = prefix.size() + literals.size() + 2;
    for (const QString& literal : literals)
        size += literal.size();
    sql.reserve(size);
    sql.append(prefix).append(QLatin1Char('('));
    for (qsizetype i = 0; i < literals.size(); ++i) {
        if (i) sql.append(QLatin1Char(','));
        sql.append(literals.at(i));
    }
    return Write(table, sql.append(QLatin1Char(')')));
}

bool Conversion::WriteWith(const QString& table, const QString& statement, const Values& values) {
    if (values.IsBound()) {
        WriteQueued(table);
        sqlite3_stmt*& stmt = prepared_[statement];
        if (!stmt) stmt = Prepare(statement);
        return Step(table, stmt, values);
    }
    // Elsewhere the values stand in the text: the marks are the only question marks of the statement.
    const QStringList& literals = values.Literals();
    const QStringList parts = statement.split(QLatin1Char('?'));
    QString sql = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        sql += literals.value(i - 1) + parts.at(i);
    return Write(table, sql);
}

sqlite3_stmt* Conversion::Prepare(const QString& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.toUtf8();
    if (sqlite3_prepare_v2(sqlite_, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

bool Conversion::Step(const QString& table, sqlite3_stmt* stmt, const Values& values) {
    bool done = stmt != nullptr;
    if (done) {
        // The values stay where they are until the statement has run, so SQLite reads them without a copy.
        int i = 0;
        for (const Values::Bound& v : values.BoundValues()) {
            ++i;
            if (v.isWhole)
                sqlite3_bind_int64(stmt, i, v.whole);
            else
                sqlite3_bind_text(stmt, i, v.text.data() ? v.text.data() : "", int(v.text.size()),
                                  SQLITE_STATIC);
        }
        done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    if (!done) ++outcome_.refusedRows[table];
    return done;
}

void Conversion::Queue(const QString& table, const QString& prefix, const Values& values) {
    if (!values.IsBound()) {
        Write(table, prefix, values);
        return;
    }
    Batch* batch = nullptr;
    for (Batch* b : std::as_const(batches_))
        if (b->head == prefix && b->tail.isEmpty()) batch = b;
    if (!batch) {
        batch = batches_.emplace_back(new Batch);
        batch->table = table;
        batch->head = prefix;
        batch->columns = values.Count();
        batch->single = prefix + QLatin1Char('(');
        for (qsizetype i = 0; i < batch->columns; ++i)
            batch->single.append(i ? QLatin1String(",?") : QLatin1String("?"));
        batch->single.append(QLatin1Char(')'));
    }
    if (values.Count() != batch->columns) {
        Write(table, prefix, values);
        return;
    }
    Enqueue(*batch, values);
}

void Conversion::QueueUpdate(const QString& table, const QString& statement, const QString& head,
                             const QString& tail, const Values& values) {
    if (!values.IsBound()) {
        WriteWith(table, statement, values);
        return;
    }
    Batch* batch = nullptr;
    for (Batch* b : std::as_const(batches_))
        if (b->single == statement && b->keyColumn >= 0) batch = b;
    if (!batch) {
        batch = batches_.emplace_back(new Batch);
        batch->table = table;
        batch->single = statement;
        batch->head = head;
        batch->tail = tail;
        batch->columns = values.Count();
        batch->keyColumn = int(values.Count() - 1);
    }
    const Values::Bound& key = values.BoundValues().back();
    if (values.Count() != batch->columns || !key.isWhole) {
        WriteWith(table, statement, values);
        return;
    }
    // A row updated twice in one statement would take either value: the later one waits for the next.
    for (int r = 0; r < batch->rows; ++r) {
        const Batch::Value& queued = batch->values[size_t(r * batch->columns + batch->keyColumn)];
        if (queued.whole == key.whole) {
            WriteBatch(*batch);
            break;
        }
    }
    Enqueue(*batch, values);
}

void Conversion::Enqueue(Batch& batch, const Values& values) {
    // The values of a row read from the old file last only until the next row is read: they are copied.
    for (const Values::Bound& v : values.BoundValues()) {
        Batch::Value value;
        if (v.isWhole) {
            value.isWhole = true;
            value.whole = v.whole;
        } else {
            value.offset = batch.text.size();
            value.size = size_t(v.text.size());
            batch.text.insert(batch.text.end(), v.text.begin(), v.text.end());
        }
        batch.values.push_back(value);
    }
    if (++batch.rows == Batch::Rows) WriteBatch(batch);
}

void Conversion::WriteQueued(const QString& table) {
    for (Batch* batch : std::as_const(batches_))
        if (table.isEmpty() || batch->table == table) WriteBatch(*batch);
}

void Conversion::BindRows(sqlite3_stmt* stmt, const Batch& batch, int first, int count) {
    // The texts stay in the batch until the statement has run, so SQLite reads them without a copy.
    const auto from = batch.values.cbegin() + qsizetype(first) * batch.columns;
    const auto to = from + qsizetype(count) * batch.columns;
    int i = 0;
    for (auto v = from; v != to; ++v) {
        ++i;
        if (v->isWhole)
            sqlite3_bind_int64(stmt, i, v->whole);
        else
            sqlite3_bind_text(stmt, i, v->size ? batch.text.data() + v->offset : "", int(v->size),
                              SQLITE_STATIC);
    }
}

void Conversion::WriteBatch(Batch& batch) {
    if (batch.rows == 0) return;
    bool written = false;
    if (batch.rows == Batch::Rows && !batch.unprepared) {
        if (!batch.statement) {
            QString row = QStringLiteral("(");
            for (qsizetype i = 0; i < batch.columns; ++i)
                row.append(i ? QLatin1String(",?") : QLatin1String("?"));
            row.append(QLatin1Char(')'));
            QString statement = batch.head;
            for (int r = 0; r < Batch::Rows; ++r)
                statement.append(r ? QLatin1String(",") : QLatin1String("")).append(row);
            batch.statement = Prepare(statement.append(batch.tail));
            batch.unprepared = !batch.statement;
        }
        if (batch.statement) {
            BindRows(batch.statement, batch, 0, batch.rows);
            written = sqlite3_step(batch.statement) == SQLITE_DONE;
            sqlite3_reset(batch.statement);
        }
    }
    if (!written) {
        // A row the new catalogue refuses stops its whole statement, which then leaves nothing behind: the
        // rows go again one at a time, so that each refused one is counted as it would be on its own.
        sqlite3_stmt*& single = prepared_[batch.single];
        if (!single) single = Prepare(batch.single);
        for (int r = 0; r < batch.rows; ++r) {
            bool done = single != nullptr;
            if (done) {
                BindRows(single, batch, r, 1);
                done = sqlite3_step(single) == SQLITE_DONE;
                sqlite3_reset(single);
            }
            if (!done) ++outcome_.refusedRows[batch.table];
        }
    }
    batch.rows = 0;
    batch.text.clear();
    batch.values.clear();
}

Values Conversion::Row() const {
    return Values(provider_, sqlite_ != nullptr);
}

QString Conversion::Decoded(const QString& text) const {
    return env_.decode ? env_.decode(text) : text;
}

Outcome Conversion::Run() {
    outcome_ = Outcome();
    sqlite_ = nullptr;
    if (conn_.IsSQLite() && conn_.Database().driver()) {
        const QVariant handle = conn_.Database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            sqlite_ = *static_cast<sqlite3* const*>(handle.constData());
    }
    // The new file is filled from scratch and thrown away when the conversion fails, so nothing waits for
    // the disk while it is written; each step still commits or rolls back as a whole. Its own setting comes
    // back afterwards.
    const int synchronous = sqlite_ ? PragmaValue(sqlite_, "synchronous") : 0;
    if (sqlite_) sqlite3_exec(sqlite_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    bool disconnected = false;
    int number = 0;
    auto step = [&](int n, const std::function<void()>& body) {
        number = n;
        body();
    };
    try {
        step(1, [this] { CodeLists(); });
        step(2, [this] { Genres(); });
        step(3, [this] { Info(); });
        step(4, [this] { Barcodes(); });
        step(5, [this] { Media(); });
        step(6, [this] { Films(); });
        step(7, [&] {
            if (env_.booklets) env_.booklets->Disconnect();
            disconnected = true;
        });
        step(8, [this] { People(); });
        step(9, [this] { Contacts(); });
        step(10, [this] { PlainLinks("f_herci", 75); });
        step(11, [this] { PlainLinks("f_lide", 80); });
        step(12, [this] { PlainLinks("f_zanr", 85); });
        step(13, [this] { Countries(); });
        step(14, [this] { Subtitles(); });
        step(15, [this] { Audio(); });
        step(16, [this] { Loans(); });
        step(17, [this] { History(); });
        step(18, [this] { Collections(); });
    } catch (const std::exception& e) {
        // The queued rows of the failed step go with its transaction.
        for (Batch* batch : std::as_const(batches_)) {
            batch->rows = 0;
            batch->text.clear();
            batch->values.clear();
        }
        if (conn_.InTransaction()) conn_.Rollback();
        if (env_.booklets && !disconnected) env_.booklets->Disconnect();
        outcome_.ok = false;
        outcome_.failedStep = step_;
        outcome_.failedStepNumber = number;
        outcome_.error = QString::fromStdString(e.what());
    }
    for (auto* statements : {&prepared_, &inserts_}) {
        for (sqlite3_stmt* stmt : std::as_const(*statements))
            sqlite3_finalize(stmt);
        statements->clear();
    }
    for (Batch* batch : std::as_const(batches_))
        sqlite3_finalize(batch->statement);
    qDeleteAll(batches_);
    batches_.clear();
    if (sqlite_) {
        const QByteArray restore = "PRAGMA synchronous=" + QByteArray::number(synchronous);
        sqlite3_exec(sqlite_, restore.constData(), nullptr, nullptr, nullptr);
    }
    MoveIdCounters();
    return outcome_;
}

// ---- code lists, information, barcode parts ----

void Conversion::CodeLists() {
    static const char* const pairs[10][2] = {{"bonzanr", "c_bonus"}, {"distributor", "c_distributor"},
                                             {"edice", "c_edice"},   {"format", "c_format"},
                                             {"norma", "c_norma"},   {"lokace", "c_lokace"},
                                             {"medium", "c_medium"}, {"menu", "c_menu"},
                                             {"status", "c_status"}, {"typ", "c_typ"}};
    for (int position = 0; position < 10; ++position) {
        const QString oldTable = QLatin1String(pairs[position][0]);
        const QString list = QLatin1String(pairs[position][1]);
        Progress(QStringLiteral("Převádím tabulku ") + list, 2 * position + 2);
        OldRows rows;
        // A list the old file lacks keeps the rows the new catalogue was created with.
        if (!old_.Select(QStringLiteral("select * from ") + oldTable, &rows)) continue;
        DataAccess::ExecSql(conn_, QStringLiteral("delete from ") + list + QLatin1Char(';'));
        Begin();
        while (rows.Next()) {
            const QString name = rows.Text("nazev");
            Write(list,
                  QStringLiteral("insert into ") + list +
                      QStringLiteral(" (id,nazev,vlastni_nazev,pozice,stav) values "),
                  Row().Whole(rows, "id").Text(name).Text(name).Whole(rows, "pozice").Fixed("1"));
        }
        Commit();
    }
}

void Conversion::Genres() {
    Progress(QStringLiteral("Převádím tabulku c_zanr"), 2);
    OldRows rows = old_.Required(QStringLiteral("select * from zanr"));
    DataAccess::ExecSql(conn_, QStringLiteral("delete from c_zanr;"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev");
        Write(QStringLiteral("c_zanr"),
              QStringLiteral(
                  "insert into c_zanr (id,dvd_nazev,nazev,vlastni_nazev,zkratka,pozice,stav) values "),
              Row()
                  .Whole(rows, "id")
                  .Fixed("")
                  .Text(name)
                  .Text(name)
                  .Text(rows, "zkratka")
                  .Whole(rows, "pozice")
                  .Fixed("1"));
    }
    Commit();
}

void Conversion::Info() {
    Progress(QStringLiteral("Převádím tabulku info"), 25);
    OldRows rows = old_.Required(QStringLiteral("select * from info"));
    const bool has = rows.Next();
    auto text = [&](const char* column) { return has ? rows.Text(QLatin1String(column)) : QString(); };
    const QDate reset = OldDate(has ? rows.Optional("reset", QString()) : QString(), env_.today);
    // The address came later: without all three columns it is left empty.
    const bool address = has && rows.Has("ulice") && rows.Has("obec") && rows.Has("psc");
    auto lit = [&](const QString& v) { return Import::Literal(provider_, Import::FieldKind::Text, v); };
    Write(QStringLiteral("info"),
          QStringLiteral("update info set reset ='") + DataAccess::DateToSql(reset) +
              QStringLiteral("', jmeno=") + lit(text("jmeno")) + QStringLiteral(", prijmeni=") +
              lit(text("prijmeni")) + QStringLiteral(", email=") + lit(text("email")) +
              QStringLiteral(", icq=") + lit(text("icq")) + QStringLiteral(", www=") + lit(text("www")) +
              QStringLiteral(", ulice=") + lit(address ? text("ulice") : QString()) +
              QStringLiteral(", obec=") + lit(address ? text("obec") : QString()) + QStringLiteral(", psc=") +
              lit(address ? text("psc") : QString()));
}

void Conversion::Barcodes() {
    Progress(QStringLiteral("Převádím tabulku barcode"), 23);
    OldRows rows;
    if (!old_.Select(QStringLiteral("select * from barcode"), &rows)) return;
    DataAccess::ExecSql(conn_, QStringLiteral("delete from c_barcode;"));
    Begin();
    while (rows.Next())
        Write(QStringLiteral("c_barcode"),
              QStringLiteral("insert into c_barcode (id,nazev,cislo,typ) values "),
              Row().Whole(rows, "id").Text(rows, "nazev").Whole(rows, "cislo").Whole(rows, "typ"));
    Commit();
}

// ---- media ----

void Conversion::Media() {
    Progress(QStringLiteral("Převádím tabulku medium"), 25);
    if (env_.processEvents) env_.processEvents();
    // Only media whose location, kind and type exist in the old code lists come across.
    OldRows rows = old_.Required(
        QStringLiteral("select zaznam.* from zaznam,lokace,medium,typ where lokace.id=zaznam.lokace_id and "
                       "medium.id=zaznam.medium_id and typ.id=zaznam.typ_id"));
    Begin();
    int k = 0;
    for (int j = 0; rows.Next(); ++j) {
        if (j > 0 && j % 500 == 0) Progress(QString(), 25 + k++);
        auto text = [&](const char* column) { return rows.Text(column); };

        std::array<const char*, 6> flags{"0", "0", "0", "0", "0", "0"};
        QString regionText = QStringLiteral("bez omezení");
        const qint64 region = WholeOr(rows.Optional("region", QString()).trimmed(), 0);
        if (region >= 1 && region <= 6) {
            flags[size_t(region - 1)] = "1";
            regionText = QString::number(region);
        }
        qint64 number = WholeOr(rows.Optional("vlicislo", QStringLiteral("0")), 1);
        if (number == 0) number = WholeOr(rows, "id", 1);
        const bool lent = WholeOr(rows, "ks", 0) != WholeOr(rows, "dks", 0);
        const QString name = text("nazev");

        Values v = Row();
        v.Whole(rows, "id")
            .Fixed("0")
            .Fixed("0")
            .Whole(rows, "cislo")
            .Whole(rows, "lokace_id")
            .Whole(rows, "medium_id");
        v.Whole(rows, "typ_id").Whole(rows, "filmu").Text(name).Letter(name).Text(rows, "carovy_kod");
        v.Date(OldDate(text("datum"), env_.today))
            .Whole(rows, "ksmedii")
            .Whole(rows, "ks")
            .Whole(rows, "dks");
        v.Decimal(rows, "nakupni_cena").Whole(rows.Optional("velikost", QStringLiteral("0")));
        v.Decimal(rows, "pujcovne").Fixed(lent ? "1" : "0").Whole(rows, "reserve");
        v.Whole(rows.Optional("copyprotected", QStringLiteral("0")));
        v.Text(rows.Optional("vlcislo", QString())).Whole(number).Fixed("1");
        v.Text(regionText);
        for (const char* flag : flags)
            v.Fixed(flag);
        v.Fixed("0").Fixed("0").Fixed("0").Date(OldDate(text("datum_editace"), env_.today));
        v.Fixed("").Fixed("0").Fixed("0");
        Queue(QStringLiteral("medium"),
              QStringLiteral(
                  "insert into medium (id,kolekce_id,magic,cislo,lokace_id,medium_id,typ_id,filmu,nazev,n,"
                  "carovy_kod,datum,ksmedii,ks,dks,nakupni_cena,velikost,pujcovne,pujceno,reserve,"
                  "copyprotected,vlcislo,vlicislo,stav_id,region,region1,region2,region3,region4,"
                  "region5,region6,regiona,regionb,regionc,datum_editace,potisk_file,vyrazeno,delka) "
                  "values "),
              v);
    }
    Commit();
    if (env_.processEvents) env_.processEvents();
}

// ---- films, with their pictures, bonus items and prizes ----

void Conversion::Films() {
    Progress(QStringLiteral("Převádím tabulku film"), 35);
    for (auto [table, films] : {std::pair{"galerie", &withGallery_}, std::pair{"bonus", &withBonus_},
                                std::pair{"ceny", &withPrizes_}}) {
        films->clear();
        OldRows owners;
        if (old_.Select(QStringLiteral("select distinct film_id from ") + QLatin1String(table), &owners))
            while (owners.Next())
                films->insert(owners.Text("film_id").toLongLong());
    }
    OldRows rows = old_.Required(QStringLiteral("select * from film"));
    Begin();
    int k = 0;
    for (int i = 0; rows.Next(); ++i) {
        if (i > 0 && i % 20 == 0) {
            Progress(QString(), 35 + k);
            if (i % 100 == 0) ++k;
        }
        auto text = [&](const char* column) { return rows.Text(column); };
        const QString id = text("id");
        // A film without its medium stops here, before any of its pictures is copied.
        WholeOr(rows, "zaznam_id", 0);

        qint64 number = WholeOr(rows.Optional("vlicislo", QStringLiteral("0")), 1);
        if (number == 0) number = WholeOr(id, 1);
        const QString info = text("info");
        const QString shortInfo =
            info.size() > 255 ? DataAccess::LeftWhole(info, 252) + QStringLiteral("...") : info;
        // A reference cut in half would stay as garbage: the cast is decoded first and cut afterwards.
        const QString cast = DataAccess::LeftWhole(Decoded(text("herci")), 251);
        const QString vinfo = text("vinfo");
        const bool hasFile = rows.Has("file") && rows.Has("file_path");
        const QDate datum = OldDate(text("datum"), env_.today);
        const QDate edited = OldDate(text("datum_editace"), env_.today);

        // The pictures first: the film row then carries the flags of what really came across.
        bool hasBooklet = false, hasCover = false, hasPrint = false;
        FilmPictures(rows, id, &hasBooklet, &hasCover, &hasPrint);

        Values v = Row();
        v.Whole(rows, "id")
            .Fixed("0")
            .Whole(rows, "zaznam_id")
            .Whole(rows, "kvl_id")
            .Whole(rows, "distributor_id")
            .Fixed("0");
        v.Date(datum).Whole(rows, "cislo").Text(Decoded(text("nazev"))).Text(rows, "d_nazev");
        v.Text(Decoded(text("original_nazev"))).Text(rows, "n").Text(rows, "o_n").Whole(rows, "typ_id");
        // Texts that stay as they are go over as the old file holds them.
        if (info.size() > 255)
            v.Whole(rows, "rok").Text(info).Text(shortInfo);
        else
            v.Whole(rows, "rok").Text(rows, "info").Text(rows, "info");
        for (const char* column : {"rezie", "zanr", "titulky", "zvuky", "zeme", "hlavni_role"})
            v.Text(rows, column);
        v.Text(cast).Text(rows.Optional("vlcislo", QString())).Whole(number);
        for (const char* column :
             {"distributor", "producent", "namet", "scenar", "kamera", "hudba", "zvuk", "svinfo"})
            v.Text(rows, column);
        if (vinfo.size() > 251)
            v.Text(rows, "vinfo").Text(DataAccess::LeftWhole(vinfo, 251));
        else
            v.Text(rows, "vinfo").Text(rows, "vinfo");
        v.Whole(rows, "hodnoceni").Whole(rows, "vhodnoceni").Whole(rows, "shlednuto").Date(datum);
        v.Whole(rows, "shlednuto");
        for (const char* column : {"kvalita", "edice_id", "norma_id", "format_id", "status_id"})
            v.Whole(rows, column);
        v.Text(rows.Optional("barcode_excel", QString()));
        v.Whole(rows.Optional("oscar", QStringLiteral("0")));
        v.Whole(rows.Optional("clev", QStringLiteral("0")));
        v.Fixed("0").Fixed("0").Fixed("0").Whole(rows, "delka").Fixed("");
        v.Text(rows, "url").Whole(rows, "pujceno");
        for (const char* column : {"fvidea", "faudia", "vkb", "akb", "framerate", "rozliseni"})
            v.Text(rows, column);
        v.Whole(rows, "velikost").Whole(rows, "stat").Whole(rows, "cstat");
        v.Fixed(hasBooklet ? "1" : "0").Fixed(hasCover ? "1" : "0").Date(edited);
        v.Text(hasFile ? text("file") : QString()).Text(hasFile ? text("file_path") : QString());
        for (const char* column : {"v_check1", "v_check2", "v_check3", "v_cislo1"})
            v.Whole(rows, column);
        v.Decimal(rows, "v_cislo2");
        for (const char* column : {"v_text1", "v_text2", "v_text3", "v_text4"})
            v.Text(rows, column);
        v.Fixed("0").Whole(rows, "poradi");
        Queue(QStringLiteral("film"),
              QStringLiteral(
                  "insert into film (id, magic, medium_id, kvl_id, distributor_id, cernobily, datum, "
                  "cislo, nazev, d_nazev, original_nazev, n, o_n, typ_id, rok, info, info_text, rezie, "
                  "zanr, titulky, zvuky, zeme, hlavni_role, herci, vlcislo, vlicislo, distributor, "
                  "producent, namet, scenar, kamera, hudba, zvuk, svinfo, vinfo, vinfo_text, "
                  "hodnoceni, vhodnoceni, shlednuto, shlednuto_datum, shlednuto_krat, kvalita, "
                  "edice_id, norma_id, format_id, status_id, barcode_excel, oscar, clev, vlcena1, "
                  "vlcena2, vlcena3, delka, trailer, url, pujceno, fvidea, faudia, vkb, akb, "
                  "framerate, rozliseni, velikost, stat, cstat, jebooklet, jeobal, datum_editace, "
                  "file, file_path, v_check1, v_check2, v_check3, v_cislo1, v_cislo2, v_text1, "
                  "v_text2, v_text3, v_text4, pristupnost, poradi) values "),
              v);
        // The menu belongs to the medium now; the film read last decides it, and whether it has a print.
        QueueUpdate(QStringLiteral("medium"),
                    QStringLiteral("update medium set menu_id=?, jepotisk=? where id=?"),
                    QStringLiteral("update medium set menu_id=v.column1, jepotisk=v.column2 from (values "),
                    QStringLiteral(") as v where medium.id=v.column3"),
                    Row().Whole(rows, "menu_id").Fixed(hasPrint ? "1" : "0").Whole(rows, "zaznam_id"));
        FilmExtras(id);
    }
    Commit();
}

void Conversion::FilmPictures(const OldRows& film, const QString& id, bool* hasBooklet, bool* hasCover,
                              bool* hasPrint) {
    const qint64 filmId = WholeOr(id, 0);
    const QString owner = QString::number(filmId);

    // Every film gets its booklet row, with a picture only when the old file gives one.
    // A booklet that cannot be read costs only itself, never the film's other pictures.
    QByteArray booklet;
    try {
        if (env_.booklets) booklet = env_.booklets->Get(filmId);
    } catch (const std::exception&) {
        booklet.clear();
    }
    const QString bookletRow = QStringLiteral("insert into booklet (film_id) values ");
    if (booklet.isEmpty())
        Queue(QStringLiteral("booklet"), bookletRow, Row().Whole(film, "id"));
    else if (Write(QStringLiteral("booklet"), bookletRow, Row().Whole(film, "id")))
        *hasBooklet = conn_.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                         QStringLiteral("film_id=") + owner, booklet);

    // Cover and print are files beside the old catalogue, named by the old film. A row is written only for a
    // file that was copied, so no row points at a missing file.
    const QString cover =
        WholeOr(film.Text("jeobal"), 0) == 1
            ? env_.oldPictureBase + QStringLiteral("_obal/") + owner + QStringLiteral(".jpg")
            : QString();
    if (!cover.isEmpty() && QFileInfo::exists(cover)) {
        const QString name =
            CopyPicture(cover, env_.pictureBase + QStringLiteral("_obal/"), owner, QStringLiteral(".jpg"));
        if (!name.isEmpty())
            *hasCover =
                KeepPicture(env_.pictureBase + QStringLiteral("_obal/") + name,
                            Write(QStringLiteral("obaly"),
                                  QStringLiteral("insert into obaly (default_film,kolekce_id,medium_id,"
                                                 "film_id, file) values "),
                                  Row().Fixed("1").Fixed("0").Fixed("0").Whole(id).Text(name)));
    }
    const QString mediumOwner = QString::number(WholeOr(film.Text("zaznam_id"), 0));
    const QString print =
        WholeOr(film.Text("jepotisk"), 0) == 1
            ? env_.oldPictureBase + QStringLiteral("_potisk/") + owner + QStringLiteral(".jpg")
            : QString();
    if (!print.isEmpty() && QFileInfo::exists(print)) {
        const QString name = CopyPicture(print, env_.pictureBase + QStringLiteral("_potisk/"), mediumOwner,
                                         QStringLiteral(".jpg"));
        if (!name.isEmpty())
            *hasPrint = KeepPicture(
                env_.pictureBase + QStringLiteral("_potisk/") + name,
                Write(QStringLiteral("potisky"),
                      QStringLiteral(
                          "insert into potisky (default_medium,default_kolekce,kolekce_id,medium_id, "
                          "file) values "),
                      Row().Fixed("1").Fixed("0").Fixed("0").Whole(mediumOwner).Text(name)));
    }
}

void Conversion::FilmExtras(const QString& id) {
    const qint64 filmId = WholeOr(id, 0);
    if (!withGallery_.contains(filmId) && !withBonus_.contains(filmId) && !withPrizes_.contains(filmId))
        return;
    const QString owner = QString::number(filmId);
    const QVariantList key{id};
    OldRows rows;
    if (withGallery_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from galerie where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            const QString fileName = SafeOldFileName(rows.Text("nazev"));
            const QString oldPath = env_.oldPictureBase + QStringLiteral("_galerie/") + fileName;
            if (fileName.isEmpty() || !QFileInfo(oldPath).isFile()) continue;
            const QString name = CopyPicture(oldPath, env_.pictureBase + QStringLiteral("_galerie/"), owner,
                                             Extension(fileName));
            if (!name.isEmpty())
                KeepPicture(env_.pictureBase + QStringLiteral("_galerie/") + name,
                            Write(QStringLiteral("galerie"),
                                  QStringLiteral("insert into galerie (film_id, file) values "),
                                  Row().Whole(id).Text(name)));
        }
    }
    if (withBonus_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from bonus where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            auto text = [&](const char* column) { return rows.Text(column); };
            const QString info = text("info");
            Values v = Row();
            v.Whole(rows, "cislo")
                .Text(rows, "nazev")
                .Whole(rows, "cz_zvuk")
                .Whole(rows, "cz_tit")
                .Text(info);
            v.Text(DataAccess::LeftWhole(info, 251)).Whole(rows, "delka").Whole(rows, "shlednuto");
            v.Whole(rows, "vhodnoceni").Whole(rows, "zanr_id").Whole(id);
            Write(
                QStringLiteral("bonus"),
                QStringLiteral("insert into bonus (cislo,nazev,cz_zvuk,cz_tit,info,info_text,delka,shlednuto,"
                               "vhodnoceni,zanr_id,film_id) values "),
                v);
        }
    }
    if (withPrizes_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from ceny where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            auto text = [&](const char* column) { return rows.Text(column); };
            if (categories_ < 0) categories_ = Count(conn_, QStringLiteral("c_kategorie"));
            bool added = false;
            const QString category = CodeListRows::FindOrAddCodeListItem(
                conn_, categories_, QStringLiteral("c_kategorie"), text("nazev"), false, false, &added);
            if (added) ++categories_;
            if (competitions_ < 0) competitions_ = Count(conn_, QStringLiteral("c_soutez"));
            const QString competition = CodeListRows::FindOrAddCodeListItem(
                conn_, competitions_, QStringLiteral("c_soutez"), text("soutez"), false, false, &added);
            if (added) ++competitions_;
            const QString info = text("info");
            Write(QStringLiteral("ceny"),
                  QStringLiteral(
                      "insert into ceny (kategorie_id,soutez_id, rok,info,info_text, film_id) values "),
                  Row()
                      .Whole(category)
                      .Whole(competition)
                      .Whole(rows, "rok")
                      .Text(info)
                      .Text(DataAccess::LeftWhole(info, 251))
                      .Whole(id));
        }
    }
}

// ---- people, contacts, links ----

void Conversion::People() {
    Progress(QStringLiteral("Převádím tabulku lide"), 55);
    if (env_.processEvents) env_.processEvents();
    OldRows rows = old_.Required(QStringLiteral("select * from lide"));
    Begin();
    int k = 0;
    for (int j = 0; rows.Next(); ++j) {
        if (j > 0 && j % 5000 == 0) Progress(QString(), 55 + k++);
        QString first, surname;
        SplitPersonName(rows.Text("jmeno"), &first, &surname);
        Queue(QStringLiteral("lide"),
              QStringLiteral("insert into lide (id,kvl_id,jmeno,prijmeni,profese) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "kvl_id")
                  .Text(Decoded(first))
                  .Text(Decoded(surname))
                  .Whole(rows, "profese"));
    }
    Commit();
}

void Conversion::Contacts() {
    Progress(QStringLiteral("Převádím tabulku zakaznik"), 70);
    OldRows rows = old_.Required(QStringLiteral("select * from zakaznik"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        Values v = Row();
        v.Whole(rows, "id").Text(rows, "jmeno").Text(rows, "prijmeni").Letter(text("prijmeni"));
        for (const char* column :
             {"carovy_kod", "ulice", "obec", "psc", "op", "telefon", "email", "icq", "info"})
            v.Text(rows, column);
        v.Whole(rows, "stat").Whole(rows, "cstat").Date(OldDate(text("datum"), env_.today)).Whole(rows, "ok");
        v.Date(OldDate(text("datum_editace"), env_.today)).Fixed("").Fixed("").Fixed("0").Fixed("0");
        Write(QStringLiteral("zakaznik"),
              QStringLiteral(
                  "insert into zakaznik (id,jmeno,prijmeni,n,carovy_kod,ulice,obec,psc,op,telefon,email,"
                  "icq,info,stat,cstat,datum,ok,datum_editace,nick,heslo,novinky,sleva) values "),
              v);
    }
    Commit();
}

void Conversion::PlainLinks(const char* table, int percent) {
    const QString name = QLatin1String(table);
    Progress(QStringLiteral("Převádím tabulku ") + name, percent);
    OldRows rows = old_.Required(QStringLiteral("select * from ") + name);
    const bool cast = name == QLatin1String("f_herci"), crew = name == QLatin1String("f_lide");
    const QString prefix = QStringLiteral("insert into ") + name +
                           (cast   ? QStringLiteral(" (id,film_id,lide_id,role,hlavni) values ")
                            : crew ? QStringLiteral(" (id,film_id,lide_id,profese) values ")
                                   : QStringLiteral(" (id,film_id,zanr_id) values "));
    Begin();
    while (rows.Next()) {
        Values v = Row();
        v.Whole(rows, "id").Whole(rows, "film_id");
        if (cast)
            v.Whole(rows, "lide_id").Text(rows, "role").Whole(rows, "hlavni");
        else if (crew)
            v.Whole(rows, "lide_id").Whole(rows, "profese");
        else
            v.Whole(rows, "zanr_id");
        Queue(name, prefix, v);
    }
    Commit();
}

void Conversion::Countries() {
    Progress(QStringLiteral("Převádím tabulku f_zeme"), 86);
    // The new catalogue keeps countries and languages in one list with ids of its own: old names are
    // matched on the loaded rows, whole names first, then parts of names, in list order.
    countries_.clear();
    channels_.clear();
    {
        bool ok = false;
        QSqlQuery q = conn_.Select(
            QStringLiteral(
                "select id,nazev,vlastni_nazev,z_nazev,t_nazev,zkratka from c_zeme order by pozice"),
            &ok);
        while (ok && q.next())
            countries_ << CodeRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        QSqlQuery c =
            conn_.Select(QStringLiteral("select id,nazev,vlastni_nazev from c_kanal order by pozice"), &ok);
        while (ok && c.next())
            channels_ << CodeRow{
                c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), {}, {}, {}};
    }
    OldRows rows = old_.Required(QStringLiteral(
        "select f.*,z.nazev as nazev,z.zkratka as zkratka from f_zeme as f,zeme as z where f.zeme_id=z.id"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev").trimmed();
        QString countryId = Lookup(countries_, name, {&CodeRow::name, &CodeRow::ownName});
        if (countryId.isEmpty()) {
            // States that no longer exist stand in the default list under names of their own.
            const QString lower = name.toLower();
            if (lower == QLatin1String("nsr"))
                countryId = QStringLiteral("260");
            else if (lower == QLatin1String("ndr"))
                countryId = QStringLiteral("259");
            else if (lower == QLatin1String("sssr"))
                countryId = QStringLiteral("263");
        }
        if (countryId.isEmpty()) continue;
        Write(QStringLiteral("f_zeme"), QStringLiteral("insert into f_zeme (id,film_id,zeme_id) values "),
              Row().Whole(rows, "id").Whole(rows, "film_id").Whole(countryId));
    }
    Commit();
}

QString Conversion::Lookup(const QList<CodeRow>& rows, const QString& name,
                           std::initializer_list<QString CodeRow::*> names, const QString& abbreviation) {
    for (const CodeRow& r : rows) {
        for (QString CodeRow::*field : names)
            if (SameText(name, r.*field)) return r.id;
        if (SameText(abbreviation, r.abbreviation)) return r.id;
    }
    for (const CodeRow& r : rows)
        for (QString CodeRow::*field : names)
            if (HoldsText(r.*field, name)) return r.id;
    return QString();
}

void Conversion::Subtitles() {
    Progress(QStringLiteral("Převádím tabulku f_tit"), 87);
    OldRows rows = old_.Required(QStringLiteral(
        "select f.*, t.nazev as nazev,t.zkratka as zkratka from f_tit as f, tit as t where f.tit_id=t.id"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev").trimmed();
        const QString abbreviation = rows.Text("zkratka").trimmed();
        const QString languageId = Lookup(countries_, name, {&CodeRow::subtitleName}, abbreviation);
        Write(QStringLiteral("f_tit"), QStringLiteral("insert into f_tit (id,film_id,tit_id) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "film_id")
                  .Whole(languageId.isEmpty() ? QStringLiteral("0") : languageId));
    }
    Commit();
}

void Conversion::Audio() {
    Progress(QStringLiteral("Převádím tabulku f_zvuk"), 88);
    OldRows rows = old_.Required(QStringLiteral("select f.*, z.nazev as nazev,z.zkratka as zkratka from "
                                                "f_zvuk as f, zvuk as z where f.zvuk_id=z.id"));
    Begin();
    while (rows.Next()) {
        const QString audio = rows.Text("nazev");
        const QString abbreviation = rows.Text("zkratka").trimmed();
        const int blank = audio.indexOf(QLatin1Char(' '));
        QString channel = blank < 0 ? QString() : audio.left(blank).trimmed();
        const QString language = (blank < 0 ? audio : audio.mid(blank + 1)).left(100).trimmed();
        if (channel == QLatin1String("2ch")) channel = QStringLiteral("2.0");

        const QString languageId = Lookup(countries_, language, {&CodeRow::audioName}, abbreviation);
        QString channelId = Lookup(channels_, channel, {&CodeRow::name, &CodeRow::ownName});
        // A channel that is missing or unknown is the first of the list.
        if (channelId.isEmpty()) channelId = channels_.isEmpty() ? QStringLiteral("0") : channels_.first().id;
        Write(QStringLiteral("f_zvuk"),
              QStringLiteral("insert into f_zvuk (id,film_id,zvuk_id,kanal_id) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "film_id")
                  .Whole(languageId.isEmpty() ? QStringLiteral("0") : languageId)
                  .Whole(channelId));
    }
    Commit();
    Activation();
}

void Conversion::Activation() {
    // Whatever a converted film uses is offered in the pickers afterwards.
    static const char* const updates[4][2] = {
        {"select zvuk_id from f_zvuk group by zvuk_id", "update c_zeme set stav_zvuk='1' where id="},
        {"select kanal_id from f_zvuk group by kanal_id", "update c_kanal set stav='1' where id="},
        {"select tit_id from f_tit group by tit_id", "update c_zeme set stav_tit='1' where id="},
        {"select zeme_id from f_zeme group by zeme_id", "update c_zeme set stav='1' where id="}};
    for (const auto& [select, update] : updates) {
        const QStringList ids = [&] {
            QStringList out;
            bool ok = false;
            QSqlQuery q = conn_.Select(QLatin1String(select), &ok);
            while (ok && q.next())
                out << QString::number(q.value(0).toLongLong());
            return out;
        }();
        for (const QString& id : ids)
            DataAccess::ExecSql(conn_, QLatin1String(update) + id);
    }
}

// ---- loans ----

void Conversion::Loans() {
    Progress(QStringLiteral("Převádím tabulku z_item"), 89);
    OldRows rows = old_.Required(QStringLiteral("select * from z_item"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        const QDate date = OldDate(text("datum_pujcky"), env_.today);
        const QTime time = OldTime(text("cas_pujcky"));
        // A loan ends where it began, as every loan the lending pages write: how long it may last is
        // counted from its start.
        Write(QStringLiteral("z_item"),
              QStringLiteral("insert into z_item (id,zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,"
                             "datum_konce,cas_konce,pujcovne) values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "zakaznik_id")
                  .Whole(rows, "zaznam_id")
                  .Date(date)
                  .Time(time)
                  .Whole(rows, "reserve")
                  .Date(date)
                  .Time(time)
                  .Decimal(rows, "pujcovne"));
    }
    Commit();
}

void Conversion::History() {
    Progress(QStringLiteral("Převádím tabulku z_historie"), 92);
    OldRows rows = old_.Required(QStringLiteral("select * from z_historie"));
    Begin();
    while (rows.Next()) {
        auto text = [&](const char* column) { return rows.Text(column); };
        Write(QStringLiteral("z_historie"),
              QStringLiteral(
                  "insert into z_historie (id,zakaznik_id,medium_id,datum, cas, v_datum,v_cas,pujcovne) "
                  "values "),
              Row()
                  .Whole(rows, "id")
                  .Whole(rows, "zakaznik_id")
                  .Whole(rows, "zaznam_id")
                  .Date(OldDate(text("datum"), env_.today))
                  .Time(OldTime(text("cas")))
                  .Date(OldDate(text("v_datum"), env_.today))
                  .Time(OldTime(text("v_cas")))
                  .Decimal(rows, "pujcovne"));
    }
    Commit();
}

// ---- collections ----

void Conversion::Collections() {
    Progress(QStringLiteral("Převádím kolekce"), 94);
    OldRows rows;
    if (!old_.Select(
            QStringLiteral("select id,zaznam_id,kolekce_id,kolekce from film where kolekce_id>0 order by "
                           "kolekce_id,id"),
            &rows))
        return;
    const char* complete = env_.collectionsComplete ? "1" : "0";
    QString previous = QStringLiteral("0"), collectionId, headingMedium;
    int number = 1, position = 1;
    while (rows.Next()) {
        const QString key = QString::number(WholeOr(rows.Text("kolekce_id"), 0));
        const QString mediumId = QString::number(WholeOr(rows.Text("zaznam_id"), 0));
        if (key != previous) {
            previous = key;
            collectionId.clear();
            headingMedium.clear();
            const QString name = rows.Text("kolekce");
            const QStringList values = Values(provider_, false)
                                           .Date(env_.today)
                                           .Date(env_.today)
                                           .Whole(number)
                                           .Text(name)
                                           .Letter(name)
                                           .Fixed(complete)
                                           .Fixed("0")
                                           .Fixed("0")
                                           .Literals();
            // Written as text on every provider: the new collection's id is read back from the connection.
            if (Write(
                    QStringLiteral("kolekce"),
                    QStringLiteral("insert into kolekce (datum,datum_editace,cislo, nazev,n,kompletni,delka,"
                                   "nakupni_cena) values (") +
                        values.join(QLatin1Char(',')) + QLatin1Char(')')))
                collectionId = QString::number(conn_.LastInsertId());
            ++number;
            position = 1;
            // The medium of the film that heads the collection (the film whose id is the collection's) comes
            // first, and keeps that place.
            OldRows heading;
            if (!collectionId.isEmpty() &&
                old_.Select(QStringLiteral("select zaznam_id from film where id=?"), &heading, {key}) &&
                heading.Next()) {
                headingMedium = QString::number(WholeOr(heading.Text("zaznam_id"), 0));
                DataAccess::ExecSql(conn_, QStringLiteral("update medium set poradi='") +
                                               QString::number(position) + QStringLiteral("',kolekce_id='") +
                                               collectionId + QStringLiteral("' where id='") + headingMedium +
                                               QLatin1Char('\''));
            }
        }
        if (collectionId.isEmpty() || mediumId == headingMedium) continue;
        ++position;
        DataAccess::ExecSql(conn_, QStringLiteral("update medium set poradi='") + QString::number(position) +
                                       QStringLiteral("',kolekce_id='") + collectionId +
                                       QStringLiteral("' where id='") + mediumId + QLatin1Char('\''));
    }
}

void Conversion::MoveIdCounters() {
    // Rows written with their old ids leave a serial counter behind them: move it past the largest id, or
    // the first row the user adds would take an id that is in use.
    if (!conn_.IsPostgreSQL()) return;
    for (const char* table : {"c_bonus",  "c_distributor", "c_edice",  "c_format", "c_norma", "c_lokace",
                              "c_medium", "c_menu",        "c_status", "c_typ",    "c_zanr",  "c_barcode",
                              "medium",   "film",          "lide",     "zakaznik", "f_herci", "f_lide",
                              "f_zanr",   "f_zeme",        "f_tit",    "f_zvuk",   "z_item",  "z_historie"})
        DataAccess::ExecSql(conn_, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1','id'), "
                                                  "coalesce((select max(id) from %1),0)+1, false)")
                                       .arg(QLatin1String(table)));
}

} // namespace Version6
