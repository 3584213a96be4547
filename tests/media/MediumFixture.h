#pragma once
// A small catalogue for the medium tests, made with the real schema:
//   code lists: c_typ 1 "DVD", 2 "Blu-ray"; c_menu 1 "bez menu", 2 "s menu"; c_medium 1 "Originál";
//               c_lokace 1 "Doma"; c_stav 1 "Nové", 2 "Poškozené"; the other code lists one "N/A" row 1;
//   collections 1 "Klasika" (barcode 1234) holding media 1, 2, 3 at places 1, 2, 4; 2 "Prázdná" empty;
//   media: 1 "Disk 1" DVD, number within type 1, 3 pieces of which 2 lent, prices 249.99 and 15.50,
//          carrying film 1;
//          2 "Disk 2" DVD, number within type 2, with an open loan;
//          3 "Disk 3" Blu-ray, with two covers and a disc print (files in the picture folders), one cover
//          file shared with film 1's cover; 4 "Disk 4" Blu-ray outside any collection, with loan history;
//   contact 1 "Jan Novák"; loan history of a medium 6 deleted long ago.
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include "settings/Appconfig.h"

#include <QDate>
#include <QString>
#include <memory>

class TFdb;

namespace MediumFixture {

// Creates and fills the catalogue; pictureBase (may be empty) gets the "_obal" and "_potisk" folders with
// the picture files that the rows name.
bool Make(const TestEnv::TempDatabase& db, const QString& pictureBase, QString* error);

// Film id on the medium with row 1 of every code list it names, called "Film <id>", and its booklet row;
// more gives its other columns.
bool AddFilm(Connection& conn, int id, int medium, const TestDb::Row& more);

// A connection of its own to the catalogue.
struct Db {
    explicit Db(const TestEnv::TempDatabase& db) { conn.Open(db.Connection()); }
    QString Value(const QString& sql) { return TestDb::Value(conn, sql); }
    Connection conn;
};

// A database window on the catalogue with the default settings, its lists open; the second form gives it
// the database settings with this picture base.
struct Window {
    Window();
    ~Window();
    bool Open(const TestEnv::TempDatabase& db);
    bool Open(const TestEnv::TempDatabase& db, const QString& pictureBase);
    // TestDb::Value on the window's connection.
    QString Value(const QString& sql);
    TMyAppConfig config;
    std::unique_ptr<TFdb> w;
};

} // namespace MediumFixture

#define MAKE_MEDIUM_CATALOGUE(db, provider, base)                                                            \
    TestEnv::TempDatabase db(provider);                                                                      \
    TAVRINO_REQUIRE_DB(db);                                                                                  \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(MediumFixture::Make(db, base, &error), qPrintable(error));                                  \
    }
