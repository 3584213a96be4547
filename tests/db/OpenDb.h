#pragma once
// Opens a Connection on a test database of TestEnv::TempDatabase.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

inline ConnectionParams ToConnectionParams(const TestEnv::DbParams& p) {
    ConnectionParams c;
    c.provider = p.provider;
    c.server = p.host;
    c.port = p.port;
    c.user = p.user;
    c.password = p.password;
    c.database = p.database;
    return c;
}

// Fresh empty database of the provider, opened on conn (an SQLite file is created).
#define TAVRINO_OPEN_DB(tmp, conn, provider)                                                                 \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    Connection conn;                                                                                         \
    QVERIFY2(conn.Open(ToConnectionParams(tmp.Params()), true), qPrintable(conn.LastError()))
