#pragma once
// What a DataSet keeps (DataSet::Data): its rows and their order, the filter in force, what the filters
// keep between keys (the film list's link tables, the columns made ready for the quick search on worker
// threads) and the id index. The list's own calls (DataSet.cpp) and the filter compiler read it.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataTable.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/IdleWork.h"
#include "platform/db/RowConditions.h"
#include "platform/db/SortText.h"

#include <QCollator>
#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

struct DataSet::Data {
    Connection* connection = nullptr;
    QString sql;
    QString refreshSql;
    QString filterText;
    QString sortText;
    QString lastError;
    bool open = false;
    bool filtered = false;
    bool keepRowOnFilter = false;

    Table table;
    std::vector<int> base;  // live storage rows in the order of the statement
    std::vector<int> order; // the same, sorted by the sort text
    std::vector<char> pass; // per storage row: passes the filter in force
    std::vector<int> view;  // order, narrowed by the filter
    int cur = -1;
    bool bof = true;
    bool eof = true;

    std::vector<SortText::Key> sortKeys;
    std::vector<std::pair<int, bool>> sortColumns; // column, descending
    struct LinkTable {
        Table rows;
        std::vector<int> listRow; // per link row: the storage row of its film in the list, -1 for none
        bool whole = false;       // every column read, not only those that carry the table's meaning
    };
    // What the film list knows of its link tables; all of it goes when the list's rows change.
    struct LinkTables {
        std::map<QString, LinkTable> read; // tables read whole
        // Per statement on a link table and its values: which storage rows of the list it found.
        std::map<QString, std::vector<char>> found;
        // The storage row by film id less firstId (-1 for none) while the ids are dense.
        bool idsIndexed = false;
        bool dense = false;
        qint64 firstId = 0;
        std::vector<int> rowOfId;
        const std::vector<char>& Keep(const QString& key, std::vector<char> rows) {
            if (found.size() >= 16) found.clear(); // a few conditions are typed at a time
            return found[key] = std::move(rows);
        }
        void clear() {
            read.clear();
            found.clear();
            idsIndexed = false;
            rowOfId.clear(); // its memory serves the next list: fresh memory costs more than filling it
        }
    };
    LinkTables linkTables;
    QHash<qint64, int> idToRow;
    bool idIndexValid = false;
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};

    Data() { collator.setCaseSensitivity(Qt::CaseInsensitive); }
    ~Data() { EndPrepared(); }

    // Filtering copies of the prepared fields, made on worker threads after a load.
    QStringList preparedFields;
    QHash<QString, QString> sharedTexts; // Table::sharedTexts of every load
    std::vector<const Column*> preparing;
    QFuture<void> prepared;
    void StartPreparing() {
        WaitPrepared();
        for (const QString& name : preparedFields) {
            const int f = table.FieldIndex(name);
            if (f < 0) continue;
            const Column& c = table.columns[size_t(f)];
            if (c.kindKnown && c.kind == FieldKind::Blob) continue;
            if (!c.foldedValid || !c.SpansReady()) preparing.push_back(&c);
        }
        if (preparing.empty()) return;
        prepared = QtConcurrent::map(preparing, [](const Column*& c) {
            c->BuildFolded();
            c->BuildFoldedSpans();
            // The memory of the searches, touched now rather than at the first keystroke (a column searched
            // already keeps what its last search found).
            if (c->lastContains.empty()) c->lastContainsRows.assign(RowWords(size_t(c->Rows())), 0);
            if (c->searchRows.empty()) c->searchRows.assign(RowWords(size_t(c->Rows())), 0);
        });
    }

    // After a search, once the list has been painted: what follows its text in each searched column
    // (Column::follow), for the next key. Made on two threads of their own, so that the work of a pause
    // never takes the processors the next key (and the screen) need; a new key stops it.
    std::vector<const Column*> following;
    QFuture<void> followed;
    std::atomic<bool> stopFollowing{false};
    static QThreadPool* FollowPool() {
        static QThreadPool* const pool = [] {
            auto* p = new QThreadPool(); // outlives the application, whose lists have stopped it by then
            p->setMaxThreadCount(std::min(2, std::max(1, QThread::idealThreadCount() / 4)));
            return p;
        }();
        return pool;
    }
    void FollowWhenIdle(QObject* owner) {
        if (!preparedFields.isEmpty()) IdleWork::Post(owner, [this, owner] { StartFollowing(owner); });
    }
    void StartFollowing(QObject* owner) {
        if (!open || !following.empty()) return;
        // The columns being made ready are not read beside that work: again once it is done.
        if (!preparing.empty() && !prepared.isFinished()) {
            QTimer::singleShot(20, owner, [this, owner] { StartFollowing(owner); });
            return;
        }
        WaitPrepared();
        std::vector<const Column*> searched;
        for (const QString& name : preparedFields)
            if (const int f = table.FieldIndex(name); f >= 0) searched.push_back(&table.columns[size_t(f)]);
        following = RowConditions::ColumnsToFollow(searched);
        if (following.empty()) return;
        stopFollowing = false;
        followed = QtConcurrent::map(FollowPool(), following, [this](const Column*& c) {
            RowConditions::BuildFollow(*c, stopFollowing);
        });
    }
    // The rows and their caches go (a load, a close): what follows the last text is stopped, not waited for.
    void EndPrepared() {
        StopFollowing();
        WaitPrepared();
    }
    // A key has come: what follows the last text is not needed any more.
    void StopFollowing() {
        if (following.empty()) return;
        stopFollowing = true;
        followed.cancel();
        followed.waitForFinished();
        following.clear();
    }
    // Waits for what follows the last text to be made (everything that changes the rows or their caches).
    void WaitFollowed() {
        if (following.empty()) return;
        followed.waitForFinished();
        following.clear();
    }
    // Everything that changes the rows or their caches waits for the workers first.
    void WaitPrepared() {
        WaitFollowed();
        if (preparing.empty()) return;
        prepared.waitForFinished();
        preparing.clear();
    }
    // A new filter waits only for the columns being made ready this moment: the others are made ready by the
    // filter that needs them (a quick search's on worker threads), and the rest in a new round once the event
    // loop runs again.
    void PauseForFilter(QObject* owner) {
        StopFollowing();
        if (preparing.empty()) return;
        prepared.cancel();
        prepared.waitForFinished();
        preparing.clear();
        QTimer::singleShot(0, owner, [this] {
            if (open && preparing.empty()) StartPreparing();
        });
    }

    // The rows of a link table with the list row of each one's film, read on first use (with the load or by
    // the idle reading below, or by a condition no statement answers typed before it) and kept until the
    // list's rows change; read again whole when a condition names a column left out. Null (and the reason)
    // when the table cannot be read.
    const LinkTable* ReadLinkTable(const QString& name, QString* error, bool whole = false) {
        auto it = linkTables.read.find(name);
        if (it != linkTables.read.end() && (it->second.whole || !whole)) return &it->second;
        LinkTable link;
        // The table and column names are fixed ones, never text of the expression. The table's own ids and
        // any columns a catalogue may have added are left out until a condition names them: on a long list
        // every column read costs time and memory at each load.
        const QString columns = whole ? QString() : RowConditions::LinkColumnList(name);
        link.whole = columns.isEmpty();
        if (!LoadTable(connection,
                       QStringLiteral("select ") + (link.whole ? QStringLiteral("*") : columns) +
                           QStringLiteral(" from ") + name,
                       &link.rows, error))
            return nullptr;
        const int filmField = link.rows.FieldIndex(QStringLiteral("film_id"));
        if (filmField < 0) {
            *error = QStringLiteral("Tabulka „%1“ nemá sloupec film_id").arg(name);
            return nullptr;
        }
        // Which film each link row belongs to is worked out once, not on every keystroke.
        link.listRow = ListRowsOf(link.rows.columns[size_t(filmField)]);
        return &(linkTables.read[name] = std::move(link));
    }

    // Per row of a column of film ids: the storage row of that film in the list, -1 for none.
    std::vector<int> ListRowsOf(const Column& film) {
        std::vector<int> rows(size_t(film.Rows()), -1);
        const bool numbers = film.IsNumeric(); // the ids read in place, without a copy of the column
        for (int r = 0; r < film.Rows(); ++r) {
            double id;
            if (numbers && film.state[size_t(r)] == CellState::Value) {
                id = film.num[size_t(r)];
            } else {
                film.BuildNumbers();
                id = film.numbers[size_t(r)];
            }
            if (!std::isnan(id)) rows[size_t(r)] = ListRowOfId(qint64(id));
        }
        return rows;
    }

    // The storage rows of the films that have a link row passing the condition, found by a statement on the
    // table instead of reading it whole: a key typed before the idle reading below would otherwise read and
    // match the whole table. Null when no statement answers the condition (see RowConditions::LinkWhere) or
    // the table's columns are not the numbers it compares; the table is then read whole. Each answer is kept,
    // for the next keys of the same condition, until the list's rows change.
    const std::vector<char>* FindByStatement(const FilterExpression::Node& n, const QString& name) {
        RowConditions::LinkWhere where;
        where.sqlite = connection && connection->IsSQLite();
        if (!connection || !where.Add(n, name)) return nullptr;
        // The compared columns come along, so that their kinds show: the filter compares only columns of
        // numbers with numbers. The table and column names are fixed ones, never text of the expression. A
        // catalogue keeps no statistics for SQLite's planner, which then takes a column's index even where
        // half the table passes and looks each of those rows up again; one pass over the table costs less.
        where.compared.removeDuplicates();
        const QString sql =
            QStringLiteral("select ") +
            (QStringList(QStringLiteral("film_id")) + where.compared).join(QStringLiteral(", ")) +
            QStringLiteral(" from ") + name + (where.sqlite ? QStringLiteral(" not indexed") : QString()) +
            QStringLiteral(" where ") + where.text;
        QString key = sql;
        for (const QVariant& v : where.values)
            key += QLatin1Char('\n') + v.toString();
        if (auto it = linkTables.found.find(key); it != linkTables.found.end()) return &it->second;
        Table found;
        QString ignored; // the table read whole reports it
        if (!LoadTable(connection, sql, where.values, &found, &ignored) ||
            found.columns.size() != size_t(where.compared.size()) + 1)
            return nullptr;
        for (const Column& c : found.columns)
            if (!c.kindKnown || (&c != &found.columns.front() && !c.IsNumeric())) return nullptr;
        std::vector<char> rows(size_t(table.rows), 0);
        for (int row : ListRowsOf(found.columns.front()))
            if (row >= 0) rows[size_t(row)] = 1;
        return &linkTables.Keep(key, std::move(rows));
    }

    // The storage row of the list's film with this id (the first live one), -1 for none. Film ids are nearly
    // always numbered from one up, so an array by id serves, built in a fraction of the id index's time.
    int ListRowOfId(qint64 id) {
        LinkTables& l = linkTables;
        if (!l.idsIndexed) {
            l.idsIndexed = true;
            l.dense = false;
            const int idField = table.FieldIndex(QStringLiteral("id"));
            if (idField >= 0) {
                const Column& c = table.columns[size_t(idField)];
                // The numbers of an id column are its own values, read in place; only another kind of cell
                // needs the column's numbers made.
                auto idAt = [&c](int r) -> double {
                    if (c.IsNumeric() && c.state[size_t(r)] == CellState::Value) return c.num[size_t(r)];
                    c.BuildNumbers();
                    return c.numbers[size_t(r)];
                };
                qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
                for (int r = 0; r < table.rows; ++r) {
                    const double id = idAt(r);
                    if (!table.alive[size_t(r)] || std::isnan(id)) continue;
                    low = std::min(low, qint64(id));
                    high = std::max(high, qint64(id));
                }
                if (low > high) {
                    l.dense = true; // no ids
                } else if (double(high) - double(low) < 4.0 * table.rows + 1024) {
                    l.dense = true;
                    l.firstId = low;
                    l.rowOfId.assign(size_t(high - low) + 1, -1);
                    for (int r = table.rows - 1; r >= 0; --r) { // the first row of an id wins
                        const double id = idAt(r);
                        if (table.alive[size_t(r)] && !std::isnan(id))
                            l.rowOfId[size_t(qint64(id) - low)] = r;
                    }
                }
            }
        }
        if (!l.dense) {
            BuildIdIndex();
            return idToRow.value(id, -1);
        }
        if (id < l.firstId) return -1;
        const uint64_t at = uint64_t(id) - uint64_t(l.firstId);
        return at < l.rowOfId.size() ? l.rowOfId[size_t(at)] : -1;
    }

    // A prepared field may be a field of a link table ("f_zanr.zanr_id"): the film filter's conditions on
    // it read that table. Such tables are read once the event loop is idle after a load, one table per pass
    // so that a key pressed meanwhile waits for one table at most; a filter applied before that reads them
    // itself. A newer load starts its own round; an older round stops.
    int loadRound = 0;
    bool startAtLast = false; // a load makes the last row current instead of the first
    QStringList PreparedLinkTables() const {
        QStringList tables;
        for (const QString& field : preparedFields) {
            const QString name = field.section(QLatin1Char('.'), 0, 0).toLower();
            if (field.contains(QLatin1Char('.')) && !tables.contains(name) &&
                std::any_of(std::begin(RowConditions::kLinkTables), std::end(RowConditions::kLinkTables),
                            [&](const char* link) { return name == QLatin1String(link); }))
                tables << name;
        }
        return tables;
    }
    // The link tables are read once the list has been shown, one at a time while the program is idle: the
    // list's first screen needs none of them, and a condition typed before is answered by a statement on the
    // table (see FindByStatement), which on SQLite scans it as reading it would.
    void ReadLinkTablesWhenIdle(QObject* owner, int round, const QStringList& tables) {
        if (tables.isEmpty()) return;
        IdleWork::Post(owner, [this, owner, round, tables] {
            if (!open || round != loadRound || table.FieldIndex(QStringLiteral("id")) < 0) return;
            QString ignored; // a failed read is read again, and reported, by the filter that needs it
            ReadLinkTable(tables.front(), &ignored);
            ReadLinkTablesWhenIdle(owner, round, tables.mid(1));
        });
    }

    void BuildIdIndex() {
        if (idIndexValid) return;
        idToRow.clear();
        const int idField = table.FieldIndex(QStringLiteral("id"));
        if (idField >= 0) {
            const Column& c = table.columns[size_t(idField)];
            c.BuildNumbers();
            for (int r = table.rows - 1; r >= 0; --r) // the first row of an id wins
                if (table.alive[size_t(r)] && !std::isnan(c.numbers[size_t(r)]))
                    idToRow.insert(qint64(c.numbers[size_t(r)]), r);
        }
        idIndexValid = true;
    }
};
