// Running a read dump on a connection: the plan of the calls that send its statements (a run of INSERTs into
// one table joined into one, the savepoints and the restore's session modes between them), the stretches of
// rows copied beside the session, and when each table the dump changes is settled.
#include "backup/DumpRun.h"

#include "backup/ColumnKind.h"
#include "backup/CopyRows.h"
#include "backup/FillsBeside.h"
#include "backup/SqlDumpShared.h"
#include "platform/MappedFile.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <deque>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

namespace SqlDump {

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
// two runs, as the dump has it. On PostgreSQL a run mostly goes as a copy, which costs the server a round
// trip and a start of its own each: there a run takes up to ten thousand rows or four mebibytes.
QList<Sent> SendingPlan(const QList<DumpReader::Statement>& statements, bool whole, bool mysql, bool pg) {
    const qsizetype kRowsAtMost = pg ? 10000 : 1000;
    const qsizetype kBytesAtMost = qsizetype(pg ? 4 : 1) << 20;
    QList<Sent> plan;
    plan.reserve(statements.size() / 8 + 16);
    // The run behind the last savepoint, open to joining until anything else is sent.
    bool saved = false;
    auto release = [&] {
        if (saved) plan << Sent{Sent::What::Release};
        saved = false;
    };
    // PostgreSQL: the indexes a dump makes on a table just before filling it are made after its rows, as the
    // server's own dump tool does: an index built once over the rows costs a fraction of one kept up to date
    // row by row. They wait only for the fills of their table that follow them; any other statement has them
    // sent first.
    QList<qsizetype> heldIndexes;
    auto sendHeld = [&] {
        for (const qsizetype index : heldIndexes)
            plan << Sent{Sent::What::Statement, index, index};
        heldIndexes.clear();
    };
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const DumpReader::Statement& s = statements[i];
        // Inside the one transaction the dump's own begin and commit would cut it in two.
        if (s.kind == DumpReader::Statement::Kind::Unsent ||
            (whole && s.kind == DumpReader::Statement::Kind::Begins))
            continue;
        if (!heldIndexes.isEmpty() &&
            !((s.kind == DumpReader::Statement::Kind::Fill || s.kind == DumpReader::Statement::Kind::Index) &&
              s.table == statements[heldIndexes.first()].table)) {
            release();
            sendHeld();
        }
        if (pg && s.kind == DumpReader::Statement::Kind::Index) {
            heldIndexes << i;
            continue;
        }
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
    sendHeld();
    return plan;
}

// For each call of the plan, how many of the dump's statements stand before the first one not sent once it
// ran: a table's indexes may go after its rows, so a call's own statements do not tell it.
std::vector<qsizetype> TakenAfter(const QList<Sent>& plan, qsizetype count) {
    // The statements no call sends count as sent from the start.
    std::vector<char> sent(size_t(count), 1);
    for (const Sent& unit : plan)
        if (unit.what == Sent::What::Statement)
            std::fill(sent.begin() + unit.first, sent.begin() + unit.last + 1, 0);
    std::vector<qsizetype> out(size_t(plan.size()));
    qsizetype low = 0;
    for (qsizetype k = 0; k < plan.size(); ++k) {
        if (const Sent& unit = plan[k]; unit.what == Sent::What::Statement)
            std::fill(sent.begin() + unit.first, sent.begin() + unit.last + 1, 1);
        while (low < count && sent[size_t(low)])
            ++low;
        out[size_t(k)] = low;
    }
    return out;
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

// The calls of a series made a few ahead, each on a thread of its own, while the calls before them go to the
// server. On PostgreSQL turning a run of rows into a copy's lines takes longer than the server takes to store
// them: made here one after another, they would keep the server waiting for a fifth of the run; three made
// at once beside keep up with it.
class MadeAhead {
public:
    using Make = std::function<Connection::SeriesStatement(qsizetype)>;
    explicit MadeAhead(Make make) : make_(std::move(make)) {}
    ~MadeAhead() { Drop(); }
    MadeAhead(const MadeAhead&) = delete;
    MadeAhead& operator=(const MadeAhead&) = delete;

    // Call k, made ahead or here; the calls after it up to before end are begun beside.
    Connection::SeriesStatement Take(qsizetype k, qsizetype end) {
        Connection::SeriesStatement now;
        if (!made_.empty() && made_.front().first == k) {
            now = made_.front().second.get();
            made_.pop_front();
        } else {
            Drop();
            now = make_(k);
        }
        // Where no thread can be had, the calls are made here as their turn comes.
        try {
            for (qsizetype next = made_.empty() ? k + 1 : made_.back().first + 1;
                 next < end && qsizetype(made_.size()) < kAhead; ++next)
                made_.emplace_back(next, std::async(std::launch::async, make_, next));
        } catch (const std::system_error&) {
        }
        return now;
    }
    // Waits for the calls made beside, which are not sent.
    void Drop() {
        for (auto& [k, made] : made_)
            made.wait();
        made_.clear();
    }

private:
    static constexpr qsizetype kAhead = 3;
    const Make make_;
    std::deque<std::pair<qsizetype, std::future<Connection::SeriesStatement>>> made_;
};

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
    const char* script = dump.reading.script.constData();
    MappedFile::Behind looked(script + statements[plan[stretch.from].first].begin,
                              script + statements[plan[stretch.to - 1].last].end);
    for (qsizetype k = stretch.from; k < stretch.to; ++k)
        for (qsizetype i = plan[k].first; i <= plan[k].last; ++i) {
            const DumpReader::Statement& s = statements[i];
            if (s.kind != DumpReader::Statement::Kind::Fill) continue;
            looked.Passed(script + s.begin);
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
    // Up to six sessions: past four the server's sessions still take a large table faster, by a tenth.
    const int more = std::clamp(QThread::idealThreadCount(), 1, 6) - 1;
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
    const std::vector<qsizetype> takenAfter =
        taken ? TakenAfter(plan, statements.size()) : std::vector<qsizetype>{};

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
    // The script's pages the run has sent are let go as it goes: it is sent in its order, mostly (a table's
    // indexes may go after its rows).
    const char* script = dump.reading.script.constData();
    MappedFile::Behind passed(script, script + dump.reading.script.size());
    // What a call sends. It reads only the dump and the columns asked for before its part of the series, so
    // that the next calls are made on other threads while the server runs this one (MadeAhead).
    auto make = [&](qsizetype k) -> Connection::SeriesStatement {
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
    MadeAhead ahead(make);
    auto send = [&](qsizetype k, qsizetype end) {
        if (plan[k].what == Sent::What::Statement) passed.Passed(script + statements[plan[k].first].begin);
        return ahead.Take(k, end);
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
                conn, dump, plan, stretch, helpers,
                [&](qsizetype taken) {
                    tell(stretch.from + taken);
                    if (stretch.from + taken < plan.size())
                        passed.Passed(script + statements[plan[stretch.from + taken].first].begin);
                },
                &culprit, &why);
            if (sent == Beside::Failed)
                return Fail(error,
                            QStringLiteral("%1\n%2").arg(dump.Text(statements[culprit]), dump.Named(why)));
            if (sent == Beside::Sent) {
                start = stretch.to;
                if (taken) taken(takenAfter[size_t(start - 1)]);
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
            end - start, [&](qsizetype i) { return send(start + i, end); },
            [&](qsizetype done) {
                tell(start + done);
                // The restore's own calls between the dump's stand after a statement that was taken.
                if (taken && done > 0 && plan[start + done - 1].what == Sent::What::Statement)
                    taken(takenAfter[size_t(start + done - 1)]);
            },
            &failed);
        // Calls made ahead of one that failed are not sent; nothing made beside outlives its series, whose
        // columns asked for may change now.
        ahead.Drop();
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

bool RunsAsOneTransaction(const Connection& conn) {
    return conn.IsPostgreSQL();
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

} // namespace SqlDump
