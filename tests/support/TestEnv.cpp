/*
 * Gives tests throwaway folders and databases. ServerParams reads a server's address and login
 * from environment variables; TempDatabase uses them for a short-lived admin connection that
 * creates a database under a name of its own, and connects again in its destructor to drop it.
 * SQLite takes a shorter path, a file in a temporary directory, and touches no server. A server
 * that is missing or refuses does not throw in the constructor but leaves a reason, so a test has
 * to check availability before it uses the database.
 */
#include "support/TestEnv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace TestEnv {

bool UnderCi() {
    // Only the exact text counts: CI=1 or CI=TRUE gives false.
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

TempFolders::TempFolders() {
    QDir d(dir_.path());
    d.mkpath(QStringLiteral("program"));
    d.mkpath(QStringLiteral("data"));
    d.mkpath(QStringLiteral("documents"));
    d.mkpath(QStringLiteral("tmp"));
}
QString TempFolders::ProgramFolder() const {
    return dir_.path() + QStringLiteral("/program/");
}
QString TempFolders::DataFolder() const {
    return dir_.path() + QStringLiteral("/data");
}
QString TempFolders::DocumentsFolder() const {
    return dir_.path() + QStringLiteral("/documents");
}
QString TempFolders::TempFolder() const {
    return dir_.path() + QStringLiteral("/tmp/");
}

AppEnvironment TempFolders::Environment() const {
    AppEnvironment e;
    e.programFolder = ProgramFolder();
    e.commonDataFolder = DataFolder();
    e.documentsFolder = DocumentsFolder();
    e.tempFolder = TempFolder();
    e.updateServer = QStringLiteral("http://127.0.0.1:1");
    return e;
}

void TempFolders::SetPortable(const QString& value) const {
    // WriteOnly truncates the file, so a second call replaces the earlier value.
    QFile f(ProgramFolder() + QStringLiteral("portable.ini"));
    if (f.open(QIODevice::WriteOnly)) f.write(QStringLiteral("[app]\r\nportable=%1\r\n").arg(value).toUtf8());
}

bool ServerParams(const QString& provider, DbParams* out) {
    const char* prefix = provider == QLatin1String("MySQL")        ? "TAVRINO_MYSQL_"
                         : provider == QLatin1String(kFoldedMySQL) ? "TAVRINO_MYSQL_FOLDED_"
                                                                   : "TAVRINO_PG_";
    auto env = [prefix](const char* name) {
        return qEnvironmentVariable((QByteArray(prefix) + name).constData());
    };
    // The host alone decides whether a server is configured; when it is empty, out is left
    // untouched.
    if (env("HOST").isEmpty()) return false;
    // The folded alias ends here: later code compares the provider with "MySQL" to pick the driver
    // and the SQL.
    out->provider = provider == QLatin1String(kFoldedMySQL) ? QStringLiteral("MySQL") : provider;
    out->host = env("HOST");
    out->port = env("PORT").toInt();
    out->user = env("USER");
    out->password = env("PASSWORD");
    out->database = env("DATABASE");
    return true;
}

namespace {
QSqlDatabase AdminConnection(const DbParams& p, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(
        p.provider == QLatin1String("MySQL") ? QStringLiteral("QMYSQL") : QStringLiteral("QPSQL"), name);
    db.setHostName(p.host);
    db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    db.setConnectOptions(Connection::ConnectOptions(db.driverName()));
    return db;
}
} // namespace

TempDatabase::TempDatabase(const QString& provider) {
    params_.provider = provider;
    if (provider == QLatin1String("SQLite")) {
        dir_ = std::make_unique<QTemporaryDir>();
        params_.database = dir_->path() + QStringLiteral("/test.kvl7");
        available_ = true;
        return;
    }
    if (!ServerParams(provider, &admin_)) {
        reason_ = provider + QStringLiteral(" test server not configured (run ./test)");
        return;
    }
    // Server and login are shared, but admin_ keeps the configured database name: CREATE and DROP
    // are sent while connected to that one, not to the database they concern.
    params_ = admin_;
    static QAtomicInt counter;
    // Process id, counter and random digits keep parallel programs and several databases of one
    // program apart: process 4321 first gets t4321_0_ and six hex digits, then a name starting
    // with t4321_1_.
    params_.database = QStringLiteral("t%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(counter.fetchAndAddRelaxed(1))
                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
    const QString cname = QStringLiteral("tempdb-admin-") + params_.database;
    {
        // The handle and the query must be gone before removeDatabase below, since Qt warns about
        // a connection still in use; the inner block sees to that.
        QSqlDatabase db = AdminConnection(admin_, cname);
        if (!db.open()) {
            reason_ = provider + QStringLiteral(" server not reachable: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            const QString stmt =
                admin_.provider == QLatin1String("MySQL")
                    ? QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_czech_ci")
                    : QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0");
            if (q.exec(stmt.arg(params_.database)))
                available_ = true;
            else
                reason_ = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(cname);
}

ConnectionParams TempDatabase::Connection() const {
    return ConnectionParams{params_.provider, params_.host,     params_.port,
                            params_.user,     params_.password, params_.database};
}

TempDatabase::~TempDatabase() {
    // Nothing was created on a server in these cases; the SQLite file goes with its temporary
    // directory.
    if (!available_ || params_.provider == QLatin1String("SQLite")) return;
    const QString cname = QStringLiteral("tempdb-drop-") + params_.database;
    {
        QSqlDatabase db = AdminConnection(admin_, cname);
        if (db.open()) {
            QSqlQuery q(db);
            // PostgreSQL refuses to drop a database that has open sessions; FORCE ends them, so a
            // connection the test left open does not block the drop.
            if (params_.provider == QLatin1String("PostgreSQL"))
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(params_.database));
            else
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(params_.database));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(cname);
}

void AddProviderRows() {
    QTest::addColumn<QString>("provider");
    QTest::newRow("SQLite") << QStringLiteral("SQLite");
    QTest::newRow("MySQL") << QStringLiteral("MySQL");
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
}

} // namespace TestEnv
