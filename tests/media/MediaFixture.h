#pragma once
// A catalogue with the real schema and the default code lists, plus one medium with one film that uses the
// first row of every code list, a genre, a country, an audio and a subtitle language, a prize, a bonus item
// and three people (Jan Novák directs and plays, Eva Nováková plays, Petr NOVÁK is linked nowhere).
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QString>

namespace MediaFixture {

// Fills the empty database conn is open on; false with *error on failure.
bool Make(Connection& conn, QString* error);

constexpr int FilmId = 1;
extern const char* const JanNovak;    // id of Jan Novák in lide, as text
extern const char* const EvaNovakova; // id of Eva Nováková
extern const char* const PetrNovak;   // id of Petr NOVÁK

// A database window on the catalogue with its lists open, as the editors' openers have it.
using Window = TestDb::Window;

} // namespace MediaFixture

// A fresh catalogue of the provider, open on conn.
#define MEDIA_CATALOGUE(tmp, conn, provider) TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, MediaFixture::Make)
