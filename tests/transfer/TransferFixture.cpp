/*
 * Seeds a fresh catalogue with values and links that a transfer may damage, in two steps that a
 * test calls in turn. Make lets FilmFixture build the base rows, then overwrites some through
 * bound statements and inserts the broken links. AddPictures inserts the picture rows first and
 * then writes a file for each. Both stop at the first failure, put its cause in *error and undo
 * nothing, so a database that failed here is only part filled.
 */
#include "TransferFixture.h"

#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestImages.h"

#include <QDir>
#include <QFile>

namespace TransferFixture {

const QString Name = QString::fromUtf8("Kolja's cesta\\");
const QString Original = QString::fromUtf8("Коля");
// Blanks at both ends and the final newline are part of the value: trimming anywhere on the way
// changes it.
const QString Info = QString::fromUtf8("  Obsah: 'úvod' a C:\\filmy\\ \n");
const QString BonusInfo = QString::fromUtf8("Как снимали фильм 'Коля'");
// Seven letters and a space, 40 times, make 320 characters.
const QString PrizeInfo = QString::fromUtf8("Βραβείο ").repeated(40);
const QString StateName = QString::fromUtf8("Nový 'lesklý'");
// The doubled backslash keeps a real backslash before the digits 001 instead of forming an octal
// escape, so the text has eight characters.
const QString Barcode = QString::fromUtf8("8594\\001");

bool Make(Connection& conn, QString* error) {
    if (!FilmFixture::Make(conn, error)) return false;
    const QString stav = TestDb::FirstId(conn, QStringLiteral("c_stav"));
    const QString bonus = TestDb::FirstId(conn, QStringLiteral("c_bonus"));
    // One statement and its values, in the order of its question marks. The texts are bound, so
    // filling the catalogue does not itself depend on quoting.
    struct Bound {
        const char* sql;
        QVariantList values;
    };
    const Bound updates[] = {
        {"update film set nazev=?, original_nazev=?, info=?, vinfo=?, url=?, v_cislo2=?, fvidea=?, kvalita=? "
         "where id=1",
         {Name, Original, Info, QString::fromUtf8("Poznámka ‚x‘"),
          QStringLiteral("https://example.org/kolja"), 2.5, QStringLiteral("MPEG-2"), 3}},
        {"update medium set carovy_kod=?, pujcovne=?, velikost=? where id=1", {Barcode, 12.5, 4700}},
        {"update c_stav set nazev=? where id=?", {StateName, stav}},
        {"update c_bonus set nazev=? where id=?", {QStringLiteral("Bonus's"), bonus}},
        {"update bonus set info=?, delka=?, cz_tit=? where film_id=1", {BonusInfo, 12, 1}},
        {"update ceny set info=? where film_id=1", {PrizeInfo}},
        // Links whose code-list rows are missing: a bonus kind, an audio channel, a competition.
        {"insert into bonus (film_id,cislo,nazev,zanr_id) values (1,2,'Lost',99999)", {}},
        {"insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,20,99999)", {}},
        {"insert into ceny (film_id,rok,soutez_id,kategorie_id) values (1,1990,99999,1)", {}},
    };
    for (const Bound& b : updates) {
        if (!conn.Exec(QLatin1String(b.sql), b.values)) {
            *error = QLatin1String(b.sql) + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    }
    return true;
}

bool AddPictures(Connection& conn, const QString& pictureBase, QString* error) {
    // A film cover has medium_id 0 and the medium cover has film_id 0. The file names must match
    // the table of files below.
    const QStringList rows = {
        "insert into obaly (kolekce_id,medium_id,film_id,default_film,file) values (0,0,1,1,'000001_1.jpg')",
        "insert into obaly (kolekce_id,medium_id,film_id,default_film,file) values (0,0,1,0,'000001_2.png')",
        "insert into obaly (kolekce_id,medium_id,film_id,file) values (0,1,0,'000001_1m.jpg')",
        "insert into potisky (kolekce_id,medium_id,file) values (0,1,'000001_1.jpg')",
        "insert into galerie (film_id,file) values (1,'000001_1.jpg')",
    };
    if (!TestDb::Exec(conn, rows, error)) return false;
    // The name 000001_1.jpg occurs in three folders, and the different colours keep those pictures
    // distinguishable.
    const struct {
        const char* folder;
        const char* file;
        QColor colour;
    } files[] = {{"_obal", "000001_1.jpg", Qt::red},
                 {"_obal", "000001_2.png", Qt::green},
                 {"_obal", "000001_1m.jpg", Qt::blue},
                 {"_potisk", "000001_1.jpg", Qt::yellow},
                 {"_galerie", "000001_1.jpg", Qt::cyan}};
    for (const auto& f : files) {
        const QString folder = pictureBase + QLatin1String(f.folder);
        QDir().mkpath(folder);
        QFile out(folder + QLatin1Char('/') + QLatin1String(f.file));
        // The encoding follows the file's extension, so 000001_2.png really holds PNG data.
        const QByteArray bytes =
            ImageBytes(4, 4, f.colour, QByteArray(f.file).endsWith("png") ? "PNG" : "JPEG");
        // A short write counts as a failure too. A folder that could not be made shows up here,
        // when the open fails.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            *error = out.fileName();
            return false;
        }
    }
    return true;
}

} // namespace TransferFixture
