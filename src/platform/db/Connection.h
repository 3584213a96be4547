#pragma once
// One connection to a catalogue database, chosen by provider name: "SQLite" (database = file path), "MySQL"
// or "PostgreSQL". A connection belongs to the thread that opened it: used from another thread it refuses
// (false, empty result); a worker opens its own with the same parameters (Open(other.Params())).
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QThread;

struct ConnectionParams {
    QString provider; // "SQLite", "MySQL" or "PostgreSQL"
    QString server;
    int port = 0; // 0: the driver's default port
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
    // On SQLite, "collate NOCASE" compares Czech-aware and case-insensitively, with accents kept (Ch = ch,
    // Č = č, Á != A), and orders in Czech alphabetical order.
    // A server that does not answer (a firewall dropping packets, a host that is down, a port that takes the
    // connection and says nothing) fails the open after kConnectTimeoutSeconds. A server connection that
    // fails leaves a Czech LastError() that names the server.
    bool Open(const ConnectionParams& params, bool create = false);
    static constexpr int kConnectTimeoutSeconds = 5;
    // The options of a Qt SQL driver ("QMYSQL", "QPSQL") that bound the opening of a connection by
    // kConnectTimeoutSeconds; empty for another driver. Every server connection of the program takes them.
    static QString ConnectOptions(const QString& driver);
    // "host:port" of a server connection's parameters, as messages name the server.
    static QString ServerName(const ConnectionParams& params);
    void Close();
    bool IsOpen() const;
    const ConnectionParams& Params() const { return params_; }
    const QString& ProviderName() const { return params_.provider; }
    bool IsSQLite() const { return params_.provider == QLatin1String("SQLite"); }
    bool IsMySQL() const { return params_.provider == QLatin1String("MySQL"); }
    bool IsPostgreSQL() const { return params_.provider == QLatin1String("PostgreSQL"); }

    // Runs one statement; false on failure (LastError() tells why). Inside a transaction a failed statement
    // undoes only itself on every provider; the transaction stays usable.
    bool Exec(const QString& sql);
    // The same with values bound to the "?" placeholders of the statement (texts, numbers, bytes, NULL).
    bool Exec(const QString& sql, const QVariantList& values);
    // Runs a query and leaves the whole result for reading forward; ok tells whether it ran. Other
    // statements may run on the connection while the result is being read.
    QSqlQuery Select(const QString& sql, bool* ok = nullptr);
    // The same with values bound to the "?" placeholders of the statement.
    QSqlQuery Select(const QString& sql, const QVariantList& values, bool* ok = nullptr);
    QString LastError() const { return lastError_; }
    // The number of rows the last successful Exec inserted, changed or deleted (-1 when the driver cannot
    // tell). Idempotent changes test it: a row already gone means the change was made before.
    int RowsAffected() const { return rowsAffected_; }

    // A real transaction on every provider.
    bool Begin();
    bool Commit();
    bool Rollback();
    bool InTransaction() const { return inTransaction_; }

    // The id that the database gave the row of the last insert on this connection; -1 when unknown (no
    // insert yet, or the insert took no automatic id).
    qint64 LastInsertId();

    // Picture columns hold bytes: a blob on SQLite and MySQL, an oid naming a large object on PostgreSQL.
    // The condition selects the row ("film_id=5"); it is built like any other statement text.
    // ReadPicture gives the bytes of the first row (empty when there is no row or no picture); ok is false
    // only when the statement failed.
    QByteArray ReadPicture(const QString& table, const QString& column, const QString& condition,
                           bool* ok = nullptr);
    // Replaces the picture of the rows; empty bytes clear it (NULL). On PostgreSQL the large object that
    // no row refers to any more is removed with it.
    bool WritePicture(const QString& table, const QString& column, const QString& condition,
                      const QByteArray& bytes);
    // The select-list expression that gives the bytes of a picture column in a query of one's own.
    QString PictureBytesExpression(const QString& column) const;

    QSqlDatabase& Database() { return db_; }
    const QString& ConnectionName() const { return name_; }

private:
    void SetError(const QString& e) { lastError_ = e; }
    bool OwnThread();
    bool RunStatement(QSqlQuery& q, const QString& sql, const QVariantList* values = nullptr);
    QSqlQuery RunSelect(const QString& sql, const QVariantList* values, bool* ok);
    bool RawExec(const QString& sql);
    void AfterExec(QSqlQuery& q, const QString& sql);
    bool RegisterCollation();
    static bool IsInsert(const QString& sql);

    ConnectionParams params_;
    QString name_;
    QSqlDatabase db_;
    QString lastError_;
    QThread* owner_ = nullptr;
    bool inTransaction_ = false;
    qint64 lastInsertId_ = -1;
    int rowsAffected_ = -1;
    bool lastInsertIdPending_ = false;
};
