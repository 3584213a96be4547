/*
 * Works out, after a commit whose answer was lost, whether the save reached the database, by
 * comparing the rows read back with what was written. During a save, Made and AddChanged build the
 * list of rows, and Keep pairs it with the session when the outcome is unknown. Before the next
 * save, Settle gives a copy of that list to Find, shows the message from Text and returns whether
 * saving may go on. After a stored save, TakeWritten carries the values Find read into the
 * editor's row.
 */
#include "db/LostCommit.h"

#include "db/RowCheck.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace LostCommit {

Row Made(const QString& table, const QString& id) {
    Row row;
    row.table = table;
    row.id = id;
    row.made = true;
    return row;
}

void AddChanged(const Connection& conn, QList<Row>* rows, const QString& table, const QString& id,
                const QList<std::pair<QString, QString>>& written, const QVariantMap& before,
                const QVariantMap& read, const QStringList& notTheUsers) {
    Row* row = nullptr;
    // Only rows marked made are matched, so calls for one made row gather in a single entry, while
    // a second call for a changed row appends another.
    for (Row& made : *rows)
        if (made.made && made.table == table && made.id == id) row = &made;
    if (!row) {
        rows->append(Row());
        row = &rows->last();
        row->table = table;
        row->id = id;
    }
    for (const auto& [column, value] : written) {
        // A column missing from before is left out too: without its old value Find could not tell
        // an undone save from someone else's change.
        if (!row->made &&
            (!before.contains(column) || RowCheck::SameAsWritten(conn, before.value(column), value)))
            continue;
        row->written.append({column, value});
        if (!row->made) row->before.insert(column, before.value(column));
        // The comparison is with the row as the editor read it, not with before, so a column can
        // be written and still tell nothing.
        if (!notTheUsers.contains(column) && RowCheck::UsersChange(conn, read, column, value))
            row->telling << column;
    }
}

Pending Keep(const Connection& conn, const QList<Row>& written) {
    // A Pending without rows lets Settle return true at once, with no query and no message.
    if (!conn.CommitOutcomeUnknown()) return {};
    return {conn.LostCommitSession(), written};
}

Found Find(Connection& conn, const Connection::Session& session, QList<Row>* rows) {
    // Until the server lets the session go, the commit it sent may still be done: what the rows hold now
    // tells nothing yet.
    switch (conn.WaitUntilGone(session, kSessionGoneWaitMs)) {
    case Connection::SessionState::Failed:
        return Found::Failed;
    case Connection::SessionState::Kept:
        return Found::NotYet;
    case Connection::SessionState::Gone:
        break;
    }
    bool saved = false, notSaved = false;
    for (Row& row : *rows) {
        bool ok = false;
        row.now = RowCheck::Read(conn, row.table, row.id, &ok);
        if (!ok) return Found::Failed;
        if (row.now.isEmpty()) {
            // A missing row means an undone insert only if the save made it; a row it merely
            // changed must have been there before, so its absence fits neither outcome.
            if (!row.made) return Found::Unknown;
            notSaved = true;
            continue;
        }
        for (const auto& [column, value] : row.written) {
            if (!row.telling.contains(column)) continue;
            // With "A" before and "B" written, "B" now counts as saved, "A" as not saved, and "C"
            // ends the search as Unknown. A made row has no old value, so whatever differs from
            // "B" is Unknown.
            if (RowCheck::SameAsWritten(conn, row.now.value(column), value))
                saved = true;
            else if (!row.made && RowCheck::SameValue(row.now.value(column), row.before.value(column)))
                notSaved = true;
            else
                return Found::Unknown; // a row of that id someone else wrote is no row of this save's
        }
        // Reached only when every telling column matched; a made row without telling columns
        // counts as saved because it exists.
        if (row.made) saved = true;
    }
    // A save that changed nothing left the server as the user saw it either way.
    if (saved && notSaved) return Found::Unknown;
    return notSaved ? Found::NotSaved : Found::Saved;
}

QString Text(Found found) {
    switch (found) {
    case Found::Saved:
        return QStringLiteral(
            "Server předchozí uložení stihl zapsat, než se spojení přerušilo. Ukládám jen to, "
            "co jste od té doby změnili.");
    case Found::NotSaved:
        return QStringLiteral("Server předchozí uložení nezapsal, spojení se přerušilo dřív. Ukládám znovu.");
    case Found::Unknown:
        return QStringLiteral(
            "Nelze poznat, zda server předchozí uložení stihl zapsat: záznam mezitím změnil "
            "nebo smazal jiný uživatel. Podívejte se, zda vaše změna v katalogu je, a jen pokud "
            "chybí, uložte znovu.");
    case Found::NotYet:
        return QStringLiteral(
            "Zatím nelze poznat, zda server předchozí uložení stihl zapsat: přerušené spojení ještě "
            "neukončil a uložení může dokončit. Neukládám nic, zkuste to prosím znovu za chvíli.");
    case Found::Failed:
        break;
    }
    return QString();
}

bool Settle(QWidget* parent, Connection& conn, Pending* pending, const QString& caption, QList<Row>* stored) {
    stored->clear();
    if (pending->rows.isEmpty()) return true;
    // Find fills now in this copy, so after Failed or NotYet the pending rows stay as Keep
    // returned them.
    QList<Row> rows = pending->rows;
    const Found found = Find(conn, pending->session, &rows);
    if (found == Found::Failed) {
        Ui::Message(parent, conn.LastError(), caption, Ui::Icon::Critical);
        return false;
    }
    // This must come after Find, which reads the session out of pending. Unknown clears the rows
    // as well, so this save stops but the next one goes ahead without asking again.
    if (found != Found::NotYet) *pending = Pending();
    Ui::Message(parent, Text(found), caption,
                found == Found::Unknown || found == Found::NotYet ? Ui::Icon::Warning
                                                                  : Ui::Icon::Information);
    if (found == Found::Saved) *stored = rows;
    return found == Found::Saved || found == Found::NotSaved;
}

// Needs a row whose now was filled by Find, such as those Settle puts into stored. It takes over
// all written columns, including those that tell nothing.
void TakeWritten(const Row& row, QVariantMap* read) {
    for (const auto& column : row.written)
        read->insert(column.first, row.now.value(column.first));
}

} // namespace LostCommit
