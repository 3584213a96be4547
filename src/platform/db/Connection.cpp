#include "platform/db/Connection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QVariant>

namespace {
QString NewConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("tavrino-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

Connection::Connection() : name_(NewConnectionName()) {}

Connection::~Connection() {
    Close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

bool Connection::Open(const ConnectionParams& params, bool create) {
    Close();
    params_ = params;
    lastError_.clear();
    QString driver;
    if (params.provider == QLatin1String("SQLite"))
        driver = QStringLiteral("QSQLITE");
    else if (params.provider == QLatin1String("MySQL"))
        driver = QStringLiteral("QMYSQL");
    else
        driver = QStringLiteral("QPSQL");
    if (driver == QLatin1String("QSQLITE") && !create && !QFileInfo::exists(params.database)) {
        SetError(QStringLiteral("Soubor databáze neexistuje: ") + params.database);
        return false;
    }
    db_ = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                        : QSqlDatabase::addDatabase(driver, name_);
    db_.setDatabaseName(params.database);
    if (driver != QLatin1String("QSQLITE")) {
        db_.setHostName(params.server);
        if (params.port > 0) db_.setPort(params.port);
        db_.setUserName(params.user);
        db_.setPassword(params.password);
    }
    if (!db_.open()) {
        SetError(db_.lastError().text());
        return false;
    }
    if (driver == QLatin1String("QMYSQL")) Exec(QStringLiteral("SET NAMES utf8mb4"));
    return true;
}

void Connection::Close() {
    if (db_.isValid() && db_.isOpen()) db_.close();
    inTransaction_ = false;
}

bool Connection::IsOpen() const {
    return db_.isValid() && db_.isOpen();
}

bool Connection::Exec(const QString& sql) {
    QSqlQuery q(db_);
    if (!RunStatement(q, sql)) return false;
    if (IsPostgreSQL()) {
        // The driver's own lookup runs "select lastval()", which fails when no sequence was used and so
        // breaks an open transaction; ask for the id only when someone wants it.
        if (IsInsert(sql)) lastInsertIdPending_ = true;
    } else {
        const QVariant id = q.lastInsertId();
        if (id.isValid()) lastInsertId_ = id.toLongLong();
    }
    return true;
}

QSqlQuery Connection::Select(const QString& sql, bool* ok) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    const bool good = RunStatement(q, sql);
    if (ok) *ok = good;
    return q;
}

bool Connection::IsInsert(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
}

bool Connection::RunStatement(QSqlQuery& q, const QString& sql) {
    // Inside a transaction PostgreSQL refuses every further statement once one has failed. The other
    // providers undo only the failed statement, and callers rely on that (a statement allowed to fail, a
    // rollback decided by the caller), so each statement runs under its own savepoint there.
    const bool guard = inTransaction_ && IsPostgreSQL();
    if (guard && !RawExec(QStringLiteral("SAVEPOINT tavrino_stmt"))) return false;
    if (!q.exec(sql)) {
        SetError(q.lastError().text());
        if (guard) RawExec(QStringLiteral("ROLLBACK TO SAVEPOINT tavrino_stmt"));
        return false;
    }
    if (guard) RawExec(QStringLiteral("RELEASE SAVEPOINT tavrino_stmt"));
    return true;
}

bool Connection::RawExec(const QString& sql) {
    QSqlQuery q(db_);
    if (q.exec(sql)) return true;
    SetError(q.lastError().text());
    return false;
}

bool Connection::Begin() {
    if (!db_.transaction()) {
        SetError(db_.lastError().text());
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool Connection::Commit() {
    const bool ok = db_.commit();
    if (!ok) SetError(db_.lastError().text());
    inTransaction_ = false;
    return ok;
}

bool Connection::Rollback() {
    const bool ok = db_.rollback();
    if (!ok) SetError(db_.lastError().text());
    inTransaction_ = false;
    return ok;
}

qint64 Connection::LastInsertId() {
    if (lastInsertIdPending_) {
        lastInsertIdPending_ = false;
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        // An insert that used no sequence leaves lastval() undefined: an error, not an id.
        if (RunStatement(q, QStringLiteral("select lastval()")) && q.next())
            lastInsertId_ = q.value(0).toLongLong();
        else
            lastInsertId_ = -1;
    }
    return lastInsertId_;
}
