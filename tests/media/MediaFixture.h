#pragma once
// A catalogue with the real schema and the default code lists, plus one medium with one film that uses the
// first row of every code list, a genre, a country, an audio and a subtitle language, a prize, a bonus item
// and three people (Jan Novák directs and plays, Eva Nováková plays, Petr NOVÁK is linked nowhere).
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QString>
#include <memory>

class TFdb;

namespace MediaFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);

// Fills the empty database conn is open on; false with *error on failure.
bool Make(Connection& conn, QString* error);

// The text of the first column of the first row, "<none>" without a row, "<error>" on failure.
QString Value(Connection& conn, const QString& sql);
// The smallest id of a table.
QString FirstId(Connection& conn, const QString& table);

constexpr int FilmId = 1;
extern const char* const JanNovak;    // id of Jan Novák in lide, as text
extern const char* const EvaNovakova; // id of Eva Nováková
extern const char* const PetrNovak;   // id of Petr NOVÁK

// A database window on the catalogue with its lists open, as the editors' openers have it.
struct Window {
    Window();
    ~Window();
    bool Open(const TestEnv::TempDatabase& tmp);
    std::unique_ptr<TFdb> db;
};

} // namespace MediaFixture

// A fresh catalogue of the provider, open on conn.
#define MEDIA_CATALOGUE(tmp, conn, provider)                                                                 \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    Connection conn;                                                                                         \
    QVERIFY2(conn.Open(MediaFixture::ParamsOf(tmp), true), qPrintable(conn.LastError()));                    \
    {                                                                                                        \
        QString fixtureError;                                                                                \
        QVERIFY2(MediaFixture::Make(conn, &fixtureError), qPrintable(fixtureError));                         \
    }
