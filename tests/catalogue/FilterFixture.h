#pragma once
// A small catalogue for the list filters: accented names, a "Ch..." and an "É..." title, flag texts of 7, 8
// and 9 characters, NULLs, genre, audio and subtitle links, media, collections and contacts with numbers and
// apostrophes.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QDate>
#include <memory>

namespace FilterFixture {

// The films: id -> name (see the .cpp for their other columns).
enum Film {
    Alien = 1,
    Aliens,
    AlienAccent, // "Alíen"
    Chobotnice,
    Era,    // "Éra", no flags, no original name
    TomS,   // "Tom's"
    Rimsky, // "Římský"
    Cesta,
    Year1984,
    Bond, // "007"
    Abel  // "Ábel"
};

struct Catalogue {
    TestEnv::TempDatabase db;
    Connection conn;
    DataSet films, media, collections, contacts, genres, audio, countries;
    explicit Catalogue(const QString& provider) : db(provider) {}
    // Creates and fills the database and loads the lists; false with *error.
    bool Make(const QDate& today, QString* error);
    DataSet& List(int kind); // 0 films, 1 media, 2 collections, 3 contacts
};

using TestDb::Ids;

} // namespace FilterFixture
