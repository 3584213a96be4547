#pragma once
// The tables a change replaces whole, on a MySQL/MariaDB server. That server commits each table definition by
// itself, so no transaction can take such a change back. The change is written into tables of its own
// (shadows, made beside the catalogue's tables), while the catalogue's tables stay as they are and other
// programs go on reading and writing them; once the shadows hold what they should, one RENAME TABLE, which
// the server does whole, moves the catalogue's tables aside and the shadows into their places, and turns the
// mark of the change into the mark of its acceptance. That is the moment the change counts, like a commit.
// The mark lists the session that owns the change and, for each table, its shadow, the name it goes aside
// under, and whether it was there: a change cut off before the swap is undone by dropping its shadows (the
// catalogue's tables were never touched), one cut off after it by dropping what went aside. Whoever touches
// the mark and the tables it lists holds the claim on the catalogue (below). PostgreSQL and SQLite take such
// a change back in their one transaction and keep nothing aside.
#include <QHash>
#include <QString>
#include <QStringList>

class Connection;

namespace TablesAside {

// Whether the tables are kept aside on this server while a change replaces them.
bool Needed(const Connection& conn);

// The catalogue's own tables, as the program knows them: a mark left by the program's earlier version names
// only the tables it made, and the tables it set aside are put back only when they are the catalogue's.
void SetCatalogueTables(const QStringList& tables);

// Prepares a change of the tables on a connection that holds the claim, with nothing left of an earlier one
// (Finish): refused, nothing changed, when a table of any database of the server outside those the change
// replaces refers by a foreign key to one of them (it would follow that table aside), when a table in
// keepRows has a trigger or a foreign key (its shadow would not carry them), or when a name the
// change works under is taken (also by a table of a mark's name that is no mark of the program's). Then
// marks the change and makes each table's shadow with the table's definition (and the counter of those in
// keepRows, which the change fills as they stand: Accept adds their rows), but for those in madeAnew, which
// the change drops first if they are there and makes itself; *into gets each table's shadow, which the change
// writes instead. False with *error; *changed tells
// whether anything was made on the server (Finish on this connection undoes it).
[[nodiscard]] bool Prepare(Connection& conn, const QStringList& tables, const QStringList& keepRows,
                           QHash<QString, QString>* into, bool* changed, QString* error,
                           const QStringList& madeAnew = {});
// The change is accepted on the connection that holds the claim: the rows the tables in keepRows hold now
// are added to their shadows (no writer changes those tables from then until the swap, and a writer held
// meanwhile writes into the table that takes their place), one rename swaps the shadows in and marks it
// accepted, then what went aside is dropped (or, when that fails, by the next Finish). False with *error, the
// words the user reads, when those rows could not be added (a row there has a key that a row of the change
// has too: that key and its values named), or when the swap did not happen or its answer was lost
// (*answerLost: then Finish, once this session is gone, tells which from the mark).
[[nodiscard]] bool Accept(Connection& conn, QString* error, bool* answerLost,
                          const QStringList& keepRows = {});

// What Finish found left of an earlier change and did with it.
enum class Left {
    Nothing,  // no change was under way
    PutBack,  // a change that had not been accepted: the catalogue's tables are as they were before it
    Accepted, // a change that had been accepted: what it left aside is dropped
};
// Finishes a change that is still marked on the server, on a connection that holds the claim: drops the
// shadows of one not accepted, or what an accepted one left aside (a mark of the program's earlier version:
// renames its tables back, as that version did). Repeatable: a Finish cut off part way is finished by the
// next. False with *error when the server could not be read or the catalogue's tables could not be made
// whole. True with *error set when they are whole but what the change left could not all be dropped: it
// waits for the next Finish and keeps nothing from working.
[[nodiscard]] bool Finish(Connection& conn, Left* left, QString* error);
// Whether a change is marked on the server (Finish has work to do); false with *error when unread.
[[nodiscard]] bool Marked(Connection& conn, bool* marked, QString* error);

// The claim of a change on the catalogue: held by the session that runs the change for as long as any
// session of it can still change the tables, and ended by the server with that session (a program that died
// or lost its network lets go). Whoever holds it owns the mark and the tables aside; nobody else touches them
// meanwhile. One claim per catalogue database as the server names it (on MySQL/MariaDB a named lock, named
// after the database as the server folds its name; on PostgreSQL an advisory lock, which the server keeps
// per database), whatever program or account takes it and however the user typed the database's name.
// The MySQL/MariaDB lock's name, as the server works it out for this connection's database.
QString ClaimName(Connection& conn);
// Takes the claim on this connection's session, waiting up to waitSeconds for another session to let it go
// (0: not at all). *taken tells whether it was got; false with *error when the server could not be asked.
[[nodiscard]] bool TakeClaim(Connection& conn, int waitSeconds, bool* taken, QString* error);
// Lets the claim this session holds go.
void LetClaimGo(Connection& conn);
// Whether another session holds the claim now.
[[nodiscard]] bool ClaimedByOther(Connection& conn, bool* claimed, QString* error);
// Whether the session that holds the claim is one the server's session `waiting` (of another connection to
// the same catalogue) waits for, as the server tells it: PostgreSQL does; elsewhere false.
[[nodiscard]] bool HoldsUp(Connection& conn, qint64 waiting, bool* held, QString* error);
// The wait window's text while a call waits for the tables another user's restore holds.
QString HeldUpWaitText(const QString& server);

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
