#pragma once
// A catalogue with the real schema and default code lists and four films on one medium:
// id 1 "Kolja" number 1, id 2 "Amadeus" number 2, ids 3 and 4 "Bota" and "Cesta" both numbered 3;
// each film has an empty booklet row.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QString>
#include <memory>

class TFdb;

namespace SwapFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);
bool Make(Connection& conn, QString* error);
// The text of the first column of the first row, "<none>" without a row, "<error>" on failure.
QString Value(Connection& conn, const QString& sql);
// The numbers of films 1 to 4, as "1,2,3,3".
QString Numbers(Connection& conn);

// A database window on the catalogue with its lists open.
struct Window {
    Window();
    ~Window();
    bool Open(const TestEnv::TempDatabase& tmp);
    std::unique_ptr<TFdb> db;
};

} // namespace SwapFixture

#define SWAP_CATALOGUE(tmp, conn, provider)                                                                  \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    Connection conn;                                                                                         \
    QVERIFY2(conn.Open(SwapFixture::ParamsOf(tmp), true), qPrintable(conn.LastError()));                     \
    {                                                                                                        \
        QString fixtureError;                                                                                \
        QVERIFY2(SwapFixture::Make(conn, &fixtureError), qPrintable(fixtureError));                          \
    }
