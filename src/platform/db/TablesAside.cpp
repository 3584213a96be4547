#include "platform/db/TablesAside.h"

#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace TablesAside {

namespace {

// A table kept aside is named after the table; the mark is a table of its own, renamed (whole) once the
// change is accepted. It lists the tables the change makes that were not there before, which a put-back
// drops.
const QString kAside = QStringLiteral("_pred_obnovou_");
const QString kRunning = QStringLiteral("_obnova_probiha");
const QString kAccepted = QStringLiteral("_obnova_prijata");

QString Quoted(const QString& name) {
    return QLatin1Char('`') + name + QLatin1Char('`');
}

QString QuotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << Quoted(name);
    return quoted.join(QStringLiteral(", "));
}

bool Fail(Connection& conn, QString* error, const QString& statement) {
    if (error) *error = QStringLiteral("%1\n%2").arg(statement, conn.LastError());
    return false;
}

[[nodiscard]] bool Run(Connection& conn, const QString& statement, QString* error) {
    return conn.Exec(statement) || Fail(conn, error, statement);
}

// The tables of the catalogue's database, as the server names them.
bool TablesOf(Connection& conn, QSet<QString>* tables, QString* error) {
    const QString sql =
        QStringLiteral("select table_name from information_schema.tables where table_schema = database()");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return Fail(conn, error, sql);
    tables->clear();
    while (q.next())
        tables->insert(q.value(0).toString());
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

} // namespace

bool Needed(const Connection& conn) {
    return conn.IsMySQL();
}

bool SetAside(Connection& conn, const QStringList& tables, const QStringList& keepRows, QString* error) {
    if (!Needed(conn)) return true;
    QSet<QString> present;
    if (!TablesOf(conn, &present, error)) return false;
    QStringList there;
    QStringList missing;
    for (const QString& table : tables)
        (present.contains(table) ? there : missing) << table;
    // The mark first: from here on Finish knows what to put back.
    if (!Run(conn, QStringLiteral("CREATE TABLE %1 (tabulka varchar(64) NOT NULL)").arg(Quoted(kRunning)),
             error))
        return false;
    for (const QString& table : missing)
        if (!conn.Exec(QStringLiteral("INSERT INTO %1 (tabulka) VALUES (?)").arg(Quoted(kRunning)), {table}))
            return Fail(conn, error, QStringLiteral("INSERT INTO %1").arg(Quoted(kRunning)));
    if (there.isEmpty()) return true;
    QStringList renames;
    for (const QString& table : there)
        renames << QStringLiteral("%1 TO %2").arg(Quoted(table), Quoted(kAside + table));
    if (!Run(conn, QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), error)) return false;
    // The change begins on the tables as they stood: each there again with its definition, and those it does
    // not begin by dropping with their rows and their counter.
    for (const QString& table : there) {
        if (!Run(conn, QStringLiteral("CREATE TABLE %1 LIKE %2").arg(Quoted(table), Quoted(kAside + table)),
                 error))
            return false;
        if (!keepRows.contains(table)) continue;
        if (!Run(conn,
                 QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(Quoted(table), Quoted(kAside + table)),
                 error) ||
            !CopyCounter(conn, kAside + table, table, error))
            return false;
    }
    return true;
}

namespace {

bool DropAside(Connection& conn, const QSet<QString>& present, QString* error) {
    QStringList aside;
    for (const QString& name : present)
        if (name.startsWith(kAside)) aside << name;
    return aside.isEmpty() || Run(conn, QStringLiteral("DROP TABLE IF EXISTS ") + QuotedList(aside), error);
}

} // namespace

bool Accept(Connection& conn, QString* error) {
    if (!Needed(conn)) return true;
    if (!Run(conn, QStringLiteral("RENAME TABLE %1 TO %2").arg(Quoted(kRunning), Quoted(kAccepted)), error))
        return false;
    // Accepted: what is left aside now is dropped here, or by the next Finish.
    QSet<QString> present;
    QString ignored;
    if (TablesOf(conn, &present, &ignored) && DropAside(conn, present, &ignored))
        (void)conn.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(kAccepted));
    return true;
}

bool Finish(Connection& conn, Left* left, QString* error) {
    *left = Left::Nothing;
    if (!Needed(conn)) return true;
    QSet<QString> present;
    if (!TablesOf(conn, &present, error)) return false;
    if (present.contains(kAccepted)) {
        // The mark goes last, so that a Finish cut off part way still finds what is left.
        if (!DropAside(conn, present, error) ||
            !Run(conn, QStringLiteral("DROP TABLE ") + Quoted(kAccepted), error))
            return false;
        *left = Left::Accepted;
        return true;
    }
    if (!present.contains(kRunning)) return true;
    QStringList drop;
    QStringList renames;
    for (const QString& name : present) {
        if (!name.startsWith(kAside)) continue;
        const QString table = name.mid(kAside.size());
        drop << table;
        renames << QStringLiteral("%1 TO %2").arg(Quoted(name), Quoted(table));
    }
    const QString listed = QStringLiteral("select tabulka from %1").arg(Quoted(kRunning));
    bool ok = false;
    QSqlQuery q = conn.Select(listed, &ok);
    if (!ok) return Fail(conn, error, listed);
    while (q.next())
        if (!drop.contains(q.value(0).toString())) drop << q.value(0).toString();
    q = QSqlQuery();
    drop.sort();
    renames.sort();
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

QString ClaimName(const Connection& conn) {
    // A lock's name holds at most 64 characters, a database's name as many: the digest stands for it.
    return QStringLiteral("tavrino_obnova_") +
           QString::fromLatin1(
               QCryptographicHash::hash(conn.Params().database.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool TakeClaim(Connection& conn, int waitSeconds, bool* taken, QString* error) {
    *taken = false;
    if (!Needed(conn)) {
        *taken = true;
        return true;
    }
    const QString sql = QStringLiteral("select get_lock(?, ?)");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {ClaimName(conn), waitSeconds}, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *taken = q.value(0).toInt() == 1;
    return true;
}

void LetClaimGo(Connection& conn) {
    if (Needed(conn)) (void)conn.Exec(QStringLiteral("do release_lock(?)"), {ClaimName(conn)});
}

bool ClaimedByOther(Connection& conn, bool* claimed, QString* error) {
    *claimed = false;
    if (!Needed(conn)) return true;
    const QString sql = QStringLiteral("select coalesce(is_used_lock(?) <> connection_id(), 0)");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {ClaimName(conn)}, &ok);
    if (!ok || !q.next()) return Fail(conn, error, sql);
    *claimed = q.value(0).toInt() == 1;
    return true;
}

namespace {

// Whether another session holds the claim or a mark of a change is left, in one round trip.
bool AnythingAtTheGate(Connection& conn, bool* something, QString* error) {
    const QString sql = QStringLiteral("select is_used_lock(?) is not null or exists(select 1 from "
                                       "information_schema.tables where table_schema = database() and "
                                       "table_name in (?, ?))");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {ClaimName(conn), kRunning, kAccepted}, &ok);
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
    if (!Needed(conn)) return true;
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
    if (!finished) {
        if (conn.IsLost()) return lost();
        // The catalogue's own tables stand whole whatever was left beside them: it opens, and the next open
        // tries again.
        *notice = UnfinishedOnOpenText(unfinished);
        return true;
    }
    if (left == Left::PutBack) *notice = PutBackOnOpenText();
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
    return QStringLiteral("Obnova databáze ze zálohy byla přerušena. Tabulky databáze byly vráceny do stavu "
                          "před obnovou.");
}

} // namespace TablesAside
