#pragma once
// Catalogues with films, made with the real schema.
//
// Make: the real code lists and two films on one medium, for the film editor:
//   film 1 "Kolja" has crew of every profession (with an actor-coded crew row, profession 6), a cast with
//     two main roles and a role with an apostrophe (stored in a mixed pozice order), two countries, two
//     genres, one audio language in two channels, a subtitle, a JPEG booklet, a bonus item and a prize;
//   film 2 "Obecná škola" has an empty booklet and nothing else.
//
// MakeRecord: a small catalogue of its own code lists for the output record and the templates:
//   film 1 "Pelíšky": fully linked (7 genres, 25 audio tracks, 3 subtitles, 2 countries, 120 actors of whom
//     3 in main roles, crew of every profession, people with online ids), on medium 1 (regions 2 and B, in
//     collection 1), a 600 x 800 booklet JPEG and two covers (the second is the default);
//   film 2, named with a script element: no code lists, no medium, a booklet row without a picture;
//   film 3 "Kolja": on medium 1 with an empty original name, no booklet row, a cover whose file name leads
//     out of the cover folder;
//   medium 2 without films (a second price for the statistics).
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TFdb;

namespace FilmFixture {

bool Make(Connection& conn, QString* error);
// Creates the schema and the rows on the open connection, and the cover files under pictureBase + "_obal".
bool MakeRecord(Connection& conn, const QString& pictureBase, QString* error);

QByteArray BookletJpeg();

extern const int Language;           // the audio language of film 1 (two channels)
extern const char* const Apostrophe; // the role with an apostrophe

// The real schema with its default code lists, on the open connection.
bool CreateWithCodeLists(Connection& conn, QString* error);
// The first row of each code list a medium names, as "typ,menu,lokace,medium,stav" ids for a statement;
// the same for a film's "typ,edice,norma,format,status,distributor".
QString MediumCodes(Connection& conn);
QString FilmCodes(Connection& conn);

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
        QString fixtureError;                                                                                \
        QVERIFY2(fixtureConn.Open(tmp.Connection(), true) && FilmFixture::Make(fixtureConn, &fixtureError),  \
                 qPrintable(fixtureError + fixtureConn.LastError()));                                        \
    }                                                                                                        \
    FilmFixture::Window w;                                                                                   \
    QVERIFY(w.Open(tmp));
