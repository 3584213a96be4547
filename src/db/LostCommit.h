#pragma once
// A commit whose answer the connection lost (Connection::CommitOutcomeUnknown) may have been done by the
// server or not. The save that made it keeps what it wrote: the rows it made, and in the rows it changed the
// columns with the values it wrote beside those they held before. At its next save, connected again, the
// editor looks which of the two the server holds, tells the user, and carries on from there: a stored save
// is its own, not another user's change.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

class Connection;
class QWidget;

namespace LostCommit {

struct Row {
    QString table;
    QString id;
    bool made = false; // the save inserted the row
    // For a row the save changed: the columns with the values as its statement wrote them (the text between
    // the apostrophes, as RowCheck::SameAsWritten takes it) and the values they held before.
    QList<std::pair<QString, QString>> written;
    QVariantMap before;
    // Set by Find: the row as the server holds it now.
    QVariantMap now;
};

// Adds a changed row; the columns whose value stays as it was say nothing of the outcome and are left out.
// A row the save made is not added again.
void AddChanged(const Connection& conn, QList<Row>* rows, const QString& table, const QString& id,
                const QList<std::pair<QString, QString>>& written, const QVariantMap& before);

enum class Found {
    Saved,    // the server holds what the save wrote
    NotSaved, // the server holds what was there before, and none of the rows the save made
    Unknown,  // a row holds neither: another user changed or deleted it since
    Failed    // a statement failed; connection's LastError() says why
};
Found Find(Connection& conn, QList<Row>* rows);

// What the user is told of the outcome, for an editor that goes on to save once more after Saved and
// NotSaved; empty for Failed.
QString Text(Found found);

// The editor's step before its next save while rows are pending: finds out (Find) and tells the user,
// Failed with the connection's reason. Unless Failed the pending rows go. Whether the save goes on (Saved,
// NotSaved); *stored gets the rows as the server holds them after Saved, and nothing otherwise.
bool Settle(QWidget* parent, Connection& conn, QList<Row>* pending, const QString& caption,
            QList<Row>* stored);
// After Saved: the values a changed row holds now in the columns the save wrote, into the row as the editor
// read it, so that the next save takes them for its own.
void TakeWritten(const Row& row, QVariantMap* read);

} // namespace LostCommit
