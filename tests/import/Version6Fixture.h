#pragma once
// Catalogues of the previous program generation (".kvl6"), made by the tests, since no real one may be
// used. The tables and columns are those the conversion reads. Choices where the old format is not known:
// ids and numbers are INTEGER (prices REAL), texts TEXT; the dates the conversion reads as date values are
// stored as "yyyy-MM-dd" texts, times as "HH:mm:ss", and film.datum_editace as "d.m.yyyy", the program's
// own date format, which the conversion parses as text.
#include <QString>
#include <QStringList>

namespace Version6Fixture {

struct Options {
    bool bonusGenres = true;     // the table bonzanr
    bool optionalColumns = true; // zaznam: region, vlicislo, copyprotected, vlcislo, velikost; info: ulice,
                                 // obec, psc; film: vlicislo, vlcislo, oscar, clev, barcode_excel, file,
                                 // file_path
};

// Writes the small catalogue every conversion test starts from into a new file; false with *error.
bool Make(const QString& path, const Options& options, QString* error);
// Runs statements on an old file (extra rows, damage); false with the failing one in *error.
bool Exec(const QString& path, const QStringList& statements, QString* error);

// The texts of the films whose cut points the tests pin.
QString LongInfo();  // 256 characters
QString LongCast();  // a numeric reference across the 251st character
QString LongVinfo(); // 300 characters

} // namespace Version6Fixture
