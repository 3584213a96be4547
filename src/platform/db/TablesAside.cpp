#include "platform/db/TablesAside.h"

#include "platform/db/Connection.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace TablesAside {

namespace {

// A table's shadow and the name it goes aside under are named after it. The mark is a table of its own,
// renamed (whole, in the swap) once the change is accepted.
const QString kShadow = QStringLiteral("_z_obnovy_");
const QString kAside = QStringLiteral("_pred_obnovou_");
const QString kRunning = QStringLiteral("_obnova_probiha");
const QString kAccepted = QStringLiteral("_obnova_prijata");

QStringList& CatalogueTables() {
    static QStringList tables;
    return tables;
}

QString Quoted(const QString& name) {
    return QLatin1Char('`') + name + QLatin1Char('`');
}

QString QuotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << Quoted(name);
    return quoted.join(QStringLiteral(", "));
}

// The program's own statement, as a message quotes it: its start, so that the server's words after it stay
// within what a log keeps.
QString Short(const QString& statement) {
    constexpr qsizetype kShown = 80;
    return statement.size() > kShown ? statement.left(kShown) + QStringLiteral("…") : statement;
}

bool Fail(Connection& conn, QString* error, const QString& statement) {
    if (error) *error = QStringLiteral("%1\n%2").arg(Short(statement), conn.LastError());
    return false;
}

[[nodiscard]] bool Run(Connection& conn, const QString& statement, QString* error) {
    return conn.Exec(statement) || Fail(conn, error, statement);
}

// The columns of a mark as the program writes it, in their order: this version's, and the earlier version's
// one column. A table of a mark's name with other columns is a user's own and is left alone.
const QString kMarkShape = QStringLiteral("vlastnik,tabulka,nahrada,stranou,byla");
const QString kEarlierMarkShape = QStringLiteral("tabulka");

// The tables of the catalogue's database, as the server names them. A table of a mark's name counts only in
// the shape the program writes (*foreign gets those in another shape).
bool TablesOf(Connection& conn, QSet<QString>* tables, QString* error, QStringList* foreign = nullptr) {
    const QString sql =
        QStringLiteral("select table_name from information_schema.tables where table_schema = database()");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return Fail(conn, error, sql);
    tables->clear();
    while (q.next())
        tables->insert(q.value(0).toString());
    q = QSqlQuery();
    if (foreign) foreign->clear();
    for (const QString& mark : {kRunning, kAccepted}) {
        if (!tables->contains(mark)) continue;
        const QString columns = QStringLiteral("select * from %1 limit 0").arg(Quoted(mark));
        q = conn.Select(columns, &ok);
        if (!ok) return Fail(conn, error, columns);
        const QSqlRecord record = q.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        q = QSqlQuery();
        const QString shape = names.join(QLatin1Char(','));
        if (shape == kMarkShape || shape == kEarlierMarkShape) continue;
        tables->remove(mark);
        if (foreign) *foreign << mark;
    }
    return true;
}

// The counter a table numbers its next row with, so that a table made anew goes on where it went on.
bool CopyCounter(Connection& conn, const QString& from, const QString& to, QString* error) {
    const QString sql = QStringLiteral("select auto_increment from information_schema.tables where "
                                       "table_schema = database() and table_name = ?");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {from}, &ok);
    if (!ok) return Fail(conn, error, sql);
    if (!q.next() || q.value(0).isNull()) return true;
    const qlonglong next = q.value(0).toLongLong();
    q = QSqlQuery();
    return Run(conn, QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(Quoted(to)).arg(next), error);
}

// A table the mark lists: its shadow, the name it goes aside under, and whether it was there before.
struct Listed {
    QString table;
    QString shadow;
    QString aside;
    bool existed = false;
};

// What a mark lists. A mark of the program's earlier version has one column, the tables its change made that
// were not there (*earlier): that version renamed the tables it replaced aside under kAside.
bool ListOf(Connection& conn, const QString& mark, QList<Listed>* listed, bool* earlier, QString* error) {
    const QString sql = QStringLiteral("select * from %1").arg(Quoted(mark));
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return Fail(conn, error, sql);
    const QSqlRecord record = q.record();
    const int table = record.indexOf(QStringLiteral("tabulka"));
    const int shadow = record.indexOf(QStringLiteral("nahrada"));
    const int aside = record.indexOf(QStringLiteral("stranou"));
    const int existed = record.indexOf(QStringLiteral("byla"));
    *earlier = shadow < 0;
    listed->clear();
    while (q.next()) {
        Listed l;
        l.table = q.value(table).toString();
        if (!*earlier) {
            l.shadow = q.value(shadow).toString();
            l.aside = q.value(aside).toString();
            l.existed = existed >= 0 && q.value(existed).toInt() != 0;
        }
        *listed << l;
    }
    std::sort(listed->begin(), listed->end(),
              [](const Listed& a, const Listed& b) { return a.table < b.table; });
    return true;
}

// Of these names, those the server holds.
QStringList Present(const QSet<QString>& present, const QStringList& names) {
    QStringList out;
    for (const QString& name : names)
        if (!name.isEmpty() && present.contains(name) && !out.contains(name)) out << name;
    return out;
}

// Drops what is left of a change (the names the server holds), then its mark: the mark goes last, so that a
// Finish cut off part way still finds what is left. False with *error, the mark kept, when a drop failed.
bool DropLeft(Connection& conn, const QSet<QString>& present, const QStringList& names, const QString& mark,
              QString* error) {
    const QStringList left = Present(present, names);
    if (!left.isEmpty() && !Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + QuotedList(left), error))
        return false;
    return Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(mark), error);
}

QString LeftoverText(const QString& error) {
    return QStringLiteral("Pomocné tabulky přerušené obnovy ze zálohy se nepodařilo ze serveru odstranit; "
                          "tabulky databáze jsou celé, pomocné tabulky odstraní příští obnova nebo otevření "
                          "databáze.\n%1")
        .arg(error);
}

// What a table the change fills as it stands has of its own that its shadow would not carry.
QString TriggerNotCarriedText(const QString& table, const QString& trigger) {
    return QStringLiteral("Tabulka %1 má spoušť %2. Záloha do tabulky %1 jen přidává řádky, obnova by ji "
                          "při tom o spoušť připravila, a proto nezačala.")
        .arg(table, trigger);
}

QString KeyNotCarriedText(const QString& table, const QString& key, const QString& to) {
    return QStringLiteral("Tabulka %1 odkazuje cizím klíčem %2 na tabulku %3. Záloha do tabulky %1 jen "
                          "přidává řádky, obnova by ji při tom o klíč připravila, a proto nezačala.")
        .arg(table, key, to);
}

// Refused, with *error naming it, when a table the change fills as it stands (keepRows, present) has a
// trigger or a foreign key to any table.
bool ShadowsCarryAll(Connection& conn, const QSet<QString>& present, const QStringList& keepRows,
                     QString* error) {
    if (Present(present, keepRows).isEmpty()) return true;
    const QString triggers =
        QStringLiteral("select event_object_table, trigger_name from information_schema.triggers where "
                       "event_object_schema = database() order by event_object_table, trigger_name");
    bool ok = false;
    QSqlQuery q = conn.Select(triggers, &ok);
    if (!ok) return Fail(conn, error, triggers);
    while (q.next()) {
        const QString table = q.value(0).toString();
        if (!keepRows.contains(table)) continue;
        *error = TriggerNotCarriedText(table, q.value(1).toString());
        return false;
    }
    const QString keys = QStringLiteral(
        "select table_name, constraint_name, referenced_table_name, unique_constraint_schema = database(), "
        "unique_constraint_schema from information_schema.referential_constraints where constraint_schema = "
        "database() order by table_name, constraint_name");
    q = conn.Select(keys, &ok);
    if (!ok) return Fail(conn, error, keys);
    while (q.next()) {
        const QString table = q.value(0).toString();
        if (!keepRows.contains(table)) continue;
        const QString to = q.value(3).toInt() == 1
                               ? q.value(2).toString()
                               : q.value(4).toString() + QLatin1Char('.') + q.value(2).toString();
        *error = KeyNotCarriedText(table, q.value(1).toString(), to);
        return false;
    }
    return true;
}

} // namespace

bool Needed(const Connection& conn) {
    return conn.IsMySQL();
}

void SetCatalogueTables(const QStringList& tables) {
    CatalogueTables() = tables;
}

bool Marked(Connection& conn, bool* marked, QString* error) {
    *marked = false;
    if (!Needed(conn)) return true;
    QSet<QString> present;
    if (!TablesOf(conn, &present, error)) return false;
    *marked = present.contains(kRunning) || present.contains(kAccepted);
    return true;
}

bool Prepare(Connection& conn, const QStringList& tables, const QStringList& keepRows,
             QHash<QString, QString>* into, bool* changed, QString* error, const QStringList& madeAnew) {
    *changed = false;
    into->clear();
    if (!Needed(conn)) return true;
    QSet<QString> present;
    QStringList foreign;
    if (!TablesOf(conn, &present, error, &foreign)) return false;
    // A foreign key of a table the change leaves to one it replaces would follow that table aside and keep
    // it from being dropped, and would no longer lead to the table that takes its place. Such a key may
    // stand in any database of the server.
    const QString keys = QStringLiteral(
        "select table_name, referenced_table_name, constraint_schema, constraint_schema = database() from "
        "information_schema.referential_constraints where unique_constraint_schema = database() order by "
        "constraint_schema, table_name, referenced_table_name");
    bool ok = false;
    QSqlQuery q = conn.Select(keys, &ok);
    if (!ok) return Fail(conn, error, keys);
    while (q.next()) {
        const bool here = q.value(3).toInt() == 1;
        const QString from =
            here ? q.value(0).toString() : q.value(2).toString() + QLatin1Char('.') + q.value(0).toString();
        const QString to = q.value(1).toString();
        if (tables.contains(to) && !(here && tables.contains(from))) {
            *error =
                QStringLiteral("Tabulka %1 odkazuje cizím klíčem na tabulku %2, kterou obnova nahrazuje: "
                               "obnova by databázi nemohla vrátit celou, a proto nezačala.")
                    .arg(from, to);
            return false;
        }
    }
    q = QSqlQuery();
    // A table the change fills as it stands is replaced by a shadow made LIKE it, which has its columns,
    // indexes and counter but neither its triggers nor its foreign keys. They cannot go with the shadow:
    // their names are the database's and the table keeps them until the swap, a trigger would write into
    // the user's other tables as the rows go into the shadow, where no undo of the change reaches, and a key
    // of the shadow would follow a table the change replaces aside. Filling the table itself could not be
    // undone once the change has swapped its other tables. So the change does not begin, and says what
    // would be lost.
    if (!ShadowsCarryAll(conn, present, keepRows, error)) return false;
    QStringList taken = foreign;
    for (const QString& name : {kRunning, kAccepted})
        if (present.contains(name)) taken << name;
    for (const QString& table : tables)
        taken += Present(present, {kShadow + table, kAside + table});
    if (!taken.isEmpty()) {
        *error =
            QStringLiteral("V databázi je tabulka %1, jejíž jméno obnova potřebuje pro svou práci: obnova "
                           "proto nezačala.")
                .arg(taken.first());
        return false;
    }
    // The mark first: from here on Finish knows what to drop.
    *changed = true;
    if (!Run(conn,
             QStringLiteral("CREATE TABLE %1 (vlastnik bigint NOT NULL, tabulka varchar(64) NOT NULL, "
                            "nahrada varchar(64) NOT NULL, stranou varchar(64) NOT NULL, byla tinyint NOT "
                            "NULL)")
                 .arg(Quoted(kRunning)),
             error))
        return false;
    // Its rows in one statement: each would be a commit of its own.
    if (!tables.isEmpty()) {
        QStringList rows;
        QVariantList values;
        for (const QString& table : tables) {
            rows << QStringLiteral("(connection_id(), ?, ?, ?, ?)");
            values << table << kShadow + table << kAside + table << (present.contains(table) ? 1 : 0);
            into->insert(table, kShadow + table);
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (vlastnik, tabulka, nahrada, stranou, byla) VALUES %2")
                .arg(Quoted(kRunning), rows.join(QStringLiteral(", ")));
        if (!conn.Exec(sql, values)) return Fail(conn, error, sql);
    }
    // The change begins on the tables as they stand: each shadow with its table's definition, and those it
    // does not begin by dropping with their counter. Their rows are added at the swap, as the table holds
    // them then (Accept): a row another user saves meanwhile is kept.
    for (const QString& table : tables) {
        if (!present.contains(table) || madeAnew.contains(table)) continue;
        if (!Run(conn, QStringLiteral("CREATE TABLE %1 LIKE %2").arg(Quoted(kShadow + table), Quoted(table)),
                 error))
            return false;
        if (keepRows.contains(table) && !CopyCounter(conn, table, kShadow + table, error)) return false;
    }
    return true;
}

namespace {

// The tables a change fills as they stand, held against every writer from before their rows are added to
// their shadows until the swap's rename takes them: each by a session of its own (a read lock lets the rows
// be read, and keeps every writer waiting), let go only once the rename waits for that very table. The
// server lets a waiting rename go before the writers that wait for the same table, so a writer held
// meanwhile writes into the table that took the place of the one it waited for: no row saved while the
// change ran is left behind in a table that goes aside. The rename takes its tables one after another,
// waiting at each: a table is let go only when a reading that may not wait is refused there, which only a
// waiting rename (or another change of the table's definition) does to a reading.
class HeldUntilTheSwap {
public:
    HeldUntilTheSwap(const ConnectionParams& params, const QStringList& tables)
        : params_(params), tables_(tables) {
        thread_.reset(QThread::create([this] { Work(); }));
        thread_->start();
    }
    ~HeldUntilTheSwap() {
        Swapped();
        // Sessions still waiting for their locks are not waited for: their statements end at once, and
        // their sessions on the server.
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (state_ == State::Taking) stop_.Stop();
        }
        thread_->wait();
    }
    HeldUntilTheSwap(const HeldUntilTheSwap&) = delete;
    HeldUntilTheSwap& operator=(const HeldUntilTheSwap&) = delete;

    // Whether every table is held; *error says why not. Another user's open transaction on a table keeps
    // its lock from being taken up to the server's wait for locks: the wait shows the window that names the
    // server and the table, as a call on the connection of the change would, and its "Zrušit" gives the
    // change up at once, the sessions that wait for the locks ended on the server.
    bool Held(Connection& conn, QString* error) {
        const QString server = Connection::ServerName(conn.Params());
        const bool waited = conn.WaitForOthers(
            [this](int ms) {
                std::unique_lock<std::mutex> hold(lock_);
                return changed_.wait_for(hold, std::chrono::milliseconds(ms),
                                         [this] { return state_ != State::Taking; });
            },
            [this, server] {
                const std::lock_guard<std::mutex> hold(lock_);
                return TableWaitText(server, taking_);
            },
            [this] { stop_.Stop(); });
        const std::lock_guard<std::mutex> hold(lock_);
        if (!waited) {
            *error = TableWaitGivenUpText(taking_);
            return false;
        }
        if (state_ == State::Failed) *error = error_;
        return state_ == State::Holding;
    }
    // The swap was answered, or will not be sent: nothing is held for it any longer.
    void Swapped() {
        const std::lock_guard<std::mutex> hold(lock_);
        swapped_ = true;
        changed_.notify_all();
    }

private:
    enum class State { Taking, Holding, Failed };

    void Work() {
        // Under the claim of the change: they only read the tables the change replaces.
        std::vector<std::unique_ptr<Connection>> holders;
        Connection probe;
        probe.SetGateless(true);
        probe.ObeyStop(stop_);
        // What fails is told by the table it was for, in the server's words: the program's statements say
        // nothing to the user.
        QString why;
        const auto opened = [&why](Connection& c, const ConnectionParams& params) {
            if (c.Open(params)) return true;
            why = c.LastError();
            return false;
        };
        const auto ran = [&why](Connection& c, const QString& statement) {
            if (c.Exec(statement)) return true;
            why = c.LastError();
            return false;
        };
        bool ok = opened(probe, params_) && ran(probe, QStringLiteral("SET SESSION lock_wait_timeout = 0"));
        for (const QString& table : tables_) {
            if (!ok) break;
            {
                const std::lock_guard<std::mutex> hold(lock_);
                taking_ = table;
            }
            holders.push_back(std::make_unique<Connection>());
            Connection& holder = *holders.back();
            holder.SetGateless(true);
            holder.ObeyStop(stop_);
            ok =
                opened(holder, params_) &&
                ran(holder,
                    QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(Connection::kLockWaitSeconds)) &&
                ran(holder, QStringLiteral("LOCK TABLES %1 READ").arg(Quoted(table)));
        }
        {
            const std::lock_guard<std::mutex> hold(lock_);
            state_ = ok ? State::Holding : State::Failed;
            if (!ok) error_ = TableNotHeldText(taking_, why);
            changed_.notify_all();
        }
        if (!ok) return;
        QList<qsizetype> held;
        for (qsizetype i = 0; i < tables_.size(); ++i)
            held << i;
        while (!held.isEmpty()) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                if (changed_.wait_for(hold, std::chrono::milliseconds(5), [this] { return swapped_; })) break;
            }
            for (qsizetype k = 0; k < held.size(); ++k) {
                const qsizetype i = held[k];
                if (probe.Exec(QStringLiteral("SELECT 1 FROM %1 WHERE FALSE").arg(Quoted(tables_[i]))))
                    continue;
                if (probe.IsLost()) return; // the holders' sessions end with their connections
                (void)holders[i]->Exec(QStringLiteral("UNLOCK TABLES"));
                held.removeAt(k--);
            }
        }
        for (const auto& holder : holders)
            (void)holder->Exec(QStringLiteral("UNLOCK TABLES"));
    }

    static QString TableWaitText(const QString& server, const QString& table) {
        return QStringLiteral(
                   "Obnova čeká, až jiný uživatel dokončí rozpracovanou změnu tabulky %2; čekám na "
                   "odpověď serveru %1…\n\nZrušíte-li čekání, obnova skončí a tabulky databáze "
                   "zůstanou beze změny.")
            .arg(server, table);
    }
    static QString TableWaitGivenUpText(const QString& table) {
        return QStringLiteral("Čekání na tabulku %1, kterou měl rozpracovanou jiný uživatel, bylo zrušeno.")
            .arg(table);
    }
    static QString TableNotHeldText(const QString& table, const QString& why) {
        return QStringLiteral("Tabulku %1 se nepodařilo připravit k výměně.\n%2").arg(table, why);
    }

    const ConnectionParams params_;
    const QStringList tables_;
    const Connection::StopSwitch stop_;
    std::unique_ptr<QThread> thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    State state_ = State::Taking;      // under lock_
    QString error_;                    // under lock_
    bool swapped_ = false;             // under lock_
    QString taking_ = tables_.first(); // under lock_: the table whose lock is being taken
};

// Why the rows other users saved meanwhile in a table the change fills as it stands were not added to the
// change's rows: the server's words, or, where a key of the table is what refused them, that key and its
// values. The table is the catalogue's: the user never meets its shadow.
QString RowsNotAddedText(const QString& table, const QString& why) {
    return QStringLiteral("Řádky, které do tabulky %1 mezitím uložili jiní uživatelé, se k řádkům ze zálohy "
                          "nepodařilo přidat.\n%2")
        .arg(table, why);
}

QString KeyClashText(const QString& table, const QString& key, const QString& values) {
    return QStringLiteral("Řádky ze zálohy nelze přidat do tabulky %1: řádek, který do ní mezitím uložil "
                          "jiný uživatel, má stejný %2 (%3) jako řádek ze zálohy.")
        .arg(table,
             key == QLatin1String("PRIMARY") ? QStringLiteral("primární klíč")
                                             : QStringLiteral("jedinečný klíč %1").arg(key),
             values);
}

// The first unique key of the table that a row of its shadow has the values of too, in the words of
// KeyClashText; empty when none is found.
QString KeyClash(Connection& conn, const QString& table, const QString& shadow) {
    const QString sql = QStringLiteral(
        "select index_name, column_name from information_schema.statistics where table_schema = database() "
        "and table_name = ? and non_unique = 0 order by index_name <> 'PRIMARY', index_name, seq_in_index");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {table}, &ok);
    if (!ok) return {};
    QList<std::pair<QString, QStringList>> keys;
    while (q.next()) {
        if (keys.isEmpty() || keys.last().first != q.value(0).toString())
            keys.append(std::pair(q.value(0).toString(), QStringList()));
        keys.last().second << q.value(1).toString();
    }
    q = QSqlQuery();
    for (const auto& [key, columns] : keys) {
        QStringList read;
        QStringList same;
        for (const QString& column : columns) {
            read << QStringLiteral("t.") + Quoted(column);
            same << QStringLiteral("t.%1 = s.%1").arg(Quoted(column));
        }
        q = conn.Select(QStringLiteral("select %1 from %2 t join %3 s on %4 limit 1")
                            .arg(read.join(QStringLiteral(", ")), Quoted(table), Quoted(shadow),
                                 same.join(QStringLiteral(" and "))),
                        &ok);
        if (!ok) return {};
        if (!q.next()) continue;
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << QStringLiteral("%1 = %2").arg(columns[i], q.value(i).toString());
        return KeyClashText(table, key, values.join(QStringLiteral(", ")));
    }
    return {};
}

// A swap the server refused, or whose answer was lost.
QString SwapNotDoneText(const QString& why) {
    return QStringLiteral("Obnovené tabulky obsahují zálohu, jejich výměnu za tabulky databáze se ale "
                          "nepodařilo dokončit: %1")
        .arg(why);
}

} // namespace

bool Accept(Connection& conn, QString* error, bool* answerLost, const QStringList& keepRows) {
    *answerLost = false;
    if (!Needed(conn)) return true;
    QList<Listed> listed;
    bool earlier = false;
    if (!ListOf(conn, kRunning, &listed, &earlier, error)) return false;
    QStringList renames;
    QStringList aside;
    QList<Listed> kept;
    for (const Listed& l : listed) {
        if (l.existed) {
            renames << QStringLiteral("%1 TO %2").arg(Quoted(l.table), Quoted(l.aside));
            aside << l.aside;
            if (keepRows.contains(l.table)) kept << l;
        }
        renames << QStringLiteral("%1 TO %2").arg(Quoted(l.shadow), Quoted(l.table));
    }
    renames << QStringLiteral("%1 TO %2").arg(Quoted(kRunning), Quoted(kAccepted));
    // The rows of the tables the change fills as they stand, as they are now, with no writer until the swap.
    std::optional<HeldUntilTheSwap> held;
    if (!kept.isEmpty()) {
        QStringList tables;
        for (const Listed& l : kept)
            tables << l.table;
        held.emplace(conn.Params(), tables);
        if (!held->Held(conn, error)) return false;
        for (const Listed& l : kept) {
            if (!conn.Exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                               .arg(Quoted(l.shadow), Quoted(l.table)))) {
                const QString why = conn.LastError();
                const QString clash = conn.IsLost() ? QString() : KeyClash(conn, l.table, l.shadow);
                *error = clash.isEmpty() ? RowsNotAddedText(l.table, why) : clash;
                return false;
            }
            if (QString ignored; !CopyCounter(conn, l.table, l.shadow, &ignored)) {
                *error = RowsNotAddedText(l.table, conn.LastError());
                return false;
            }
        }
    }
    // The swap: the catalogue's tables aside, the shadows in their places, the mark accepted, all at once.
    QString why;
    const bool swapped =
        Run(conn, QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), &why);
    held.reset();
    if (!swapped) {
        *answerLost = conn.IsLost();
        *error = SwapNotDoneText(why);
        return false;
    }
    // Accepted: what went aside is dropped now, or by the next Finish.
    QString ignored;
    if (aside.isEmpty() || Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + QuotedList(aside), &ignored))
        (void)conn.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(kAccepted));
    return true;
}

bool Finish(Connection& conn, Left* left, QString* error) {
    *left = Left::Nothing;
    if (!Needed(conn)) return true;
    QSet<QString> present;
    if (!TablesOf(conn, &present, error)) return false;
    const bool accepted = present.contains(kAccepted);
    if (!accepted && !present.contains(kRunning)) return true;
    const QString mark = accepted ? kAccepted : kRunning;
    QList<Listed> listed;
    bool earlier = false;
    if (!ListOf(conn, mark, &listed, &earlier, error)) return false;
    if (!earlier) {
        // Before the swap the catalogue's tables were never touched: the shadows go. After it what went
        // aside goes. Either way the tables are whole, so a drop the server refuses only waits.
        QStringList names;
        for (const Listed& l : listed)
            names << (accepted ? l.aside : l.shadow);
        *left = accepted ? Left::Accepted : Left::PutBack;
        QString why;
        if (!DropLeft(conn, present, names, mark, &why)) *error = LeftoverText(why);
        return true;
    }
    // A mark of the earlier version: the catalogue's tables it set aside, and those it made that were not
    // there. Nothing else is touched, whatever its name.
    QStringList aside;
    for (const QString& table : CatalogueTables())
        if (present.contains(kAside + table)) aside << table;
    if (accepted) {
        QStringList names;
        for (const QString& table : aside)
            names << kAside + table;
        if (!DropLeft(conn, present, names, mark, error)) return false;
        *left = Left::Accepted;
        return true;
    }
    QStringList drop = Present(present, aside);
    QStringList renames;
    for (const QString& table : aside)
        renames << QStringLiteral("%1 TO %2").arg(Quoted(kAside + table), Quoted(table));
    for (const Listed& l : listed)
        if (CatalogueTables().contains(l.table) && present.contains(l.table) && !drop.contains(l.table))
            drop << l.table;
    drop.sort();
    // What the change made goes, then the tables aside come back in one rename: a put-back cut off between
    // the two finds the same tables aside and drops nothing of theirs.
    if ((!drop.isEmpty() && !Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + QuotedList(drop), error)) ||
        (!renames.isEmpty() &&
         !Run(conn, QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), error)) ||
        !Run(conn, QStringLiteral("DROP TABLE ") + Quoted(kRunning), error))
        return false;
    *left = Left::PutBack;
    return true;
}

namespace {

// MySQL/MariaDB: the claim is a named lock, named after the catalogue's database as the server names it: a
// server that folds the case of names (lower_case_table_names) takes "Filmy" and "filmy" for one database, so
// the name is folded as it folds it. A lock's name holds at most 64 characters, a database's name as many:
// the digest stands for it.
const QString kClaimName = QStringLiteral(
    "concat('tavrino_obnova_', md5(if(@@lower_case_table_names = 0, database(), lower(database()))))");

// PostgreSQL: the claim is an advisory lock of the session. The server keeps such locks per database, so one
// key serves every catalogue; the two halves of the key as pg_locks shows them.
constexpr int kClaimKey1 = 1952544370;
constexpr int kClaimKey2 = 7299694;
QString ClaimKey() {
    return QStringLiteral("%1, %2").arg(kClaimKey1).arg(kClaimKey2);
}

bool Claimable(const Connection& conn) {
    return conn.IsMySQL() || conn.IsPostgreSQL();
}

[[nodiscard]] bool One(Connection& conn, const QString& sql, QVariant* value, QString* error) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *value = q.value(0);
    return true;
}

// PostgreSQL: waits up to waitSeconds for the advisory lock, in one statement the server ends once the wait
// is over (lock_timeout), so that the wait is a statement as any other. The session's own limit is set back
// after it.
bool TakePgClaim(Connection& conn, int waitSeconds, bool* taken, QString* error) {
    QVariant value;
    if (waitSeconds <= 0) {
        if (!One(conn, QStringLiteral("select pg_try_advisory_lock(%1)").arg(ClaimKey()), &value, error))
            return false;
        *taken = value.toBool();
        return true;
    }
    if (!Run(conn, QStringLiteral("SET lock_timeout = '%1s'").arg(waitSeconds), error)) return false;
    QString why;
    const bool got = One(conn, QStringLiteral("select pg_advisory_lock(%1)").arg(ClaimKey()), &value, &why);
    if (conn.IsLost()) {
        *error = why;
        return false;
    }
    // A wait that ran out is told from any other failure by asking once more, without waiting.
    if (!got && !One(conn, QStringLiteral("select pg_try_advisory_lock(%1)").arg(ClaimKey()), &value, error))
        return false;
    *taken = got || value.toBool();
    return Run(conn, QStringLiteral("SET lock_timeout = '%1s'").arg(Connection::kLockWaitSeconds), error);
}

} // namespace

QString ClaimName(Connection& conn) {
    QVariant value;
    QString ignored;
    return conn.IsMySQL() && One(conn, QStringLiteral("select ") + kClaimName, &value, &ignored)
               ? value.toString()
               : QString();
}

bool TakeClaim(Connection& conn, int waitSeconds, bool* taken, QString* error) {
    *taken = false;
    if (!Claimable(conn)) {
        *taken = true;
        return true;
    }
    if (conn.IsPostgreSQL()) return TakePgClaim(conn, waitSeconds, taken, error);
    const QString sql = QStringLiteral("select get_lock(%1, ?)").arg(kClaimName);
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {waitSeconds}, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *taken = q.value(0).toInt() == 1;
    return true;
}

void LetClaimGo(Connection& conn) {
    if (conn.IsMySQL()) (void)conn.Exec(QStringLiteral("do release_lock(%1)").arg(kClaimName));
    if (conn.IsPostgreSQL()) (void)conn.Exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(ClaimKey()));
}

namespace {

// Whether another session holds the claim, as a condition of a statement.
QString HeldByOther(const Connection& conn) {
    if (conn.IsMySQL())
        return QStringLiteral("coalesce(is_used_lock(%1) <> connection_id(), 0)").arg(kClaimName);
    return QStringLiteral("exists(select 1 from pg_locks where locktype = 'advisory' and database = (select "
                          "oid from pg_database where datname = current_database()) and classid = %1 and "
                          "objid = %2 and objsubid = 2 and granted and pid <> pg_backend_pid())")
        .arg(kClaimKey1)
        .arg(kClaimKey2);
}

} // namespace

bool ClaimedByOther(Connection& conn, bool* claimed, QString* error) {
    *claimed = false;
    if (!Claimable(conn)) return true;
    QVariant value;
    if (!One(conn, QStringLiteral("select ") + HeldByOther(conn), &value, error)) return false;
    *claimed = value.toBool();
    return true;
}

bool HoldsUp(Connection& conn, qint64 waiting, bool* held, QString* error) {
    *held = false;
    if (!conn.IsPostgreSQL()) return true;
    const QString sql =
        QStringLiteral(
            "select exists(select 1 from pg_locks where locktype = 'advisory' and database = (select "
            "oid from pg_database where datname = current_database()) and classid = %1 and objid = "
            "%2 and objsubid = 2 and granted and pid = any(pg_blocking_pids(cast(? as integer))))")
            .arg(kClaimKey1)
            .arg(kClaimKey2);
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {waiting}, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *held = q.value(0).toBool();
    return true;
}

QString HeldUpWaitText(const QString& server) {
    return QStringLiteral("Databázi právě obnovuje ze zálohy jiný uživatel, čekám na odpověď serveru %1…\n\n"
                          "Program bude pokračovat, jakmile obnova skončí.")
        .arg(server);
}

namespace {

// Whether another session holds the claim or a mark of a change is left, in one round trip.
bool AnythingAtTheGate(Connection& conn, bool* something, QString* error) {
    if (conn.IsPostgreSQL()) {
        QVariant value;
        if (!One(conn, QStringLiteral("select ") + HeldByOther(conn), &value, error)) return false;
        *something = value.toBool();
        return true;
    }
    const QString sql = QStringLiteral("select is_used_lock(%1) is not null or exists(select 1 from "
                                       "information_schema.tables where table_schema = database() and "
                                       "table_name in (?, ?))")
                            .arg(kClaimName);
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {kRunning, kAccepted}, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *something = q.value(0).toInt() == 1;
    return true;
}

// How long one wait for the claim lasts: each is a statement the server must answer within the connection's
// limit of silence, so the gate waits in several.
int ClaimWaitSeconds() {
    return std::clamp(Connection::WaitLimitSeconds() / 2, 1, 30);
}

} // namespace

bool Gate(Connection& conn, QString* notice, QString* error) {
    notice->clear();
    if (!Claimable(conn)) return true;
    // A failure here is the server lost: its own words say so.
    const auto lost = [&conn, error] {
        *error = conn.WaitCancelled() ? GateGivenUpText() : conn.LastError();
        return false;
    };
    bool something = false;
    QString ignored;
    if (!AnythingAtTheGate(conn, &something, &ignored)) return lost();
    if (!something) return true;
    const QString waitText = conn.OwnWaitText();
    conn.SetWaitText(GateWaitText());
    bool taken = false;
    bool asked = true;
    while (asked && !taken)
        asked = TakeClaim(conn, ClaimWaitSeconds(), &taken, &ignored);
    conn.SetWaitText(waitText);
    if (!asked) return lost();
    Left left = Left::Nothing;
    QString unfinished;
    const bool finished = Finish(conn, &left, &unfinished);
    LetClaimGo(conn);
    if (!finished && conn.IsLost()) return lost();
    // The catalogue's own tables stand whole whatever was left beside them: it opens, and the next open
    // tries again to clear away what could not be dropped now.
    if (finished && left == Left::PutBack) *notice = PutBackOnOpenText();
    if (!unfinished.isEmpty())
        *notice = notice->isEmpty() ? UnfinishedOnOpenText(unfinished)
                                    : *notice + QStringLiteral("\n\n") + UnfinishedOnOpenText(unfinished);
    return true;
}

QString GateWaitText() {
    return QStringLiteral("Databázi právě obnovuje ze zálohy jiný uživatel…\n\nDatabáze se otevře, jakmile "
                          "obnova skončí. Zrušíte-li čekání, databáze se neotevře.");
}

QString GateGivenUpText() {
    return QStringLiteral("Otevření databáze bylo zrušeno, databázi právě obnovuje ze zálohy jiný uživatel.");
}

QString UnfinishedOnOpenText(const QString& error) {
    return QStringLiteral("Obnova databáze ze zálohy byla přerušena a to, co po ní zůstalo na serveru, se "
                          "nepodařilo uklidit. Program to zkusí znovu při dalším otevření databáze.\n%1")
        .arg(error);
}

QString PutBackOnOpenText() {
    return QStringLiteral(
        "Obnova databáze ze zálohy byla přerušena. Databáze zůstala ve stavu před obnovou.");
}

} // namespace TablesAside
