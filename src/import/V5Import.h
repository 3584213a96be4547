#pragma once
// The import of a version-5 catalogue into an open catalogue, without widgets: the owner data, the contacts,
// and for every old film row one new medium carrying one new film, with its booklet, cover and disc print,
// its countries, genres, languages, crew and cast, and the open loans and reservations of the disc.
#include "db/ImportRecords.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class Connection;
class TMyAppConfig;
class V5Source;

namespace V5Import {

// The value rules of an old film row. A read that failed is std::nullopt.
qint64 PieceCount(std::optional<qint64> dks);        // below 1, or unreadable: 1
QString OwnRating(std::optional<qint64> vhodnoceni); // 21 -> 1, 41 -> 2, 61 -> 3, 81 -> 4, 91 and up -> 5
QString Rating(std::optional<qint64> hodnoceni);     // 10 or less times 10; unreadable: 70
qint64 Length(const QString& text);                  // a trimmed whole number, else 0
QString WebAddress(const QString& url, const QString& url1); // both joined by ";" when both are set
// The booklet is decoded at full size below 400 000 bytes, at half size below 1 200 000, else at a quarter.
int BookletScale(qint64 bytes);
// The booklet picture decoded at its scale and encoded anew as JPEG; empty when it is no picture.
QByteArray BookletJpeg(const QByteArray& bytes);

struct Result {
    int contacts = 0;
    int films = 0;        // old film rows written as a medium and a film
    int failed = 0;       // old film rows that could not be written
    QString firstFailure; // the name of the first of them and the database's reason
    QString error;        // the read that ended the run early (the rows written before it stay)
    bool ok() const { return error.isEmpty(); }
};
// Told before each old film row: rows done so far and all rows.
using Progress = std::function<void(int done, int total)>;

// Runs the import from a connected source into the catalogue the connection is open on. pictureBase is the
// catalogue's picture base, without a trailing separator. Each old film row is written whole or not at all;
// its cover and disc print follow it, each on its own.
Result Run(V5Source& source, Connection& conn, const TMyAppConfig& config, const QString& pictureBase,
           const QDate& today, const QTime& now, const Progress& progress = {},
           const Import::CodeListAdded& added = {});

} // namespace V5Import
