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
#include "support/TestEnv.h"

#include <QDate>
#include <QVariant>

namespace MediumFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);
// Creates and fills the catalogue; pictureBase (may be empty) gets the "_obal" and "_potisk" folders with
// the picture files that the rows name.
bool Make(const TestEnv::TempDatabase& db, const QString& pictureBase, QString* error);
bool Insert(Connection& conn, const QString& table, const QList<QPair<QString, QVariant>>& values);
// The first column of the first row as text ("" without a row).
QString Value(Connection& conn, const QString& sql);

} // namespace MediumFixture

#define MAKE_MEDIUM_CATALOGUE(db, provider, base)                                                            \
    TestEnv::TempDatabase db(provider);                                                                      \
    TAVRINO_REQUIRE_DB(db);                                                                                  \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(MediumFixture::Make(db, base, &error), qPrintable(error));                                  \
    }
