#pragma once
// The transaction that a whole-or-nothing write (creating a catalogue, the links taken from the online
// service) runs in, and how its statements report a failure.
#include <QString>

class Connection;

namespace SqlRun {

// Records the failed statement with the database's answer in *error and returns false.
bool Fail(Connection& conn, const QString& sql, QString* error);

// Whether creating tables can be rolled back on this connection. MySQL commits every table by itself.
bool TransactionalSchema(const Connection& conn);

// Joins the transaction the caller has open on the connection, or opens its own when wanted and none is
// open; its own is rolled back unless committed.
class Transaction {
public:
    Transaction(Connection& conn, bool wanted);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Ok() const { return ok_; }
    // Commits its own transaction (a joined one is the caller's to commit); false with *error on failure.
    bool Commit(QString* error);

private:
    Connection& conn_;
    bool own_ = false;
    bool ok_ = true;
};

} // namespace SqlRun
