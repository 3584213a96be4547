#pragma once
// The catalogue the film card and copy tests carry films out of: the film fixture's catalogue, whose film 1
// is given texts that quoting gets wrong (apostrophes, a trailing backslash, Cyrillic and Greek letters),
// code-list names with apostrophes, links whose code-list rows are missing, and picture rows with files.
#include "platform/db/Connection.h"

#include <QString>

namespace TransferFixture {

extern const QString Name;      // film 1's name: an apostrophe and a trailing backslash
extern const QString Original;  // film 1's original name, in Cyrillic
extern const QString Info;      // film 1's description, with blanks around it
extern const QString BonusInfo; // the bonus item's description, Cyrillic
extern const QString PrizeInfo; // the prize's description, Greek, longer than 251 characters
extern const QString StateName; // the name of the medium state, with an apostrophe
extern const QString Barcode;   // medium 1's barcode, with a backslash

// FilmFixture::Make, then the texts above and the broken links.
bool Make(Connection& conn, QString* error);
// Writes picture files of the rows under pictureBase ("_obal", "_potisk", "_galerie"): two film covers, a
// medium cover, a disc print and a gallery picture of film 1 and its medium.
bool AddPictures(Connection& conn, const QString& pictureBase, QString* error);

} // namespace TransferFixture
