#pragma once
// How the schema and the default rows send their statements: one statement at a time on the connection,
// with the transaction that creating a catalogue runs in.
#include <QString>

class Connection;

namespace SqlRun {

bool Exec(Connection& conn, const QString& sql);
// For statements whose failure is passed over: inside a PostgreSQL transaction a failed statement would
// abort everything after it, so it runs behind a savepoint there.
void ExecMayFail(Connection& conn, const QString& sql);
// Records the failed statement with the database's answer in *error and returns false.
bool Fail(Connection& conn, const QString& sql, QString* error);
// A text made fit to stand between apostrophes.
QString Text(const Connection& conn, const QString& value);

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
