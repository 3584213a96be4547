/*
 * Holds a query's rows in memory by column and shows them through a chain of row lists: base has
 * the storage rows in loaded order, order is base sorted, pass marks the rows the filter accepts,
 * and view is order reduced by pass. The cursor is a position in view. A load fills the table,
 * then sorts, filters, rebuilds the view and places the cursor, as each step reads the one before.
 * A list can also be open but pending, with its rows left for Use to load. Background preparation
 * is ended or waited for before rows are replaced.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSetState.h"
#include "platform/db/DataTable.h"
#include "platform/db/FilterCompiler.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/IdleWork.h"
#include "platform/db/SortText.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// A list's statement without its closing semicolons, to be extended by a limit.
QString PlainStatement(const QString& sql) {
    QString plain = sql.trimmed();
    while (plain.endsWith(QLatin1Char(';')))
        plain.chop(1);
    return plain;
}

// A statement that limits its rows already is not limited again.
const QRegularExpression& LimitWord() {
    // Word boundaries keep a name such as credit_limit from matching, because an underscore counts
    // as a word character. A limit in a subselect does match, and the callers then skip their
    // short test query.
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return limit;
}

// Orders two storage rows by one column: nulls first, then texts that are not of the column's kind, then
// values.
int CompareCells(const Column& c, const QCollator& collator, int a, int b) {
    const CellState sa = c.state[size_t(a)], sb = c.state[size_t(b)];
    if (sa != sb) {
        auto rank = [](CellState s) { return s == CellState::Null ? 0 : s == CellState::Text ? 1 : 2; };
        // With the ranks 0, 1 and 2, a null against an odd text gives 0 - 1 = -1, so the null goes
        // first.
        return rank(sa) - rank(sb);
    }
    if (sa == CellState::Null) return 0;
    // Needs the sort keys that TextRanks makes; a row without a value has an empty key, so both
    // states must be Value before the keys are read.
    if (c.kind == FieldKind::Text && sa == CellState::Value) {
        const auto& ka = c.sortKeys[size_t(a)];
        const auto& kb = c.sortKeys[size_t(b)];
        return ka->compare(*kb);
    }
    if (sa == CellState::Text) return collator.compare(c.TextOf(a), c.TextOf(b));
    const double va = c.num[size_t(a)], vb = c.num[size_t(b)];
    return va < vb ? -1 : va > vb ? 1 : 0;
}

// For each row holding a value, the place of its text in the collated order of the column's texts; texts
// that collate as equal share a place. A sort then compares whole numbers, where comparing two keys reads two
// objects far apart in memory. Texts repeat (a first letter, a genre, a name), so the key of a text is made
// once and shared by the rows that hold it; the keys stay with the column for later sorts and comparisons.
std::vector<int> TextRanks(const Column& c, const QCollator& collator) {
    // Example: the rows b, a, b first give ranks 0, 1, 0, the first row holding each text. The
    // rows 1 and 0 in firsts then sort as a, b and get places 0 and 1, so the result is 1, 0, 1.
    const int n = c.Rows();
    // Keys from an earlier sort are used again as long as there is one slot for each row.
    const bool make = c.sortKeys.size() != size_t(n);
    if (make) {
        c.sortKeys.clear();
        c.sortKeys.resize(size_t(n));
    }
    std::vector<int> ranks(size_t(n), 0); // first the row that holds the same text first
    std::vector<int> firsts;
    QHash<QByteArrayView, int> seen; // text -> 1 + the first row that holds it
    seen.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (c.state[size_t(r)] != CellState::Value) continue;
        // A text not met before gets 0 from the hash, which is why rows are stored plus one: row 0
        // is kept as 1 and cannot be taken for a new text. The hash holds views, not copies, so
        // the column's texts must stay put until the loop ends.
        int& first = seen[QByteArrayView(c.BytesOf(r))];
        if (first == 0) {
            first = r + 1;
            firsts.push_back(r);
            if (make) c.sortKeys[size_t(r)] = collator.sortKey(c.TextOf(r));
        } else if (make) {
            c.sortKeys[size_t(r)] = c.sortKeys[size_t(first - 1)];
        }
        ranks[size_t(r)] = first - 1;
    }
    const auto compare = [&](int a, int b) { return c.sortKeys[size_t(a)]->compare(*c.sortKeys[size_t(b)]); };
    std::sort(firsts.begin(), firsts.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rankOfFirst(size_t(n), 0);
    int rank = -1;
    for (size_t i = 0; i < firsts.size(); ++i) {
        // The place rises only where the text differs from the one before: three sorted texts of
        // which the first two collate as equal get 0, 0, 1.
        if (i == 0 || compare(firsts[i - 1], firsts[i]) != 0) ++rank;
        rankOfFirst[size_t(firsts[i])] = rank;
    }
    // Rows without a value keep 0, which means nothing; ApplySort reads a rank only when both
    // cells hold values.
    for (int r = 0; r < n; ++r)
        if (c.state[size_t(r)] == CellState::Value) ranks[size_t(r)] = rankOfFirst[size_t(ranks[size_t(r)])];
    return ranks;
}

} // namespace

// --- DataSet -----------------------------------------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent), d_(std::make_unique<Data>()) {}
// Defined here, where Data is a complete type, because unique_ptr needs it whole to delete it.
DataSet::~DataSet() = default;

void DataSet::SetConnection(Connection* connection) {
    d_->connection = connection;
}
Connection* DataSet::GetConnection() const {
    return d_->connection;
}
// Only stores the statement: rows already loaded stay until the next load reads with the new text.
void DataSet::SetSql(const QString& sql) {
    d_->sql = sql;
}
const QString& DataSet::Sql() const {
    return d_->sql;
}
// The statement names the wanted row by :id and must return the list's columns in the same order,
// since RefreshRow copies them by position.
void DataSet::SetRefreshSql(const QString& sql) {
    d_->refreshSql = sql;
}
const QString& DataSet::RefreshSql() const {
    return d_->refreshSql;
}
QString DataSet::LastError() const {
    return d_->lastError;
}
// True for a pending list too, although none of its rows are loaded yet.
bool DataSet::IsOpen() const {
    return d_->open;
}
const QString& DataSet::Filter() const {
    return d_->filterText;
}
bool DataSet::Filtered() const {
    return d_->filtered;
}
// When on, a filter change looks up the current storage row in the new view; if the filter hides
// it, the cursor goes to the first row.
void DataSet::SetKeepRowOnFilter(bool keep) {
    d_->keepRowOnFilter = keep;
}
// The work starts once the events pending are handled, so that a window opening several lists in a row is
// not slowed by it and is painted first.
void DataSet::PrepareWhenIdle() {
    // Raised before the early return, so a load without prepared fields also takes a round number
    // of its own.
    ++d_->loadRound;
    if (d_->preparedFields.isEmpty()) return;
    // The workers first: the link tables are read on this thread meanwhile.
    // A round running already (begun after a filter) covers the same rows: the event loop does not wait for
    // it.
    IdleWork::Post(this, [this] {
        // Tested when the work runs, not when it is posted, because the list may have been closed
        // or a round started in between.
        if (d_->open && d_->preparing.empty()) d_->StartPreparing();
    });
    d_->ReadLinkTablesWhenIdle(this, d_->loadRound, d_->PreparedLinkTables());
}

void DataSet::SetPreparedFields(const QStringList& fields) {
    d_->WaitPrepared();
    d_->preparedFields = fields;
    // A list without rows just keeps the names: the load hands them to its table and starts the
    // work through PrepareWhenIdle.
    if (!d_->open || pending_) return;
    d_->StartPreparing();
    d_->ReadLinkTablesWhenIdle(this, ++d_->loadRound, d_->PreparedLinkTables());
}
void DataSet::SetSharedText(const QString& field, const QString& startOf) {
    // Takes effect at the next load, when the entries are copied into the new table.
    d_->sharedTexts.insert(field.toLower(), startOf);
}
const QString& DataSet::IndexFieldNames() const {
    return d_->sortText;
}

// Marks the list open without reading its rows. On failure it stays closed, since Close has
// already run.
bool DataSet::OpenWhenUsed() {
    Close();
    if (!d_->connection) {
        d_->lastError = QStringLiteral("Seznam nemá spojení s databází");
        return false;
    }
    // Checked with no rows asked for, so that a list that cannot load still fails its window's opening.
    const QString check = PlainStatement(d_->sql);
    // A statement with a limit of its own is not tried here, so an error in it shows only when the
    // rows are loaded.
    if (!check.contains(LimitWord())) {
        bool ok = false;
        d_->connection->Select(check + QStringLiteral(" limit 0"), &ok);
        if (!ok) {
            d_->lastError = d_->connection->LastError();
            return false;
        }
    }
    d_->lastError.clear();
    d_->open = true;
    pending_ = true;
    pendingLast_ = false;
    return true;
}

bool DataSet::HasAnyRow() const {
    // An active filter is evaluated in memory, so one row from the database would not tell whether
    // any row passes it; such a list has to be counted. A failed test query also falls through to
    // the count.
    if (pending_ && !(d_->filtered && !d_->filterText.trimmed().isEmpty())) {
        const QString check = PlainStatement(d_->sql);
        if (!check.contains(LimitWord())) {
            bool ok = false;
            QSqlQuery q = d_->connection->Select(check + QStringLiteral(" limit 1"), &ok);
            if (ok) return q.next();
        }
    }
    return RecordCount() > 0;
}

bool DataSet::Use() {
    if (!pending_) return d_->open;
    // Both flags are reset before loading: calls made during Open no longer find the list pending,
    // and a failed Open, which ends in Close, sends no ViewReset because the list does not count
    // as open.
    pending_ = false;
    d_->open = false;
    // Carries a Last call made while the list was pending into TakeLoaded, which then puts the
    // cursor on the last row.
    d_->startAtLast = pendingLast_;
    const bool ok = Open();
    d_->startAtLast = false;
    if (ok)
        pendingLast_ = false;
    else
        LoadAtNextUse();
    return ok;
}

// Does nothing to a list whose rows are loaded. A closed one becomes open and pending with no test
// of its statement, unlike in OpenWhenUsed.
void DataSet::LoadAtNextUse() {
    if (d_->open && !pending_) return;
    d_->open = true;
    pending_ = true;
}

bool DataSet::Open() {
    pending_ = false;
    // Must come before the table is dropped, because the workers still write caches in its
    // columns.
    d_->EndPrepared();
    // The rows loaded before go first: their memory serves the new ones (a failed load closes the list
    // anyway).
    d_->table = Table();
    d_->linkTables.clear();
    Table loaded;
    loaded.searched = d_->preparedFields;
    loaded.sharedTexts = d_->sharedTexts;
    QString error;
    // A failed load closes the list here, whereas Refresh keeps the old rows.
    if (!LoadTable(d_->connection, d_->sql, &loaded, &error)) {
        Close();
        d_->lastError = error;
        return false;
    }
    d_->table = std::move(loaded);
    TakeLoaded();
    return true;
}

bool DataSet::OpenCopyOf(const DataSet& from, const QStringList& fields) {
    from.Ready();
    // Still pending after Ready means that the load was tried and failed.
    if (from.pending_) {
        // Its read failed just now: the same statement is not sent again for the copy.
        Close();
        d_->sql = from.d_->sql;
        d_->lastError = from.d_->lastError;
        return false;
    }
    pending_ = false;
    // With no rows to copy from a closed list, its statement is run through this list's own
    // connection.
    if (!from.d_->open) {
        d_->sql = from.d_->sql;
        return Open();
    }
    d_->EndPrepared();
    d_->table = Table();
    d_->linkTables.clear();
    // The other list's workers only write its filtering caches, which the copy does not read. Copying a long
    // list costs mostly fresh memory, so a caller that reads few of its fields names them.
    std::vector<int> columns;
    // An empty list of names takes every column. Names match in any case, and a name the source
    // does not have is passed over.
    for (int f = 0; f < int(from.d_->table.columns.size()); ++f)
        if (fields.isEmpty() || fields.contains(from.d_->table.columns[size_t(f)].name, Qt::CaseInsensitive))
            columns.push_back(f);
    // The source's base is handed over, not its view, so its filter and sort do not limit the
    // copy, while rows it has dropped stay out. TakeLoaded then applies this list's own sort and
    // filter.
    CopyTableRows(from.d_->table, from.d_->base, columns, &d_->table);
    d_->sql = from.d_->sql;
    TakeLoaded();
    return true;
}

void DataSet::TakeLoaded() {
    // Cleared before the sort and filter, so that an error from either can still be read although
    // the load itself succeeds.
    d_->lastError.clear();
    d_->open = true;
    d_->linkTables.clear();
    d_->idIndexValid = false;
    d_->base.resize(size_t(d_->table.rows));
    // Right after a load the storage rows run 0, 1, 2 and so on, in the order the table holds
    // them.
    for (int r = 0; r < d_->table.rows; ++r)
        d_->base[size_t(r)] = r;
    if (!ApplySort(d_->sortText)) d_->sortText.clear();
    ApplyFilter();
    RebuildView(-1);
    // On the last row only the end flag is set, on the first only the begin flag; an empty view
    // gets position -1 and both flags.
    if (d_->startAtLast && !d_->view.empty())
        ScrollTo(int(d_->view.size()) - 1, false, true);
    else
        ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    PrepareWhenIdle();
    // Signals go out last, because a handler may read rows or move the cursor at once.
    emit Loaded();
    emit ViewReset();
    emit AfterScroll();
}

// Drops the rows and everything derived from them but keeps the statement, sort text and filter,
// so a later Open shows the list in the same way. ViewReset is sent only if the list was open.
void DataSet::Close() {
    pending_ = false;
    d_->EndPrepared();
    const bool wasOpen = d_->open;
    d_->open = false;
    d_->table = Table();
    d_->base.clear();
    d_->order.clear();
    d_->pass.clear();
    d_->view.clear();
    d_->linkTables.clear();
    d_->idToRow.clear();
    d_->idIndexValid = false;
    d_->cur = -1;
    d_->bof = d_->eof = true;
    if (wasOpen) emit ViewReset();
}

bool DataSet::Refresh() {
    if (pending_) return true; // its first use reads the rows as they are then
    if (!d_->open) return Open();
    // The workers must stop before the caches they write are released below.
    d_->EndPrepared();
    qint64 currentId = 0;
    bool hadId = false;
    const int idField = FieldIndex(QStringLiteral("id"));
    // The current row is remembered by its id, because storage numbers change with a load: id 42
    // may move from row 7 to row 9. The separate flag is needed since 0 can be a real id.
    if (idField >= 0 && d_->cur >= 0 && !RowIsNull(d_->cur, idField)) {
        currentId = RowValue(d_->cur, idField).toLongLong();
        hadId = true;
    }
    // The old rows stay until the new ones are read (a failed read keeps them), but not their search and
    // sort copies: those would sit beside the new rows through the whole read, and are made again on demand.
    for (const Column& c : d_->table.columns)
        c.ReleaseCaches();
    d_->linkTables.clear();
    d_->idToRow.clear();
    d_->idIndexValid = false;
    Table loaded;
    loaded.searched = d_->preparedFields;
    loaded.sharedTexts = d_->sharedTexts;
    QString error;
    // On failure the table, view and cursor are as before, so the list stays usable.
    if (!LoadTable(d_->connection, d_->sql, &loaded, &error)) {
        d_->lastError = error;
        return false;
    }
    d_->lastError.clear();
    const int oldPos = d_->cur;
    d_->table = std::move(loaded);
    d_->linkTables.clear();
    d_->idIndexValid = false;
    d_->base.resize(size_t(d_->table.rows));
    for (int r = 0; r < d_->table.rows; ++r)
        d_->base[size_t(r)] = r;
    if (!ApplySort(d_->sortText)) d_->sortText.clear();
    ApplyFilter();
    int keep = -1;
    if (hadId) {
        d_->BuildIdIndex();
        keep = d_->idToRow.value(currentId, -1);
    }
    RebuildView(keep);
    // If the row is gone or hidden, the cursor stays near its old position: position 9 in a view
    // now five rows long becomes 4, and -1 becomes 0.
    if (d_->cur < 0 && !d_->view.empty()) d_->cur = std::clamp(oldPos, 0, int(d_->view.size()) - 1);
    ScrollTo(d_->cur, d_->view.empty(), d_->view.empty());
    PrepareWhenIdle();
    emit Loaded();
    emit ViewReset();
    emit AfterScroll();
    return true;
}

bool DataSet::RefreshRecord() {
    if (pending_) return true;
    const int s = CurrentStorageRow();
    const int idField = FieldIndex(QStringLiteral("id"));
    if (s < 0 || idField < 0) {
        d_->lastError = QStringLiteral("Seznam nemá aktuální řádek s polem id");
        return false;
    }
    return RefreshRow(d_->table.columns[size_t(idField)].Value(s).toLongLong());
}

// Reads one row again by its id and brings the list in line with one of three outcomes: the row is
// gone and leaves the list, it is known and is overwritten in place, or it is new and is inserted
// at the cursor.
bool DataSet::RefreshRow(qint64 id) {
    if (pending_) return true;
    d_->WaitPrepared();
    if (!d_->open || d_->refreshSql.isEmpty()) {
        d_->lastError = QStringLiteral("Seznam nemá příkaz pro opětovné načtení řádku");
        return false;
    }
    // The word boundary leaves longer names such as :identity alone. For id 42, "where id = :id"
    // becomes "where id = 42".
    static const QRegularExpression idParam(QStringLiteral(":id\\b"));
    QString sql = d_->refreshSql;
    sql.replace(idParam, QString::number(id)); // a number, never text from outside
    Table fresh;
    QString error;
    if (!LoadTable(d_->connection, sql, &fresh, &error)) {
        d_->lastError = error;
        return false;
    }
    // Cells are copied by column position below, so the counts have to agree.
    if (fresh.columns.size() != d_->table.columns.size()) {
        d_->lastError = QStringLiteral("Příkaz pro opětovné načtení řádku vrací jiné sloupce než seznam");
        return false;
    }
    d_->lastError.clear();
    // Sent before the table is touched, so a handler called directly still reads the old values.
    // It is sent for a vanished row as well.
    emit RowRefreshed(id);
    d_->BuildIdIndex();
    const int existing = d_->idToRow.value(id, -1);
    const int viewRow =
        existing < 0 ? -1 : int(std::find(d_->view.begin(), d_->view.end(), existing) - d_->view.begin());
    // A known row that the filter hides is not found, which makes viewRow equal to the view's size
    // and visible false.
    const bool visible = existing >= 0 && viewRow < int(d_->view.size());
    // The row's links may have changed with it: the tables are read again while the program is idle, so
    // that the next condition on them finds them ready.
    d_->linkTables.clear();
    d_->ReadLinkTablesWhenIdle(this, ++d_->loadRound, d_->PreparedLinkTables());

    if (fresh.rows == 0) {
        if (existing < 0) return true;
        // The database no longer has the row: it leaves the list.
        d_->table.alive[size_t(existing)] = false;
        d_->idIndexValid = false;
        auto erase = [existing](std::vector<int>& v) {
            v.erase(std::remove(v.begin(), v.end(), existing), v.end());
        };
        erase(d_->base);
        erase(d_->order);
        erase(d_->view);
        const bool wasCurrent = visible && viewRow == d_->cur;
        // Keeps the cursor on the same row: if position 2 is removed while 5 is current, that row
        // is now at 4.
        if (visible && viewRow < d_->cur) --d_->cur;
        // If the removed row was current and last, the cursor moves to the new last row, or to -1
        // in an empty view.
        if (d_->cur >= int(d_->view.size())) d_->cur = int(d_->view.size()) - 1;
        if (d_->view.empty()) d_->bof = d_->eof = true;
        emit ViewReset();
        if (wasCurrent) emit AfterScroll();
        return true;
    }

    int r = existing;
    if (r < 0) r = d_->table.AddRow();
    for (size_t i = 0; i < fresh.columns.size(); ++i) {
        d_->table.columns[i].SetVariant(r, fresh.columns[i].Value(0));
        // Search and sort copies of the cell must follow its new value, or later filters and sorts
        // would go by the old one.
        d_->table.columns[i].RefreshCaches(r, d_->collator);
    }
    // The row keeps its place even if its new values would sort elsewhere or fail the filter; the
    // next sort or filter settles that.
    if (existing >= 0) {
        if (visible) emit RowChanged(viewRow);
        return true;
    }
    // A row the list had not loaded: it is added where the list stands and becomes current.
    d_->idIndexValid = false;
    if (!d_->pass.empty()) d_->pass.push_back(1); // shown until the list is filtered again
    // Taken before the lists change, because the cursor is a position in view and an insertion
    // would shift it.
    const int at = CurrentStorageRow();
    // Each list gets the new row just before the current one, or at its end if there is none. With
    // view 4, 2, 7 and row 2 current, new row 9 gives 4, 9, 2, 7 and the cursor becomes 1.
    auto insertBefore = [r, at](std::vector<int>& v) {
        auto pos = at < 0 ? v.end() : std::find(v.begin(), v.end(), at);
        v.insert(pos, r);
    };
    insertBefore(d_->base);
    insertBefore(d_->order);
    insertBefore(d_->view);
    d_->cur = int(std::find(d_->view.begin(), d_->view.end(), r) - d_->view.begin());
    d_->bof = d_->eof = false;
    emit ViewReset();
    emit AfterScroll();
    return true;
}

int DataSet::RecordCount() const {
    Ready();
    return int(d_->view.size());
}
// Counts from 0; -1 means there is no current row.
int DataSet::RecNo() const {
    Ready();
    return d_->cur;
}
bool DataSet::Bof() const {
    Ready();
    return d_->bof;
}
bool DataSet::Eof() const {
    Ready();
    return d_->eof;
}

// Sets the cursor and flags without a check or a signal; callers pass a valid position or -1 and
// emit AfterScroll once their own state is complete.
void DataSet::ScrollTo(int row, bool bof, bool eof) {
    d_->cur = row;
    d_->bof = bof;
    d_->eof = eof;
}

void DataSet::First() {
    // Moving to an end does not load a pending list: only the wanted end is noted, and the load
    // starts there.
    if (pending_) {
        pendingLast_ = false;
        return;
    }
    const bool empty = d_->view.empty();
    ScrollTo(empty ? -1 : 0, true, empty);
    emit AfterScroll();
}

void DataSet::Last() {
    if (pending_) {
        pendingLast_ = true;
        return;
    }
    const bool empty = d_->view.empty();
    ScrollTo(int(d_->view.size()) - 1, empty, true);
    emit AfterScroll();
}

bool DataSet::Next() {
    Ready();
    // On the last row the cursor stays and only the end flag is raised, without a signal. In three
    // rows, two calls go from 0 to 2 and the third returns false with Eof set, which ends a loop
    // that tests Eof.
    if (d_->cur < 0 || d_->cur + 1 >= int(d_->view.size())) {
        d_->eof = true;
        return false;
    }
    ScrollTo(d_->cur + 1, false, false);
    emit AfterScroll();
    return true;
}

bool DataSet::Prior() {
    Ready();
    // The mirror of Next: on the first row the cursor stays and the begin flag is raised.
    if (d_->cur <= 0) {
        d_->bof = true;
        return false;
    }
    ScrollTo(d_->cur - 1, false, false);
    emit AfterScroll();
    return true;
}

bool DataSet::MoveTo(int row) {
    Ready();
    if (row < 0 || row >= int(d_->view.size())) return false;
    // Moving to the row that is already current succeeds without a signal and leaves the flags
    // alone.
    if (row == d_->cur) return true;
    ScrollTo(row, false, false);
    emit AfterScroll();
    return true;
}

int DataSet::FieldCount() const {
    Ready();
    return int(d_->table.columns.size());
}
// The index is used as it is, so it must lie between 0 and FieldCount() - 1.
QString DataSet::FieldName(int field) const {
    Ready();
    return d_->table.columns[size_t(field)].name;
}
FieldKind DataSet::Kind(int field) const {
    Ready();
    return d_->table.columns[size_t(field)].kind;
}
int DataSet::FieldIndex(const QString& name) const {
    Ready();
    return d_->table.FieldIndex(name);
}

// Turns a position in view into a row number of the table: with view 4, 2, 7, position 1 gives 2.
// Anything outside the view, such as a cursor of -1, gives -1.
int DataSet::StorageRow(int row) const {
    if (row < 0 || row >= int(d_->view.size())) return -1;
    return d_->view[size_t(row)];
}

int DataSet::CurrentStorageRow() const {
    return StorageRow(d_->cur);
}

int DataSet::FieldOrWarn(const QString& name) const {
    const int i = FieldIndex(name);
    // A closed list has no columns, so a missing field is reported only while the list is open.
    if (i < 0 && d_->open) qWarning("DataSet: the list has no field %s", qPrintable(name));
    return i;
}

QVariant DataSet::ValueAt(int field) const {
    Ready();
    const int s = CurrentStorageRow();
    if (s < 0 || field < 0 || field >= FieldCount()) return {};
    return d_->table.columns[size_t(field)].Value(s);
}

QVariant DataSet::Value(const QString& name) const {
    return ValueAt(FieldOrWarn(name));
}

QString DataSet::Text(const QString& name) const {
    // The field is looked up first because that passes through Ready; the cursor is read only
    // after it.
    const int f = FieldOrWarn(name);
    const int s = CurrentStorageRow();
    if (s < 0 || f < 0) return QString();
    return d_->table.columns[size_t(f)].DisplayText(s);
}

qint64 DataSet::Int(const QString& name) const {
    return IntValue(Value(name));
}

qint64 DataSet::IntValue(const QVariant& v) {
    const int type = v.metaType().id();
    // Only texts and doubles can carry a fraction or go beyond the range, so other types convert
    // directly. The text " 12.9 " is trimmed, read as 12.9 and cut to 12; a text that is no number
    // gives 0.
    if (type != QMetaType::QString && type != QMetaType::Double) return v.toLongLong();
    const double d = type == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
    // Out of range (1e300 in an integer column) the nearest whole number is taken, never an overflow.
    if (std::isnan(d)) return 0;
    // The bound is 2 to the power 63, one more than the largest qint64, which a double cannot hold
    // exactly; hence >= here. The lower bound is itself a valid qint64, so only values below it
    // are replaced.
    if (d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return type == QMetaType::QString ? qint64(d) : v.toLongLong();
}

double DataSet::Real(const QString& name) const {
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QDate DataSet::Date(const QString& name) const {
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    // Other values are read as date text, which yields a Julian day; if that fails, the result is
    // an invalid QDate.
    if (auto d = ParseDateText(v.toString())) return QDate::fromJulianDay(*d);
    return QDate();
}

QByteArray DataSet::Blob(const QString& name) const {
    const QVariant v = Value(name);
    // A text comes back as its UTF-8 bytes.
    if (v.metaType().id() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

bool DataSet::IsNull(const QString& name) const {
    const int f = FieldOrWarn(name);
    const int s = CurrentStorageRow();
    // No current row and an unknown field both count as null, so true does not prove that the cell
    // exists.
    if (s < 0 || f < 0) return true;
    return d_->table.columns[size_t(f)].state[size_t(s)] == CellState::Null;
}

// Takes a position in view, not a storage row, and leaves the cursor where it is; a position or
// field out of range gives an invalid QVariant.
QVariant DataSet::RowValue(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return {};
    return d_->table.columns[size_t(field)].Value(s);
}

QString DataSet::RowText(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return QString();
    return d_->table.columns[size_t(field)].DisplayText(s);
}

bool DataSet::RowIsNull(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return true;
    return d_->table.columns[size_t(field)].state[size_t(s)] == CellState::Null;
}

// --- Filtering and sorting ---------------------------------------------------------------------------------

bool DataSet::ApplyFilter() {
    // An empty pass stands for no filter, and RebuildView then takes every row of order. The
    // caller must rebuild the view afterwards, since this leaves it untouched.
    d_->pass.clear();
    if (!d_->filtered) return true;
    const auto parsed = FilterExpression::Parse(d_->filterText);
    QString error = parsed.error;
    std::unique_ptr<RowConditions::Pred> pred;
    if (parsed.Ok() && parsed.root) pred = CompileFilter(*d_, *parsed.root, &error);
    // A filter that cannot be compiled is switched off and its error kept, so the list shows all
    // its rows. It stays off until SetFiltered turns it on again.
    if (!error.isEmpty()) {
        d_->lastError = QStringLiteral("Chyba filtru: ") + error;
        d_->filtered = false;
        return false;
    }
    // Indexed by storage row, so it covers the whole table, but only rows in base are evaluated.
    // If there is no condition to test, each row passes.
    d_->pass.assign(size_t(d_->table.rows), 1);
    if (pred)
        for (int r : d_->base)
            d_->pass[size_t(r)] = pred->Eval(r) ? 1 : 0;
    d_->FollowWhenIdle(this);
    return true;
}

void DataSet::RebuildView(int keepStorageRow) {
    d_->view.clear();
    if (d_->pass.empty()) {
        d_->view = d_->order;
    } else {
        d_->view.reserve(d_->order.size());
        for (int r : d_->order)
            if (d_->pass[size_t(r)]) d_->view.push_back(r);
    }
    // Stays at -1 when no row is to be kept or the filter hides it; choosing another row and
    // setting the flags is left to the caller.
    d_->cur = -1;
    if (keepStorageRow >= 0) {
        auto it = std::find(d_->view.begin(), d_->view.end(), keepStorageRow);
        if (it != d_->view.end()) d_->cur = int(it - d_->view.begin());
    }
}

bool DataSet::ApplySort(const QString& sortText) {
    std::vector<SortText::Key> keys;
    QString error;
    if (!SortText::Parse(sortText, &keys, &error)) {
        d_->lastError = error;
        return false;
    }
    std::vector<std::pair<int, bool>> columns;
    for (const auto& k : keys) {
        const int f = FieldIndex(k.field);
        // Every key is checked before the stored keys and the order change, so a bad one leaves
        // them as they were. A blob column is refused only if its kind is known.
        if (f < 0 || (d_->table.columns[size_t(f)].kind == FieldKind::Blob &&
                      d_->table.columns[size_t(f)].kindKnown)) {
            d_->lastError = QStringLiteral("Podle pole „%1“ nelze řadit").arg(k.field);
            return false;
        }
        columns.emplace_back(f, k.descending);
    }
    d_->sortKeys = keys;
    d_->sortColumns = columns;
    // Sorting starts from the loaded order and not from the last sort, so rows equal in all keys
    // stay as they were loaded.
    d_->order = d_->base;
    if (columns.empty()) return true;
    // A text column is compared by the ranks of its texts, other columns cell by cell.
    struct By {
        const Column* column;
        bool descending;
        std::vector<int> ranks; // empty unless a text column
    };
    std::vector<By> by;
    for (const auto& [f, desc] : columns) {
        const Column& c = d_->table.columns[size_t(f)];
        by.push_back(
            By{&c, desc, c.kind == FieldKind::Text ? TextRanks(c, d_->collator) : std::vector<int>()});
    }
    const QCollator& collator = d_->collator;
    const auto before = [&](int a, int b) {
        for (const By& k : by) {
            const Column& c = *k.column;
            int order;
            // Ranks exist for values only; if either cell is a null or an odd text, CompareCells
            // decides.
            if (!k.ranks.empty() && c.state[size_t(a)] == CellState::Value &&
                c.state[size_t(b)] == CellState::Value) {
                const int ra = k.ranks[size_t(a)], rb = k.ranks[size_t(b)];
                order = ra < rb ? -1 : ra > rb ? 1 : 0;
            } else {
                order = CompareCells(c, collator, a, b);
            }
            // The first key that differs decides. Descending turns the whole order round, so nulls
            // come first when ascending and last when descending.
            if (order != 0) return k.descending ? order > 0 : order < 0;
        }
        // Equal rows must give false both ways, as the standard sorts require of their comparison.
        return false;
    };
    // Rows often come in the order asked for already (by id from the statement): one pass tells.
    if (!std::is_sorted(d_->order.begin(), d_->order.end(), before))
        std::stable_sort(d_->order.begin(), d_->order.end(), before);
    return true;
}

bool DataSet::SetFilter(const QString& text) {
    Ready();
    d_->PauseForFilter(this);
    d_->filterText = text;
    // The text is kept even when it is not applied now, and SetFiltered or the next load uses it.
    if (!d_->open || !d_->filtered) return true;
    // Held as a storage row, because a position in view loses its meaning once the view is
    // rebuilt.
    const int keep = d_->keepRowOnFilter ? CurrentStorageRow() : -1;
    const bool ok = ApplyFilter();
    RebuildView(keep);
    if (d_->cur < 0) ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    emit ViewReset();
    emit AfterScroll();
    return ok;
}

bool DataSet::SetFiltered(bool on) {
    Ready();
    d_->WaitPrepared();
    if (on == d_->filtered) return true;
    d_->filtered = on;
    if (!d_->open) return true;
    const int keep = d_->keepRowOnFilter ? CurrentStorageRow() : -1;
    const bool ok = ApplyFilter();
    RebuildView(keep);
    if (d_->cur < 0) ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    emit ViewReset();
    emit AfterScroll();
    return ok;
}

bool DataSet::SetIndexFieldNames(const QString& sortText) {
    d_->WaitPrepared();
    if (!d_->open || pending_) {
        // Checked against the fields when the list opens.
        std::vector<SortText::Key> keys;
        // Without rows only the form of the text can be checked; a text that does not parse leaves
        // the stored sort unchanged.
        if (!SortText::Parse(sortText, &keys, &d_->lastError)) return false;
        d_->sortText = sortText;
        return true;
    }
    const int keep = CurrentStorageRow();
    const std::vector<int> previous = d_->order;
    if (!ApplySort(sortText)) {
        d_->order = previous;
        return false;
    }
    d_->sortText = sortText;
    RebuildView(keep);
    if (d_->cur < 0 && !d_->view.empty()) d_->cur = 0;
    // AfterScroll is not sent: a sort hides no rows, so the current row stays current and only its
    // position changes.
    emit ViewReset();
    return true;
}

// Walks the view from the top, so rows hidden by the filter are not found and the first match in
// sort order wins. Without a match the cursor stays and no signal is sent.
bool DataSet::Locate(const QString& field, const QVariant& value, LocateOptions options) {
    Ready();
    const int f = FieldIndex(field);
    if (f < 0 || !d_->open) return false;
    const Column& c = d_->table.columns[size_t(f)];
    const bool partial = options.testFlag(LocatePartialKey);
    const bool noCase = options.testFlag(LocateCaseInsensitive);
    const bool wantNull = !value.isValid() || value.isNull();
    // The value in the column's own terms, where it has one.
    std::optional<double> number;
    // Comparing as numbers makes different spellings meet: the text "5.0" finds a cell holding 5.
    // Dates compare as Julian days and date-times as milliseconds since the epoch. A search by the
    // start of a text has to use texts, so no number is made for it.
    if (!wantNull && c.UsesNum() && !partial) {
        const int type = value.metaType().id();
        if (type == QMetaType::QDate && c.kind == FieldKind::Date)
            number = double(value.toDate().toJulianDay());
        else if (type == QMetaType::QDateTime && c.kind == FieldKind::DateTime)
            number = double(value.toDateTime().toMSecsSinceEpoch());
        else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            const QString s = value.toString();
            if (c.IsNumeric()) {
                bool ok = false;
                const double v = QStringView(s).trimmed().toDouble(&ok);
                if (ok) number = v;
            } else if (c.kind == FieldKind::Date) {
                if (auto v = ParseDateText(s)) number = double(*v);
            } else if (c.kind == FieldKind::DateTime) {
                if (auto v = ParseDateTimeText(s)) number = double(*v);
            } else if (auto v = ParseTimeText(s)) {
                number = double(*v);
            }
        } else if (c.IsNumeric()) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (ok) number = v;
        }
    }
    // Used where the value has no number in the column's terms or the cell holds an odd text.
    const QString target = wantNull ? QString() : value.toString();
    const Qt::CaseSensitivity cs = noCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < int(d_->view.size()); ++row) {
        const int r = d_->view[size_t(row)];
        const CellState s = c.state[size_t(r)];
        bool match;
        // Nulls are settled first, so a null cell matches only a search for null, never an empty
        // text.
        if (wantNull)
            match = s == CellState::Null;
        else if (s == CellState::Null)
            match = false;
        else if (number && s == CellState::Value)
            match = c.num[size_t(r)] == *number;
        else if (c.kind == FieldKind::Blob && s == CellState::Value)
            match = partial ? c.blobs[size_t(r)].startsWith(value.toByteArray())
                            : c.blobs[size_t(r)] == value.toByteArray();
        else {
            // Text columns and odd texts are compared by what is stored, other values by the text
            // shown for them. Ignoring case matters only in this branch.
            const QString own =
                (c.kind == FieldKind::Text || s == CellState::Text) ? c.TextOf(r) : c.DisplayText(r);
            match = partial ? own.startsWith(target, cs) : own.compare(target, cs) == 0;
        }
        if (match) {
            ScrollTo(row, false, false);
            emit AfterScroll();
            return true;
        }
    }
    return false;
}
