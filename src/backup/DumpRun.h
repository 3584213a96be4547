#pragma once
// Running a read dump on a connection, and when each table it changes is settled.
#include "backup/SqlDump.h"

#include <QHash>
#include <QString>
#include <functional>

class Connection;

namespace SqlDump {

// True when Run takes a script whole or not at all on this server (PostgreSQL). MySQL commits each table
// definition by itself, so there a failure leaves the tables up to the failing statement replaced.
bool RunsAsOneTransaction(const Connection& conn);

// Runs a dump on the connection as it was read, its bytes as the dump holds them, one statement a call, in
// the session modes it was read in (on MySQL with the restore's modes, RestoreModesStatement, before the
// dump and again after each of its settings, so that no value is cut or changed on its way in), in one
// transaction where the server allows it (RunsAsOneTransaction): there the dump's own statements that begin
// or commit a transaction are left out, so that it is taken whole or not at all. A caller that began that
// transaction itself commits or rolls it back; otherwise Run does. percent goes from 0 to 100.
// False with the failing statement and the server's words in *error, and false (rolled back where it is its
// own transaction) when the dump left its session in another database or schema than it began in. On MySQL
// what a dump that turned autocommit off wrote last is committed at its end.
// taken, when given, hears on this thread, as the server takes them, that every statement of the dump before
// the one it names was run.
[[nodiscard]] bool Run(Connection& conn, const Dump& dump,
                       const std::function<void(int percent)>& progress = {}, QString* error = nullptr,
                       const std::function<void(qsizetype statementsTaken)>& taken = {});
// The script read (Read) and run.
[[nodiscard]] bool Run(Connection& conn, const QString& script,
                       const std::function<void(int percent)>& progress = {}, QString* error = nullptr);

// For each table the dump changes, how many of its statements must have run before no later one changes the
// table or holds it locked: past its last statement that names it, and where a LOCK TABLES named it, past
// the next LOCK or UNLOCK TABLES, which lets it go (the dump's end when none does).
QHash<QString, qsizetype> SettledAfter(const Dump& dump);

} // namespace SqlDump
