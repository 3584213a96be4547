#pragma once
// Location barcodes: room, place, shelf, row and box numbers, the item's own number and the EAN-13 check
// digit, 13 characters in all. Building and reading the text needs no database; the parts themselves are
// rows of c_barcode (typ 0 room, 1 place, 2 shelf, 3 row, 4 box), kept by the part editor.
#include <QString>
#include <array>

class Connection;

namespace LocationBarcode {

constexpr int PartKinds = 5;
constexpr int Length = 13;
// The item's number has four places on the label.
constexpr int NumberWidth = 4;

// The number as it goes onto the label: its first four characters when it is longer (printed labels rely
// on that layout), otherwise left-filled with "0".
QString NumberPiece(const QString& number);
// False when the number has more than four characters, so the label carries only its beginning.
bool NumberFits(const QString& number);

// Room, place and shelf numbers left-filled to two characters (never cut), row and box as they are, then
// the number piece. The check digit is appended only when those pieces make exactly twelve characters;
// otherwise the text comes back without it. partNumbers holds the cislo of each kind as text (empty when
// the kind has no part).
QString Build(const std::array<QString, PartKinds>& partNumbers, const QString& number);

// One piece read back from a barcode.
struct Piece {
    QString text;       // the characters as scanned ("04", "1", "" when the code is too short)
    bool valid = false; // the characters are a number
    int number = 0;     // that number (04 gives 4)
};
struct Decoded {
    std::array<Piece, PartKinds> parts;
    QString number; // characters 9-12 as scanned
};
// Characters 1-2, 3-4 and 5-6 are the room, place and shelf, 7 the row and 8 the box. A piece that is not
// a number (or missing) is marked invalid: it names no part.
Decoded Decode(const QString& code);

} // namespace LocationBarcode

namespace BarcodeParts {

// The highest number a part of the type may have: one digit for rows and boxes (their single place in the
// code; a larger row would lengthen the code past thirteen characters), two for the others.
int MaxNumber(int type);

// 1 + the greatest number of the type (1 for a type without parts). False with *error when it cannot be
// read.
bool ProposeNumber(Connection& conn, int type, int* number, QString* error);

enum class Outcome { Done, Duplicate, LastPart, Failed };

// Saves a part: a new one (id empty; *newId gets its id) or the part id. A number that another part of
// the type already uses is refused (Duplicate), on a new part and on an edited one alike; nothing is then
// written.
Outcome SavePart(Connection& conn, int type, const QString& id, const QString& name, int number,
                 QString* newId, QString* error);

// Deletes the part id unless it is the last part of its type (LastPart).
Outcome DeletePart(Connection& conn, int type, const QString& id, QString* error);

} // namespace BarcodeParts
