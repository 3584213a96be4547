#pragma once
// A small catalogue for the output record and the templates, made with the real schema:
//   film 1 "Pelíšky": fully linked (7 genres, 25 audio tracks, 3 subtitles, 2 countries, 120 actors of whom
//     3 in main roles, crew of every profession, people with online ids), on medium 1 (regions 2 and B, in
//     collection 1), a 600 x 800 booklet JPEG and two covers (the second is the default);
//   film 2, named with a script element: no code lists, no medium, a booklet row without a picture;
//   film 3 "Kolja": on medium 1 with an empty original name, no booklet row, a cover whose file name leads
//     out of the cover folder;
//   medium 2 without films (a second price for the statistics).
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

namespace FilmFixture {

ConnectionParams ParamsOf(const TestEnv::TempDatabase& db);

// Creates the schema and the rows on the open connection, and the cover files under pictureBase + "_obal".
bool Make(Connection& conn, const QString& pictureBase, QString* error);

} // namespace FilmFixture
