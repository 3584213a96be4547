#pragma once
// The tables a change replaces whole, kept aside on a MySQL/MariaDB server while it runs. That server
// commits each table definition by itself, so no transaction can take such a change back: the tables as
// they were are renamed aside on the server (one RENAME TABLE of all of them, which the server does whole),
// and renamed back if the change fails, so that every value, every column and every definition comes back
// as the server held it. A mark on the server says how far the change got, so that a change cut off (the
// connection lost, the program ended) is finished at the next chance: put back while it ran, its tables
// aside dropped once it was accepted. PostgreSQL and SQLite take such a change back in their one
// transaction and keep nothing aside.
#include <QString>
#include <QStringList>

class Connection;

namespace TablesAside {

// Whether the tables are kept aside on this server while a change replaces them.
bool Needed(const Connection& conn);

// Sets the tables aside, then makes each anew as it was (its definition, and the rows of those in
// keepRows), so that the change begins on the tables as they stand. Call it when Finish found nothing
// left. False with *error when the server refused any step: what was done is then put back by Finish, on
// this connection or, when it was lost, on a fresh one.
[[nodiscard]] bool SetAside(Connection& conn, const QStringList& tables, const QStringList& keepRows,
                            QString* error);
// The change is accepted: the mark says so (one rename, whole), and the tables aside are dropped. False
// with *error when the server did not take the mark; a mark taken but unanswered is read by Finish.
[[nodiscard]] bool Accept(Connection& conn, QString* error);

// What Finish found left of an earlier change and did with it.
enum class Left {
    Nothing,  // no change was under way
    PutBack,  // a change that had not been accepted: its tables are back as they were
    Accepted, // a change that had been accepted: what it left aside is dropped
};
// Finishes a change that is still marked on the server: puts its tables back, or drops what an accepted
// one left aside. Repeatable: a Finish cut off part way is finished by the next. False with *error when the
// server could not be read or refused a step; then what stays aside waits for the next Finish.
[[nodiscard]] bool Finish(Connection& conn, Left* left, QString* error);

// The claim of a change on the catalogue: a named lock of the server, held by the session that runs the
// change for as long as any session of it can still change the tables, and ended by the server with that
// session (a program that died or lost its network lets go). Whoever holds it owns the mark and the tables
// aside; nobody else touches them meanwhile. One claim per catalogue database, whatever program or account
// takes it.
QString ClaimName(const Connection& conn);
// Takes the claim on this connection's session, waiting up to waitSeconds for another session to let it go
// (0: not at all). *taken tells whether it was got; false with *error when the server could not be asked.
[[nodiscard]] bool TakeClaim(Connection& conn, int waitSeconds, bool* taken, QString* error);
// Lets the claim this session holds go.
void LetClaimGo(Connection& conn);
// Whether another session holds the claim now.
[[nodiscard]] bool ClaimedByOther(Connection& conn, bool* claimed, QString* error);

// The gate every connection to a catalogue passes as it opens (Connection::Open), before anything reads
// the catalogue. While another program's change holds the claim it waits for it, in bounded waits one after
// another, its wait window saying why (its "Zrušit" gives the open up); a change whose program is gone is
// finished (Finish) under the claim. Costs one round trip when neither a claim nor a mark is there.
// *notice gets what the user must learn of it (a change put back, or what could not be finished: the
// catalogue opens all the same), empty when nothing. False with *error when the open must fail: its wait
// was given up, or the server was lost.
[[nodiscard]] bool Gate(Connection& conn, QString* notice, QString* error);
// The wait window's text while the gate waits for another program's change.
QString GateWaitText();
// The error of an open given up in that wait.
QString GateGivenUpText();

// What the user is told when the tables of a restore cut off were put back when the catalogue opened.
QString PutBackOnOpenText();
// What the user is told when what a cut-off restore left could not be finished as the catalogue opened.
QString UnfinishedOnOpenText(const QString& error);

} // namespace TablesAside
