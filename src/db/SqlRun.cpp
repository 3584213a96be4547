/*
 * Gives a group of writes one transaction that is rolled back when the Transaction object goes out
 * of scope uncommitted.
 */
#include "db/SqlRun.h"

#include "db/DataAccess.h"
#include "platform/db/Connection.h"

namespace SqlRun {

bool Fail(Connection& conn, const QString& sql, QString* error) {
    if (error) *error = sql + QStringLiteral("\n") + conn.LastError();
    return false;
}

bool TransactionalSchema(const Connection& conn) {
    return !conn.IsMySQL();
}

Transaction::Transaction(Connection& conn, bool wanted) : conn_(conn) {
    // Nothing is begun here, so Ok() stays true and Commit() succeeds without acting.
    if (!wanted || conn.InTransaction()) return;
    own_ = ok_ = DataAccess::BeginTransaction(conn);
}

Transaction::~Transaction() {
    if (own_) DataAccess::RollbackTransaction(conn_);
}

bool Transaction::Commit(QString* error) {
    if (!own_) return true;
    // Cleared first, so the destructor skips its rollback even after a failed commit.
    own_ = false;
    if (DataAccess::CommitTransaction(conn_)) return true;
    return Fail(conn_, QStringLiteral("COMMIT"), error);
}

} // namespace SqlRun
