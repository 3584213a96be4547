#pragma once
// A catalogue with the real schema and its code lists, and two films on one medium:
// film 1 "Kolja" has crew of every profession (with an actor-coded crew row, profession 6), a cast with
// two main roles and a role with an apostrophe (stored in a mixed pozice order), two countries, two genres,
// one audio language in two channels, a subtitle, a JPEG booklet, a bonus item and a prize;
// film 2 "Obecná škola" has an empty booklet and nothing else.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TFdb;

namespace FilmFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);
bool Make(Connection& conn, QString* error);
QByteArray BookletJpeg();

// The first column of every row, joined by "|"; "<error>" on failure.
QString Rows(Connection& conn, const QString& sql);
int Count(Connection& conn, const QString& sql);

extern const int Language;           // the audio language of film 1 (two channels)
extern const char* const Apostrophe; // the role with an apostrophe

// A database window on the catalogue with its lists open and a picture base in a temporary folder.
struct Window {
    bool Open(const TestEnv::TempDatabase& tmp);
    std::unique_ptr<TFdb> db;
    QTemporaryDir pictures;
    QString PictureBase() const;
};

} // namespace FilmFixture

#define FILM_WINDOW(tmp, w, provider)                                                                        \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    {                                                                                                        \
        Connection fixtureConn;                                                                              \
        QVERIFY2(fixtureConn.Open(FilmFixture::ParamsOf(tmp), true), qPrintable(fixtureConn.LastError()));   \
        QString fixtureError;                                                                                \
        QVERIFY2(FilmFixture::Make(fixtureConn, &fixtureError), qPrintable(fixtureError));                   \
    }                                                                                                        \
    FilmFixture::Window w;                                                                                   \
    QVERIFY(w.Open(tmp));
