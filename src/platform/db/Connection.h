#pragma once
// One connection to a catalogue database, chosen by provider name: "SQLite" (database = file path), "MySQL"
// or "PostgreSQL". A connection belongs to the thread that opened it; a worker opens its own with the same
// parameters.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

struct ConnectionParams {
    QString provider; // "SQLite", "MySQL" or "PostgreSQL"
    QString server;
    int port = 0;
    QString user;
    QString password;
    QString database; // file path for SQLite, database name on a server
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or reopens) the connection. An SQLite file is opened only when it exists unless create is set.
    bool Open(const ConnectionParams& params, bool create = false);
    void Close();
    bool IsOpen() const;
    const ConnectionParams& Params() const { return params_; }
    const QString& ProviderName() const { return params_.provider; }
    bool IsSQLite() const { return params_.provider == QLatin1String("SQLite"); }
    bool IsMySQL() const { return params_.provider == QLatin1String("MySQL"); }
    bool IsPostgreSQL() const { return params_.provider == QLatin1String("PostgreSQL"); }

    // Runs one statement; false on failure (LastError() tells why).
    bool Exec(const QString& sql);
    // Runs a query and leaves the result for reading forward only; ok tells whether it ran.
    QSqlQuery Select(const QString& sql, bool* ok = nullptr);
    QString LastError() const { return lastError_; }

    bool Begin();
    bool Commit();
    bool Rollback();
    bool InTransaction() const { return inTransaction_; }

    // The id of the row the last insert on this connection added; -1 when unknown.
    qint64 LastInsertId();

    QSqlDatabase& Database() { return db_; }
    const QString& ConnectionName() const { return name_; }

private:
    void SetError(const QString& e) { lastError_ = e; }
    bool RunStatement(QSqlQuery& q, const QString& sql);
    bool RawExec(const QString& sql);
    static bool IsInsert(const QString& sql);
    ConnectionParams params_;
    QString name_;
    QSqlDatabase db_;
    QString lastError_;
    bool inTransaction_ = false;
    qint64 lastInsertId_ = -1;
    bool lastInsertIdPending_ = false;
};
