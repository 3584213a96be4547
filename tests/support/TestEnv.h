#pragma once
// Temporary folders, the test database servers and a few helpers shared by all test programs.
#include "app/Appinfo.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace TestEnv {

bool UnderCi(); // CI=true: a missing server fails instead of skipping

// Program, data and documents folders in one temporary folder; Environment() gives an AppEnvironment
// pointing at them (servers at 127.0.0.1:1, which refuses at once).
class TempFolders {
public:
    TempFolders();
    QString Root() const { return dir_.path(); }
    QString ProgramFolder() const; // ends in "/"
    QString DataFolder() const;
    QString DocumentsFolder() const;
    QString TempFolder() const; // ends in "/"
    AppEnvironment Environment() const;
    // Writes portable.ini with [app] portable=value into the program folder.
    void SetPortable(const QString& value) const;

private:
    QTemporaryDir dir_;
};

// Connection parameters of one provider: "SQLite" (database = a file path), "MySQL" or "PostgreSQL".
struct DbParams {
    QString provider;
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

// The second MariaDB server of ./test, which folds the case of names (lower_case_table_names=1, as a server
// set up on Windows): a provider name for ServerParams and TempDatabase, whose connections say "MySQL".
inline constexpr char kFoldedMySQL[] = "MySQL:folded";
// The server that ./test started, from the environment; false when none is configured.
bool ServerParams(const QString& provider, DbParams* out);

// A fresh, empty database for one test: an SQLite file in a temporary folder, or a database with a unique
// name on the test server, dropped again by the destructor. Available() is false when the server is missing;
// use TAVRINO_REQUIRE_DB(db) right after constructing it.
class TempDatabase {
public:
    explicit TempDatabase(const QString& provider);
    ~TempDatabase();
    bool Available() const { return available_; }
    QString Reason() const { return reason_; }
    const DbParams& Params() const { return params_; }
    // The parameters a Connection opens this database with.
    ConnectionParams Connection() const;

private:
    DbParams params_;
    DbParams admin_;
    bool available_ = false;
    QString reason_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// Adds a "provider" column and one row per provider to a data-driven test.
void AddProviderRows();

} // namespace TestEnv

// Fails under CI and skips elsewhere when the database is not available.
#define TAVRINO_REQUIRE_DB(db)                                                                               \
    do {                                                                                                     \
        if (!(db).Available()) {                                                                             \
            if (TestEnv::UnderCi()) QFAIL(qPrintable((db).Reason()));                                        \
            QSKIP(qPrintable((db).Reason()));                                                                \
        }                                                                                                    \
    } while (0)
