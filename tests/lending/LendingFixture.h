#pragma once
// A small catalogue made with the real schema for the lending tests. Rows get the ids the database gives, in
// the order below:
//   media 1 "Prázdné" (no film), 2 "Jeden" (1 film), 3 "Tři" (3 films), each with the pieces asked for;
//   films 1 (medium 2) and 2, 3, 4 (medium 3), counters 0;
//   contacts 1 Novák (reliable), 2 Dvořák (ok 0), 3 Svoboda (ok empty), counters 0.
// Every code list the main lists join has a row 1, and every film a booklet row.
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

class DataSet;

namespace LendingFixture {

// Creates the schema and the rows on an open connection; false with *error on failure.
bool Make(Connection& conn, int pieces, QString* error);

// A database window on a fresh database of the provider; the tests open the lists they need.
struct Window {
    TestEnv::TempDatabase db;
    std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make()};
    TFdb& w = *wWindow;
    QString error;
    explicit Window(const QString& provider) : db(provider) {}
    // Opens the window's connection on the catalogue made with the pieces asked for, then runs the
    // statements; false with error on failure.
    bool Make(int pieces, const QStringList& statements = {});
    // Loads the contact, medium and film lists.
    bool OpenLists();
    // Orders the lists by id, at their first row.
    static void SortById(std::initializer_list<DataSet*> lists);
};

} // namespace LendingFixture
