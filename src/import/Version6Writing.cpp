// Writing the converted rows: as literals in a statement on a server; on an SQLite file bound to prepared
// statements, where the rows nobody waits for go several to a statement and a refused one is counted alone.
#include "import/Version6ConversionInternal.h"

#include "platform/db/Connection.h"

#include <QStringList>
#include <sqlite3.h>

namespace Version6 {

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

} // namespace Version6
