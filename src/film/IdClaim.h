#pragma once
// A new row's id held for one client from the moment its editor opens until the row is written: a row of
// the client's own is written under the id in a table that names it, so every other client's "next id"
// passes over it. Of two clients that reached for the same id, the one whose claim row came first keeps it
// and the other takes the next one.
#include <QString>
#include <functional>

class Connection;

namespace IdClaim {

struct Shape {
    QString claimTable;  // the table the claim row goes into
    QString ownerColumn; // its column that names the claimed id
    QString rowTable;    // the table whose row the id is for; an id that row already has is not claimed
    QString claimMark;   // a condition that tells a claim row from the table's other rows; empty: any row
};

// The claimed id; -1 with *error when a statement failed. next gives the id above every id in use, claims
// included (-1 when it failed).
qint64 Claim(Connection& conn, const Shape& shape, const std::function<qint64(Connection&)>& next,
             QString* error);
// Gives up a claimed id that the client did not write its row under: its claim rows go. Without a claim
// mark nothing happens once a row has the id.
void Release(Connection& conn, const Shape& shape, const QString& id);

} // namespace IdClaim
