#pragma once
// A commit whose answer the connection lost (Connection::CommitOutcomeUnknown) may have been done by the
// server or not. The save that made it keeps what it wrote: the rows it made, and in the rows it changed the
// columns with the values it wrote beside those they held before. At its next save, connected again, the
// editor waits until the server no longer keeps the session that sent the commit (until then it may still be
// done), looks which of the two the server holds, tells the user, and carries on from there: a stored save
// is its own, not another user's change.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

class QWidget;

namespace LostCommit {

struct Row {
    QString table;
    QString id;
    bool made = false; // the save inserted the row
    // The columns with the values as its statement wrote them (the text between the apostrophes, as
    // RowCheck::SameAsWritten takes it); in a row it changed only those whose value it changed, with the
    // values they held before.
    QList<std::pair<QString, QString>> written;
    QVariantMap before;
    // Of the written columns, those that tell whose save the row holds: the fields the user changed in the
    // editor. What every save writes the same way (an edit date, a text made from other fields) says
    // nothing of it.
    QStringList telling;
    // Set by Find: the row as the server holds it now.
    QVariantMap now;
};

// A row the save inserted, for AddChanged to add what it wrote into.
Row Made(const QString& table, const QString& id);

// What a save whose commit lost its answer wrote, and the server's session that sent the commit.
struct Pending {
    Connection::Session session;
    QList<Row> rows;
};

// Adds what the save wrote into a row: written holds the columns with their values, before the row as
// stored when the save wrote it, read the row as the editor read it (empty for a new one). Into a row the
// save made (added as made before) every column goes; in a row it changed, the columns whose value stays
// as it was are left out. notTheUsers are the columns the save makes itself, which tell nothing.
void AddChanged(const Connection& conn, QList<Row>* rows, const QString& table, const QString& id,
                const QList<std::pair<QString, QString>>& written, const QVariantMap& before,
                const QVariantMap& read, const QStringList& notTheUsers);

// After a commit that failed: what the save wrote, with the session that sent the commit, when its answer
// was lost; nothing when the server said no.
Pending Keep(const Connection& conn, const QList<Row>& written);

// How long the next save waits for the server to let the session that sent the commit go.
inline constexpr int kSessionGoneWaitMs = 5000;

enum class Found {
    Saved,    // the server holds what the save wrote
    NotSaved, // the server holds what was there before, and none of the rows the save made
    Unknown,  // a row holds neither: another user changed or deleted it since, or wrote a row of that id
    NotYet,   // the server still keeps the session that sent the commit: it may still be done
    Failed    // a statement failed; connection's LastError() says why
};
Found Find(Connection& conn, const Connection::Session& session, QList<Row>* rows);

// What the user is told of the outcome, for an editor that goes on to save once more after Saved and
// NotSaved; empty for Failed.
QString Text(Found found);

// The editor's step before its next save while rows are pending: finds out (Find) and tells the user,
// Failed with the connection's reason. The pending rows go unless Failed or NotYet, which the next save
// finds out again. Whether the save goes on (Saved, NotSaved); *stored gets the rows as the server holds
// them after Saved, and nothing otherwise.
bool Settle(QWidget* parent, Connection& conn, Pending* pending, const QString& caption, QList<Row>* stored);
// After Saved: the values a changed row holds now in the columns the save wrote, into the row as the editor
// read it, so that the next save takes them for its own.
void TakeWritten(const Row& row, QVariantMap* read);

} // namespace LostCommit
