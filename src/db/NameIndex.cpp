/*
 * Answers which row holds a given text from sorted maps in memory, so that repeated lookups need
 * no query each. Find reads a table's columns through Load when they are first asked about, and
 * FindPerson does the same for pairs of names. Added and AddedPerson keep what is already loaded
 * in step with new rows. Other changes to the tables go unnoticed until Forget drops everything.
 * Find, Load and FindPerson throw DbError when their reading fails.
 */
#include "db/NameIndex.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/NoCaseCollator.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace CodeListRows {

// Empty texts sort before all others and equal each other; the flag settles this before the
// collator's keys are compared.
bool NameIndex::KeyLess::operator()(const Key& a, const Key& b) const {
    if (a.empty || b.empty) return a.empty && !b.empty;
    return a.key.compare(b.key) < 0;
}

// The second keys count only when neither first key is less than the other, which gives the strict
// order a sorted map needs.
bool NameIndex::PairLess::operator()(const std::pair<Key, Key>& a, const std::pair<Key, Key>& b) const {
    const KeyLess less;
    if (less(a.first, b.first)) return true;
    if (less(b.first, a.first)) return false;
    return less(a.second, b.second);
}

// enabled_ records whether the connection is SQLite; the lookups below run without testing it.
NameIndex::NameIndex(Connection& conn)
    : conn_(conn), enabled_(conn.IsSQLite()), collator_(NoCaseCollator()) {}

NameIndex::~NameIndex() = default;

NameIndex::Key NameIndex::KeyOf(const QString& text) const {
    return Key{text.isEmpty(), collator_.sortKey(text)};
}

// The statement answers with the matching row of the lowest id; the table is read in the order of its ids,
// and a row added later has a higher id than every row there is.
void NameIndex::Put(Column& column, const QString& text, Hit hit) {
    // try_emplace leaves an existing entry alone, so of two rows with equal keys the one put first
    // remains the answer.
    column.try_emplace(KeyOf(text), hit);
}

// Reads only the columns not yet held, in one pass over the table. Order numbers start at 0 in
// each pass, so columns loaded by separate calls number the same rows alike as long as the table's
// rows stay the same.
NameIndex::Table& NameIndex::Load(const QString& table, const QStringList& columns) {
    Table& t = tables_[table];
    QStringList missing;
    for (const QString& c : columns)
        if (!t.columns.contains(c)) missing << c;
    if (missing.isEmpty()) return t;
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select id, ") + missing.join(QStringLiteral(", ")) +
                                   QStringLiteral(" from ") + table + QStringLiteral(" order by id"),
                               &ok);
    // Thrown before the missing columns are entered in the map, so a failed read does not leave
    // them looking loaded and empty.
    if (!ok) throw DataAccess::DbError(conn_.LastError());
    std::vector<Column*> filled;
    for (const QString& c : missing)
        filled.push_back(&t.columns[c]);
    qint64 order = 0;
    while (q.next()) {
        const Hit hit{order++, q.value(0).toLongLong()};
        for (int i = 0; i < int(filled.size()); ++i) {
            const QVariant v = q.value(i + 1);
            if (!v.isNull()) Put(*filled[size_t(i)], v.toString(), hit); // NULL equals nothing
        }
    }
    // Three rows read get orders 0, 1 and 2, and next becomes 3. The maximum keeps a later pass
    // from lowering a number that Added has already moved on.
    t.next = std::max(t.next, order);
    return t;
}

QString NameIndex::Find(const QString& table, const QStringList& columns, const QString& text) {
    Table& t = Load(table, columns);
    const Key key = KeyOf(text);
    const Hit* best = nullptr;
    for (const QString& c : columns) {
        const Column& column = t.columns[c];
        const auto it = column.find(key);
        // The lowest order wins across columns, not the first column listed: a match at order 5 in
        // the first column gives way to one at order 2 in the second.
        if (it != column.end() && (!best || it->second.order < best->order)) best = &it->second;
    }
    return best ? QString::number(best->id) : QStringLiteral("-1");
}

// Reads the new row back for just the columns already loaded, so the index holds the values as
// stored.
void NameIndex::Added(const QString& table, const QString& id) {
    auto t = tables_.find(table);
    if (t == tables_.end()) return; // read whole when first asked about
    const QStringList names = t->columns.keys();
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select id, ") + names.join(QStringLiteral(", ")) +
                                   QStringLiteral(" from ") + table + QStringLiteral(" where id=") + id,
                               &ok);
    if (!ok || !q.next()) {
        tables_.erase(t); // read again when next asked about
        return;
    }
    // Taking next puts the row behind those already indexed, so an older row with an equal text is
    // still the one found.
    const Hit hit{t->next++, q.value(0).toLongLong()};
    for (int i = 0; i < int(names.size()); ++i) {
        const QVariant v = q.value(i + 1);
        if (!v.isNull()) Put(t->columns[names[i]], v.toString(), hit);
    }
}

QString NameIndex::FindPerson(const QString& first, const QString& last) {
    if (!peopleLoaded_) {
        bool ok = false;
        QSqlQuery q = conn_.Select(QStringLiteral("select id, jmeno, prijmeni from lide order by id"), &ok);
        if (!ok) throw DataAccess::DbError(conn_.LastError());
        people_.clear();
        peopleNext_ = 0;
        while (q.next()) {
            const Hit hit{peopleNext_++, q.value(0).toLongLong()};
            // A person with either name NULL is never found, though an empty name can be.
            if (q.value(1).isNull() || q.value(2).isNull()) continue;
            people_.try_emplace(
                std::pair<Key, Key>(KeyOf(q.value(1).toString()), KeyOf(q.value(2).toString())), hit);
        }
        // Set only after the whole read, so a call that threw is followed by a fresh attempt.
        peopleLoaded_ = true;
    }
    const auto it = people_.find(std::pair<Key, Key>(KeyOf(first), KeyOf(last)));
    return it == people_.end() ? QStringLiteral("-1") : QString::number(it->second.id);
}

// Before the first FindPerson there is nothing to update, as its read will include this person.
// Later the names are taken as passed, and a pair already present keeps its earlier id.
void NameIndex::AddedPerson(const QString& id, const QString& first, const QString& last) {
    if (!peopleLoaded_) return;
    people_.try_emplace(std::pair<Key, Key>(KeyOf(first), KeyOf(last)), Hit{peopleNext_++, id.toLongLong()});
}

// peopleNext_ needs no reset here, since FindPerson sets it to 0 when it reads again.
void NameIndex::Forget() {
    tables_.clear();
    people_.clear();
    peopleLoaded_ = false;
}

} // namespace CodeListRows
