#include "db/SqlRun.h"

#include "platform/db/Connection.h"

namespace SqlRun {

bool Exec(Connection& conn, const QString& sql) {
    return conn.Exec(sql);
}

void ExecMayFail(Connection& conn, const QString& sql) {
    if (!(conn.IsPostgreSQL() && conn.InTransaction())) {
        Exec(conn, sql);
        return;
    }
    Exec(conn, QStringLiteral("SAVEPOINT tavrino_step"));
    if (Exec(conn, sql))
        Exec(conn, QStringLiteral("RELEASE SAVEPOINT tavrino_step"));
    else
        Exec(conn, QStringLiteral("ROLLBACK TO SAVEPOINT tavrino_step"));
}

bool Fail(Connection& conn, const QString& sql, QString* error) {
    if (error) *error = sql + QStringLiteral("\n") + conn.LastError();
    return false;
}

QString Text(const Connection& conn, const QString& value) {
    QString s = value;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (conn.ProviderName() != QLatin1String("SQLite")) s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return s;
}

bool TransactionalSchema(const Connection& conn) {
    // PostgreSQL joins once a failed statement no longer spoils the rest of its transaction.
    return !conn.IsMySQL() && !conn.IsPostgreSQL();
}

Transaction::Transaction(Connection& conn, bool wanted) : conn_(conn) {
    if (!wanted || conn.InTransaction()) return;
    own_ = ok_ = conn.Begin();
}

Transaction::~Transaction() {
    if (own_) conn_.Rollback();
}

bool Transaction::Commit(QString* error) {
    if (!own_) return true;
    own_ = false;
    if (conn_.Commit()) return true;
    return Fail(conn_, QStringLiteral("COMMIT"), error);
}

} // namespace SqlRun
