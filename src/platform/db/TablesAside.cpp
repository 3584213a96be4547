#include "platform/db/TablesAside.h"

#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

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
    if (!TablesOf(conn, &present, error)) return false;
    // A foreign key of a table the change leaves to one it replaces would follow that table aside and keep
    // it from being dropped, and would no longer lead to the table that takes its place.
    const QString keys = QStringLiteral("select table_name, referenced_table_name from "
                                        "information_schema.referential_constraints where constraint_schema "
                                        "= database() order by table_name, referenced_table_name");
    bool ok = false;
    QSqlQuery q = conn.Select(keys, &ok);
    if (!ok) return Fail(conn, error, keys);
    while (q.next()) {
        const QString from = q.value(0).toString();
        const QString to = q.value(1).toString();
        if (tables.contains(to) && !tables.contains(from)) {
            *error =
                QStringLiteral("Tabulka %1 odkazuje cizím klíčem na tabulku %2, kterou obnova nahrazuje: "
                               "obnova by databázi nemohla vrátit celou, a proto nezačala.")
                    .arg(from, to);
            return false;
        }
    }
    q = QSqlQuery();
    QStringList taken;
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
    // does not begin by dropping with their rows and their counter.
    for (const QString& table : tables) {
        if (!present.contains(table) || madeAnew.contains(table)) continue;
        if (!Run(conn, QStringLiteral("CREATE TABLE %1 LIKE %2").arg(Quoted(kShadow + table), Quoted(table)),
                 error))
            return false;
        if (!keepRows.contains(table)) continue;
        if (!Run(
                conn,
                QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(Quoted(kShadow + table), Quoted(table)),
                error) ||
            !CopyCounter(conn, table, kShadow + table, error))
            return false;
    }
    return true;
}

bool Accept(Connection& conn, QString* error, bool* answerLost) {
    *answerLost = false;
    if (!Needed(conn)) return true;
    QList<Listed> listed;
    bool earlier = false;
    if (!ListOf(conn, kRunning, &listed, &earlier, error)) return false;
    QStringList renames;
    QStringList aside;
    for (const Listed& l : listed) {
        if (l.existed) {
            renames << QStringLiteral("%1 TO %2").arg(Quoted(l.table), Quoted(l.aside));
            aside << l.aside;
        }
        renames << QStringLiteral("%1 TO %2").arg(Quoted(l.shadow), Quoted(l.table));
    }
    renames << QStringLiteral("%1 TO %2").arg(Quoted(kRunning), Quoted(kAccepted));
    // The swap: the catalogue's tables aside, the shadows in their places, the mark accepted, all at once.
    if (!Run(conn, QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), error)) {
        *answerLost = conn.IsLost();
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
