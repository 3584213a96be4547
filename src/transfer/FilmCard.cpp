/*
 * Carries one film between a catalogue and a small SQLite file, the card. SaveCard gathers the
 * film, its medium, its linked rows and its booklet in memory, then writes them to a new file in
 * one transaction. AddFromCard goes the other way: ReadCard loads the file into a CardData, ids
 * are claimed, and WriteFilm inserts the film under those ids in one transaction. Linked rows
 * travel by name, without the catalogue's own row ids, so the adding side looks the names up in
 * its own code lists. Both directions rely on the same table and column names and on the version
 * pair in the info table.
 */
#include "transfer/FilmCard.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "film/FilmSave.h"
#include "film/MediumRows.h"
#include "pictures/PictureStore.h"
#include "platform/FileNames.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"
#include "transfer/SourceRows.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <cmath>
#include <stdexcept>

namespace FilmCard {

namespace {

using SourceRows::Text;

// One card column: its name, the list column it is read from, and whether it is a text column of the card
// (trimmed) or holds the source value's text as it is.
struct Column {
    const char* card;
    const char* source;
    bool text;
};

// Each card name must be a column of the medium table in SchemaStatements, or SQLite refuses the
// insert. The card's ks and dks are both filled from the source's dks.
const Column MediumColumns[] = {
    {"cislo", "cislo", false},
    {"vlicislo", "vlicislo", false},
    {"vyrazeno", "vyrazeno", false},
    {"lokace", "lokace", true},
    {"medium", "medium", true},
    {"typ", "typ", true},
    {"nazev", "nazev", true},
    {"carovy_kod", "carovy_kod", true},
    {"datum", "datum", false},
    {"ksmedii", "ksmedii", false},
    {"ks", "dks", false},
    {"dks", "dks", false},
    {"nakupni_cena", "nakupni_cena", false},
    {"velikost", "velikost", false},
    {"region1", "region1", false},
    {"region2", "region2", false},
    {"region3", "region3", false},
    {"region4", "region4", false},
    {"region5", "region5", false},
    {"region6", "region6", false},
    {"regiona", "regiona", false},
    {"regionb", "regionb", false},
    {"regionc", "regionc", false},
    {"copyprotected", "copyprotected", false},
    {"pujcovne", "pujcovne", false},
    {"stav", "stav", true},
};

// Three columns change their name on the way: dvdmenu becomes menu, norma_obrazu becomes norma and
// format_obrazu becomes format. WriteFilm reads them back by the card's names. Columns of the film
// table that are not listed here, such as magic or trailer, stay NULL in the card.
const Column FilmColumns[] = {
    {"kvl_id", "kvl_id", false},
    {"distributor", "distributor", true},
    {"menu", "dvdmenu", true},
    {"carovy_kod", "carovy_kod", true},
    {"datum", "datum", false},
    {"cislo", "cislo", false},
    {"vlicislo", "vlicislo", false},
    {"nazev", "nazev", true},
    {"d_nazev", "d_nazev", true},
    {"original_nazev", "original_nazev", true},
    {"n", "n", true},
    {"o_n", "o_n", true},
    {"typ", "typ", true},
    {"rok", "rok", false},
    {"info", "info", true},
    {"svinfo", "svinfo", true},
    {"vinfo", "vinfo", true},
    {"hodnoceni", "hodnoceni", false},
    {"vhodnoceni", "vhodnoceni", false},
    {"shlednuto", "shlednuto", false},
    {"kvalita", "kvalita", false},
    {"oscar", "oscar", false},
    {"clev", "clev", false},
    {"edice", "edice", true},
    {"norma", "norma_obrazu", true},
    {"format", "format_obrazu", true},
    {"status", "status", true},
    {"delka", "delka", false},
    {"url", "url", true},
    {"fvidea", "fvidea", true},
    {"faudia", "faudia", true},
    {"vkb", "vkb", true},
    {"akb", "akb", true},
    {"framerate", "framerate", true},
    {"rozliseni", "rozliseni", true},
    {"velikost", "velikost", false},
    {"jebooklet", "jebooklet", false},
    {"jeobal", "jeobal", false},
    {"v_check1", "v_check1", false},
    {"v_check2", "v_check2", false},
    {"v_check3", "v_check3", false},
    {"v_cislo1", "v_cislo1", false},
    {"v_cislo2", "v_cislo2", false},
    {"v_text1", "v_text1", true},
    {"v_text2", "v_text2", true},
    {"v_text3", "v_text3", true},
    {"v_text4", "v_text4", true},
    {"cernobily", "cernobily", false},
};

// One card row to insert: the table, its columns and their values (all bound as texts).
struct CardRow {
    QString table;
    QStringList columns;
    QVariantList values;
    // Columns and values are parallel lists: the insert in SaveCard pairs them by position, so
    // they may only grow together. Binding texts is enough for the number columns too, because
    // SQLite converts by column affinity: "5" bound to an integer column is stored as the number
    // 5.
    void Add(const QString& column, const QString& value) {
        columns << column;
        values << QVariant(value);
    }
};

// Builds a card row from a column table, whose length the compiler deduces as N. The source record
// is addressed by the source name and the row by the card name, so the order of the table is only
// the order of the insert.
template <size_t N> CardRow RowOf(const char* table, const Column (&columns)[N], const QSqlRecord& source) {
    CardRow row{QLatin1String(table), {}, {}};
    for (const Column& c : columns) {
        const QString value = Text(source, QLatin1String(c.source));
        row.Add(QLatin1String(c.card), c.text ? CardText(value) : value);
    }
    return row;
}

// The link sections: the statement on the catalogue (the film id appended), the card table, and the card
// columns each filled from the result column of the same name.
struct Section {
    const char* sql;
    const char* table;
    QStringList columns;
};

// The statements end in "film_id=" because SaveCard appends the number directly. The joins are
// inner ones, so a link whose code list row is gone does not reach the card. Audio names come from
// z_nazev and subtitle names from t_nazev, the same columns that AudioIds and SubtitleId search
// when the card is added. The order here is the order in which the tables are filled.
const QVector<Section>& Sections() {
    static const QVector<Section> sections = {
        {"select c_zeme.nazev as nazev,c_zeme.zkratka as zkratka from f_zeme, c_zeme where "
         "f_zeme.zeme_id=c_zeme.id and f_zeme.film_id=",
         "c_zeme",
         {"nazev", "zkratka"}},
        {"select c_zanr.nazev as nazev,c_zanr.zkratka as zkratka from f_zanr, c_zanr where "
         "f_zanr.zanr_id=c_zanr.id and f_zanr.film_id=",
         "c_zanr",
         {"nazev", "zkratka"}},
        {"select c_zeme.z_nazev as nazev,c_zeme.zkratka as zkratka,c_kanal.nazev as kanal_nazev from "
         "f_zvuk, c_zeme,c_kanal where f_zvuk.zvuk_id=c_zeme.id and f_zvuk.kanal_id=c_kanal.id and "
         "f_zvuk.film_id=",
         "c_zvuk",
         {"nazev", "zkratka"}},
        {"select c_zeme.t_nazev as nazev,c_zeme.zkratka as zkratka from f_tit, c_zeme where "
         "f_tit.tit_id=c_zeme.id and f_tit.film_id=",
         "c_tit",
         {"nazev", "zkratka"}},
        {"select lide.nkvl_id as nkvl_id,lide.kvl_id as kvl_id,lide.jmeno as jmeno,lide.prijmeni as "
         "prijmeni,lide.profese as profese, f_herci.role as role, f_herci.hlavni as hlavni from f_herci, "
         "lide "
         "where f_herci.lide_id=lide.id and f_herci.film_id=",
         "herci",
         {"nkvl_id", "kvl_id", "jmeno", "prijmeni", "profese", "role", "hlavni"}},
        {"select lide.nkvl_id as nkvl_id,lide.kvl_id as kvl_id,lide.jmeno as jmeno,lide.prijmeni as "
         "prijmeni,f_lide.profese as profese from f_lide, lide where f_lide.lide_id=lide.id and "
         "f_lide.film_id=",
         "lide",
         {"nkvl_id", "kvl_id", "jmeno", "prijmeni", "profese"}},
        {"select bonus.*,c_bonus.nazev as zanr from bonus,c_bonus where bonus.zanr_id=c_bonus.id and "
         "bonus.film_id=",
         "bonus",
         {"zanr", "cislo", "nazev", "delka", "cz_zvuk", "cz_tit", "shlednuto", "info", "vhodnoceni"}},
        {"select ceny.*, c_soutez.nazev as soutez,c_kategorie.nazev as kategorie from ceny,c_soutez,"
         "c_kategorie where c_soutez.id=ceny.soutez_id and c_kategorie.id=ceny.kategorie_id and film_id=",
         "ceny",
         {"rok", "nazev", "soutez", "info"}},
    };
    return sections;
}

// The card columns that are texts; the others hold the source value as it is.
bool IsCardText(const QString& column) {
    // These are card column names. A new text column of a section belongs in this list if it is to
    // be trimmed; numbers such as cislo, delka or hlavni pass through unchanged.
    static const QStringList texts = {"nazev", "zkratka", "jmeno", "prijmeni",
                                      "role",  "info",    "zanr",  "soutez"};
    return texts.contains(column);
}

// Returns false in every case, so that a caller can set the message and leave in one statement.
// The error pointer must not be null.
bool Fail(QString* error, const QString& text) {
    *error = text;
    return false;
}

// A booklet as the card keeps it: decoded and encoded again as JPEG; empty when it is no picture.
QByteArray ReencodedJpeg(const QByteArray& bytes) {
    // Both SaveCard and WriteFilm pass the picture through here, so what gets stored is the output
    // of this program's encoder and not the bytes that came in. The image format is recognised
    // from the content, so a PNG booklet also ends up as JPEG. Callers treat an empty result as
    // "no picture".
    if (bytes.isEmpty()) return {};
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull()) return {};
    return PictureStore::EncodeJpeg(image);
}

} // namespace

// The tables of a card, created in this order inside the transaction of SaveCard. No insert names
// the id, so SQLite numbers the rows itself in the order they are written, and ReadRows gets that
// order back by sorting on id. SQLite does not enforce the varchar lengths. A column that the
// column tables or Sections write must exist here, otherwise the whole card fails.
const QStringList& SchemaStatements() {
    static const QStringList statements = {
        "CREATE TABLE info (id integer primary key, datum date, dbmajorver varchar(3), dbminorver "
        "varchar(3))",
        "CREATE TABLE medium (id integer primary key, cislo integer, vlicislo integer, lokace varchar(50), "
        "medium varchar(50), typ varchar(50), nazev varchar(80), carovy_kod varchar(30), datum date, "
        "ksmedii integer, ks integer, dks integer, nakupni_cena float, region1 integer, region2 integer, "
        "region3 integer, region4 integer, region5 integer, region6 integer, regiona integer, regionb "
        "integer, regionc integer, velikost integer, copyprotected integer, pujcovne float, stav "
        "varchar(50), vyrazeno integer)",
        "CREATE TABLE c_zeme (id integer primary key, nazev varchar(40), zkratka varchar(15))",
        "CREATE TABLE c_zanr (id integer primary key, nazev varchar(40), zkratka varchar(15))",
        "CREATE TABLE c_zvuk (id integer primary key, nazev varchar(40), zkratka varchar(15))",
        "CREATE TABLE c_tit (id integer primary key, nazev varchar(40), zkratka varchar(15))",
        "CREATE TABLE herci (id integer primary key, nkvl_id integer, kvl_id integer, jmeno varchar(40), "
        "prijmeni varchar(40), profese integer, role varchar(40), hlavni integer)",
        "CREATE TABLE lide (id integer primary key, nkvl_id integer, kvl_id integer, jmeno varchar(40), "
        "prijmeni varchar(40), profese integer)",
        "CREATE TABLE film (id integer primary key, magic integer, nkvl_id integer, kvl_id integer, "
        "distributor varchar(60), menu varchar(50), carovy_kod varchar(30), datum date, cislo integer, "
        "vlcislo integer, vlicislo integer, nazev varchar(80), d_nazev varchar(80), original_nazev "
        "varchar(80), n varchar(2), o_n varchar(2), typ varchar(50), rok integer, info text, svinfo "
        "varchar(100), vinfo text, kolekce varchar(150), hodnoceni integer, vhodnoceni integer, shlednuto "
        "integer, kvalita integer, oscar integer, clev integer, edice varchar(50), norma varchar(50), format "
        "varchar(50), status varchar(50), delka integer, trailer varchar(200), url varchar(200), fvidea "
        "varchar(40), faudia varchar(40), vkb varchar(20), akb varchar(20), framerate varchar(20), "
        "rozliseni varchar(20), velikost integer, jebooklet integer, jeobal integer, v_check1 integer, "
        "v_check2 integer, v_check3 integer, v_cislo1 integer, v_cislo2 float, v_text1 varchar(40), v_text2 "
        "varchar(40), v_text3 varchar(40), v_text4 varchar(40), cernobily integer)",
        "CREATE TABLE booklet (id integer primary key, booklet blob)",
        "CREATE TABLE bonus (id integer primary key, cislo integer, nazev varchar(60), cz_zvuk integer, "
        "cz_tit integer, info text, delka integer, shlednuto integer, vhodnoceni integer, zanr varchar(40))",
        "CREATE TABLE ceny (id integer primary key, nazev varchar(255), soutez varchar(255), rok integer, "
        "info text)",
    };
    return statements;
}

// The one trimming rule of the card, applied when names are written and again when they are
// compared on adding, so that blanks around a name do not make it a different one.
QString CardText(const QString& text) {
    return TextTrim::Trimmed(text);
}

// Only the film name goes through SafeFileName; the extension is added afterwards and stays as
// written here.
QString ProposedFileName(const QString& filmName) {
    return FileNames::SafeFileName(filmName) + QStringLiteral(".kf7");
}

// Looks for the lowercase letters anywhere in the path: "film" becomes "film.kf7", while
// "film.kf7" stays as it is.
QString WithCardExtension(const QString& path) {
    return path.contains(QLatin1String("kf7")) ? path : path + QStringLiteral(".kf7");
}

bool SaveCard(Connection& source, const QString& filmId, const QString& path, const QDate& today,
              QString* error) {
    // Everything is read before the file is touched, so a failing read leaves an existing card as it was.
    bool isNumber = false;
    // The id is parsed first and only the parsed number is put into the SQL texts below. A text
    // that is no whole number, an empty one included, ends here with the message that the film was
    // not found.
    const qint64 id = filmId.toLongLong(&isNumber);
    if (!isNumber) return Fail(error, QStringLiteral("Film nebyl nalezen."));
    // The film has to be read before the medium, because its medium_id says which medium to read.
    QSqlRecord film, medium;
    if (!SourceRows::ReadFilm(source, id, &film, error)) return false;
    // The film's own medium, read by its id: the medium list may be filtered and not show it.
    if (!SourceRows::ReadMedium(source, Text(film, QStringLiteral("medium_id")).toLongLong(), &medium, error))
        return false;

    // All rows are collected here in the order they will be inserted. The card file is not opened
    // until this list and the booklet are complete.
    QVector<CardRow> rows;
    CardRow info{QStringLiteral("info"), {}, {}};
    // ReadCard accepts a card only when these two texts come back exactly as "7" and "00". The
    // columns are varchar, so SQLite keeps "00" as text; in an integer column it would turn into 0
    // and the card would be refused.
    info.Add(QStringLiteral("datum"), DataAccess::DateToSql(today));
    info.Add(QStringLiteral("dbmajorver"), QStringLiteral("7"));
    info.Add(QStringLiteral("dbminorver"), QStringLiteral("00"));
    rows << info << RowOf("medium", MediumColumns, medium) << RowOf("film", FilmColumns, film);
    // One query per section and one card row per result row; a section without links adds nothing.
    // A failing query ends the save while an existing file at the path is still untouched.
    for (const Section& s : Sections()) {
        bool ok = false;
        QSqlQuery q = source.Select(QLatin1String(s.sql) + QString::number(id), &ok);
        if (!ok) return Fail(error, source.LastError());
        while (q.next()) {
            const QSqlRecord r = q.record();
            CardRow row{QLatin1String(s.table), {}, {}};
            if (row.table == QLatin1String("c_zvuk")) {
                // An audio track is its language and its channel in one name.
                const QString channel = CardText(Text(r, QStringLiteral("kanal_nazev")));
                // With the language "česky" and the channel "5.1" the card gets the name "česky
                // 5.1". AudioIds takes such a name apart again, so the blank between the two parts
                // must stay.
                row.Add(QStringLiteral("nazev"),
                        CardText(Text(r, QStringLiteral("nazev"))) + QLatin1Char(' ') + channel);
                // The abbreviation carries the channel as well, for example "CZ 5.1", because
                // WriteFilm tries it through the same AudioIds when the full name finds nothing.
                row.Add(QStringLiteral("zkratka"),
                        CardText(Text(r, QStringLiteral("zkratka"))) + QLatin1Char(' ') + channel);
            } else if (row.table == QLatin1String("ceny")) {
                row.Add(QStringLiteral("rok"), Text(r, QStringLiteral("rok")));
                // The prize category travels in the column nazev; WriteFilm looks that column up
                // in c_kategorie. Changing the name on one side only would lose the category.
                row.Add(QStringLiteral("nazev"), CardText(Text(r, QStringLiteral("kategorie"))));
                row.Add(QStringLiteral("soutez"), CardText(Text(r, QStringLiteral("soutez"))));
                row.Add(QStringLiteral("info"), CardText(Text(r, QStringLiteral("info"))));
            } else {
                // The remaining sections are copied column by column under equal names. A further
                // column for c_zvuk or ceny has to be added in their own branches above.
                for (const QString& c : s.columns)
                    row.Add(c, IsCardText(c) ? CardText(Text(r, c)) : Text(r, c));
            }
            rows << row;
        }
    }
    // The count tells a film without a booklet row from one whose row holds no picture. The first
    // gets no booklet row in the card, the second gets one with NULL.
    bool ok = false;
    QSqlQuery hasBooklet = source.Select(
        QStringLiteral("select count(*) from booklet where film_id=") + QString::number(id), &ok);
    if (!ok) return Fail(error, source.LastError());
    const bool bookletRow = hasBooklet.next() && hasBooklet.value(0).toLongLong() > 0;
    QByteArray booklet;
    if (bookletRow) {
        // An error while reading ends the save, whereas bytes that are no picture only leave the
        // booklet empty. ok is therefore checked separately from the content.
        booklet = ReencodedJpeg(source.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                   QStringLiteral("film_id=") + QString::number(id), &ok));
        if (!ok) return Fail(error, source.LastError());
    }

    // A card is made whole or not at all: an old file that cannot go stops here.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Fail(error, QStringLiteral("Soubor %1 nelze přepsat.").arg(path));
    {
        // The connection lives in a block of its own and is closed before the file is removed
        // below, since Windows does not delete a file that is still open.
        Connection card;
        ConnectionParams params;
        params.provider = QStringLiteral("SQLite");
        params.database = path;
        // From here on written stays false after the first failure, and the && chains and the
        // break skip everything that would follow. One transaction around the tables and rows also
        // spares SQLite a disk sync for each insert.
        bool written = card.Open(params, true) && card.Begin();
        for (const QString& create : SchemaStatements())
            written = written && card.Exec(create);
        for (const CardRow& row : rows) {
            if (!written) break;
            // One question mark per column. The values are bound in the same order, so quotes or
            // other special characters in a film's texts never become part of the SQL.
            QStringList marks;
            for (int i = 0; i < row.columns.size(); ++i)
                marks << QStringLiteral("?");
            // The three texts are given to a single arg call, which fills the places in one pass
            // and does not search inserted text for further % marks.
            written = card.Exec(
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(row.table, row.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                row.values);
        }
        // The booklet goes in as bytes; an empty or unreadable picture leaves the row without one.
        if (written && bookletRow)
            written = booklet.isEmpty()
                          ? card.Exec(QStringLiteral("insert into booklet (booklet) values (NULL)"))
                          : card.Exec(QStringLiteral("insert into booklet (booklet) values (?)"),
                                      {QVariant(booklet)});
        // The card counts as written only once the commit has succeeded.
        written = written && card.Commit();
        if (!written) {
            *error = card.LastError();
            // Opening or Begin may be the step that failed, and then there is no transaction to
            // roll back.
            if (card.InTransaction()) card.Rollback();
        }
        card.Close();
        if (written) return true;
    }
    // Reached only after a failure: the partly made file is deleted, so no incomplete card is left
    // at the path. The general message stands in when the database gave no text.
    QFile::remove(path);
    if (error->isEmpty()) *error = QStringLiteral("Kartu nelze zapsat.");
    return false;
}

// Tries the formats in turn and returns the first valid date. "2024-03-05" fits the first,
// "2024-3-5" the second, "5.3.2024" the third and "5. 3. 2024" the fourth. For "2024-03-05
// 12:30:00" none of them fits, and the first ten characters are read as a date. Any other text, an
// empty one included, gives an invalid date, at which WriteFilm keeps the default.
QDate CardDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "d.M.yyyy", "d. M. yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    // A date with a time behind it.
    return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Turns a number text into one with a decimal point. "1 250,50" loses its blank, becomes "1250.50"
// and comes back as "1250.5". An empty text, or one that is no number such as "1.250,50", which
// ends up with two points, gives an empty result.
QString CardNumber(const QString& text) {
    QString t = text.trimmed();
    // A decimal comma of the saving system, or thousands blanks ("1 250,50").
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return {};
    // Fifteen significant digits are what a double holds reliably, so 0.1 is written as "0.1" and
    // not with a tail of rounding digits.
    return QString::number(d, 'g', 15);
}

namespace {

// What is read of a card before anything is written to the catalogue.
struct CardData {
    // ReadCard fills this and WriteFilm only reads it. The records hold copies of their values, so
    // they stay usable after the card is closed. An empty medium or film table leaves its record
    // without fields.
    QSqlRecord medium, film;
    // audio and audioAbbreviations run in parallel: entry i of both belongs to the same track.
    QStringList countries, genres, audio, audioAbbreviations, subtitles;
    QVector<QSqlRecord> cast, crew, bonus, prizes;
    bool hasBooklet = false;
    QByteArray booklet;
};

// Sorting by id keeps the order in which the card was written, and with it the order of the names
// in the joined texts. The table name goes into the SQL as it stands, so it must be one of the
// program's own names.
QVector<QSqlRecord> ReadRows(Connection& card, const QString& table) {
    QVector<QSqlRecord> rows;
    bool ok = false;
    QSqlQuery q = card.Select(QStringLiteral("select * from %1 order by id").arg(table), &ok);
    // A table the card lacks contributes nothing.
    while (ok && q.next())
        rows << q.record();
    return rows;
}

// Names are passed on untrimmed and in card order, duplicates included.
QStringList ReadNames(Connection& card, const QString& table) {
    QStringList names;
    for (const QSqlRecord& r : ReadRows(card, table))
        names << Text(r, QStringLiteral("nazev"));
    return names;
}

// Opens and reads the card; false when it is no card of this format.
bool ReadCard(const QString& path, CardData* data) {
    // A missing path or a folder is turned away before any connection is tried.
    if (!QFileInfo(path).isFile()) return false;
    Connection card;
    ConnectionParams params;
    params.provider = QStringLiteral("SQLite");
    params.database = path;
    if (!card.Open(params, false)) return false;
    bool ok = false;
    // SQLite reads a file only with the first statement, so a file of some other kind typically
    // shows itself here, as a failed select, and not when it is opened. An empty info table is
    // refused as well.
    QSqlQuery info = card.Select(QStringLiteral("select dbmajorver, dbminorver from info"), &ok);
    if (!ok || !info.next()) return false;
    if (info.value(0).toString() != QLatin1String("7") || info.value(1).toString() != QLatin1String("00"))
        return false;
    // The medium and the film must be readable before anything is written; an empty table gives an empty
    // row, every value of which reads as an empty text.
    for (auto [table, row] : {std::pair{"medium", &data->medium}, std::pair{"film", &data->film}}) {
        // Only the row with the lowest id counts. If either table is missing the card is refused,
        // unlike the list tables below, which may be absent.
        QSqlQuery q =
            card.Select(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)), &ok);
        if (!ok) return false;
        if (q.next()) *row = q.record();
    }
    data->countries = ReadNames(card, QStringLiteral("c_zeme"));
    data->genres = ReadNames(card, QStringLiteral("c_zanr"));
    // Both texts of a row are added in the same step, which keeps the two lists equally long and
    // their indexes matched.
    for (const QSqlRecord& r : ReadRows(card, QStringLiteral("c_zvuk"))) {
        data->audio << Text(r, QStringLiteral("nazev"));
        data->audioAbbreviations << Text(r, QStringLiteral("zkratka"));
    }
    data->subtitles = ReadNames(card, QStringLiteral("c_tit"));
    data->cast = ReadRows(card, QStringLiteral("herci"));
    data->crew = ReadRows(card, QStringLiteral("lide"));
    data->bonus = ReadRows(card, QStringLiteral("bonus"));
    data->prizes = ReadRows(card, QStringLiteral("ceny"));
    // A missing booklet table is accepted and leaves hasBooklet false. A NULL booklet gives empty
    // bytes, which WriteFilm treats like no picture.
    QSqlQuery b = card.Select(QStringLiteral("select booklet from booklet order by id"), &ok);
    if (ok && b.next()) {
        data->hasBooklet = true;
        data->booklet = b.value(0).toByteArray();
    }
    card.Close();
    return true;
}

// A joined text of names: ", " between every two.
void Append(QString& text, const QString& item) {
    // The separator is set before an item and only when text already stands there, so "Jan Novák"
    // and "Eva Malá" give "Jan Novák, Eva Malá" with nothing at either end.
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += item;
}

QString FullName(const QSqlRecord& person) {
    // The name used to find or create a person. Each part is trimmed by itself, so a stored "Jan "
    // and "Novák" still give "Jan Novák" with a single blank.
    return CardText(Text(person, QStringLiteral("jmeno"))) + QLatin1Char(' ') +
           CardText(Text(person, QStringLiteral("prijmeni")));
}

// The displayed name of a card person, as the joined texts show it.
QString ShownName(const QSqlRecord& person) {
    // Unlike FullName this leaves the parts untrimmed. The two agree for cards made by SaveCard,
    // which trims both parts when it writes them.
    return Text(person, QStringLiteral("jmeno")) + QLatin1Char(' ') +
           Text(person, QStringLiteral("prijmeni"));
}

using SourceRows::Exec;
using SourceRows::Failure;
using SourceRows::Quoted;
using SourceRows::Whole;

// The id of the audio language and channel of a card's audio name ("language channel"): the channel is the
// longest trailing part that names a channel of the catalogue (else the last word), the rest the language.
// False when either is not in the catalogue. A name that several rows carry ("česky" of Česko and of ČSSR)
// takes the row of the lowest id, on every provider, as the link writers do.
bool AudioIds(Connection& conn, const QString& name, QString* languageId, QString* channelId) {
    // At least one word is needed for the language and one for the channel. A shorter name, such
    // as an empty abbreviation, returns false without setting either id.
    const QStringList words = CardText(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) return false;
    auto lookupChannel = [&](const QString& channel) {
        return DataAccess::LookupId(
            conn, QStringLiteral("SELECT id FROM c_kanal where ") +
                      CodeListRows::CaseInsensitiveEquals(conn, QStringLiteral("nazev"),
                                                          DataAccess::EscapeSqlText(conn, channel)) +
                      QStringLiteral(" order by id"));
    };
    // The last word is the starting choice; the loop replaces it as soon as a longer ending is a
    // known channel.
    int split = words.size() - 1;
    QString channel = lookupChannel(words.last());
    // Goes from the longest ending to the shorter ones and stops at the first hit. For "česky
    // Dolby Digital 5.1" it tries "Dolby Digital 5.1" first, then "Digital 5.1". If the first is
    // in c_kanal, split becomes 1 and "česky" remains as the language. Starting at 1 keeps at
    // least one word for the language, and the last word is left out because it was looked up
    // above.
    for (int i = 1; i < words.size() - 1; ++i) {
        const QString id = lookupChannel(words.mid(i).join(QLatin1Char(' ')));
        if (id != QLatin1String("-1")) {
            channel = id;
            split = i;
            break;
        }
    }
    // The words before split are the language. It is compared with the audio name and with the
    // abbreviation, which is why the same method serves names such as "česky 5.1" and "CZ 5.1".
    const QString language = DataAccess::EscapeSqlText(conn, words.mid(0, split).join(QLatin1Char(' ')));
    *channelId = channel;
    *languageId = DataAccess::LookupId(
        conn, QStringLiteral("SELECT id FROM c_zeme where ") +
                  CodeListRows::CaseInsensitiveEquals(conn, QStringLiteral("z_nazev"), language) +
                  QStringLiteral(" or ") +
                  CodeListRows::CaseInsensitiveEquals(conn, QStringLiteral("zkratka"), language) +
                  QStringLiteral(" order by id"));
    // Both ids have been written by now even when one is "-1", so a caller may use them only after
    // a true result.
    return *channelId != QLatin1String("-1") && *languageId != QLatin1String("-1");
}

// Finds the language by its subtitle name or its abbreviation, ignoring case. The lowest id comes
// first when several rows match, and the result is "-1" when none does, which WriteFilm tests
// before linking.
QString SubtitleId(Connection& conn, const QString& name) {
    const QString e = DataAccess::EscapeSqlText(conn, name);
    return DataAccess::LookupId(conn,
                                QStringLiteral("SELECT id FROM c_zeme where ") +
                                    CodeListRows::CaseInsensitiveEquals(conn, QStringLiteral("t_nazev"), e) +
                                    QStringLiteral(" or ") +
                                    CodeListRows::CaseInsensitiveEquals(conn, QStringLiteral("zkratka"), e) +
                                    QStringLiteral(" order by id"));
}

// The joined texts of the film row and the widths of their columns.
struct Joined {
    // Each member collects the names for the film column that PutJoined fills from it.
    QString zeme, zanr, zvuky, titulky, herci, hlavni_role, namet, scenar, kamera, hudba, zvuk, rezie,
        producent;
};

// Shortens each joined text to the width given for its column. Only these display texts are cut:
// WriteFilm makes the link rows from the card's own lists, so a name that no longer fits here is
// still linked.
void PutJoined(const Joined& j, Import::TImportFilm& rec) {
    auto fit = [](const QString& text, int width) { return DataAccess::LeftWhole(text, width); };
    rec.zeme = fit(j.zeme, 120);
    rec.zanr = fit(j.zanr, 70);
    rec.zvuky = fit(j.zvuky, 70);
    rec.titulky = fit(j.titulky, 70);
    rec.herci = fit(j.herci, 255);
    rec.hlavni_role = fit(j.hlavni_role, 255);
    rec.namet = fit(j.namet, 120);
    rec.scenar = fit(j.scenar, 120);
    rec.kamera = fit(j.kamera, 120);
    rec.hudba = fit(j.hudba, 120);
    rec.zvuk = fit(j.zvuk, 120);
    rec.rezie = fit(j.rezie, 120);
    rec.producent = fit(j.producent, 120);
}

// Returns the joined text inside j that a profession number belongs to, so the pointer is valid
// only as long as j is. Numbers without a text give null. One of them is 6, the number WriteFilm
// passes for cast members, whose names are joined separately.
QString* CrewText(Joined& j, int profession) {
    switch (profession) {
    case 0:
        return &j.namet;
    case 1:
        return &j.scenar;
    case 2:
        return &j.kamera;
    case 3:
        return &j.hudba;
    case 4:
        return &j.zvuk;
    case 5:
        return &j.rezie;
    case 7:
        return &j.producent;
    default:
        return nullptr;
    }
}

// The ids were claimed before the transaction began; the film's claim row is its booklet row.
void WriteFilm(Connection& conn, const TMyAppConfig& config, const QDate& today, const CardData& card,
               qint64 mediumId, qint64 filmId, AddOutcome* out) {
    using SourceRows::CodeListId;
    // WriteFilm needs an open transaction. It throws on a failed write and leaves the rollback to
    // AddFromCard.
    const QSqlRecord& m = card.medium;
    const QSqlRecord& f = card.film;
    auto text = [](const QSqlRecord& r, const char* column) { return Text(r, QLatin1String(column)); };

    Import::TImportMedium medium;
    // The defaults must be set first: the assignments below replace them with the card's values,
    // and the fields not assigned keep them.
    Import::SetMediumRecordDefaults(conn, config, today, medium);
    medium.id = QString::number(mediumId);
    // The card holds names where the catalogue's medium row holds ids, so each of these texts goes
    // through the code list of its kind.
    medium.lokace_id = CodeListId(conn, QStringLiteral("c_lokace"), text(m, "lokace"));
    medium.medium_id = CodeListId(conn, QStringLiteral("c_medium"), text(m, "medium"));
    medium.typ_id = CodeListId(conn, QStringLiteral("c_typ"), text(m, "typ"));
    medium.stav_id = CodeListId(conn, QStringLiteral("c_stav"), text(m, "stav"));
    // The menu travels with the film; a card without one keeps the default of a new medium.
    if (!CardText(text(f, "menu")).isEmpty())
        medium.menu_id = CodeListId(conn, QStringLiteral("c_menu"), text(f, "menu"));
    medium.nazev = text(m, "nazev");
    medium.carovy_kod = text(m, "carovy_kod");
    // A card date that cannot be read leaves the default date in place. Valid ones are rewritten
    // by DateToSql, whatever form the card used.
    if (const QDate d = CardDate(text(m, "datum")); d.isValid()) medium.datum = DataAccess::DateToSql(d);
    medium.ksmedii = text(m, "ksmedii");
    // Prices go through CardNumber because the card keeps the source's text, which may have a
    // decimal comma.
    medium.nakupni_cena = CardNumber(text(m, "nakupni_cena"));
    medium.velikost = text(m, "velikost");
    medium.pujcovne = CardNumber(text(m, "pujcovne"));
    medium.copyprotected = text(m, "copyprotected");
    medium.cislo = text(m, "cislo");
    medium.vlicislo = text(m, "vlicislo");
    medium.region1 = text(m, "region1");
    medium.region2 = text(m, "region2");
    medium.region3 = text(m, "region3");
    medium.region4 = text(m, "region4");
    medium.region5 = text(m, "region5");
    medium.region6 = text(m, "region6");
    // The three columns count only together. A card that lacks even one of them gets "0" for all
    // three, since a missing column would otherwise read as an empty text.
    const bool regions = m.indexOf(QStringLiteral("regiona")) >= 0 &&
                         m.indexOf(QStringLiteral("regionb")) >= 0 &&
                         m.indexOf(QStringLiteral("regionc")) >= 0;
    medium.regiona = regions ? text(m, "regiona") : QStringLiteral("0");
    medium.regionb = regions ? text(m, "regionb") : QStringLiteral("0");
    medium.regionc = regions ? text(m, "regionc") : QStringLiteral("0");
    medium.vyrazeno = text(m, "vyrazeno");

    Import::TImportFilm film;
    // As with the medium, the defaults come first and the card's values after them.
    Import::SetFilmRecordDefaults(conn, config, today, film);
    film.id = QString::number(filmId);
    // The link between film and medium uses the claimed id, so it can be set before the medium row
    // is written.
    film.medium_id = medium.id;
    film.nazev = text(f, "nazev");
    film.original_nazev = text(f, "original_nazev");
    film.distributor_id = CodeListId(conn, QStringLiteral("c_distributor"), text(f, "distributor"));
    film.distributor = CardText(text(f, "distributor"));
    film.cernobily = text(f, "cernobily");
    film.kvl_id = text(f, "kvl_id");
    film.cislo = text(f, "cislo");
    film.typ_id = CodeListId(conn, QStringLiteral("c_typ"), text(f, "typ"));
    film.rok = text(f, "rok");
    film.info = text(f, "info");
    film.svinfo = text(f, "svinfo");
    film.vinfo = text(f, "vinfo");
    film.delka = text(f, "delka");
    // A card leaves vlcislo empty: the film then keeps the default of a new film.
    if (!CardText(text(f, "vlcislo")).isEmpty()) film.vlcislo = text(f, "vlcislo");
    film.vlicislo = text(f, "vlicislo");
    film.hodnoceni = text(f, "hodnoceni");
    film.vhodnoceni = text(f, "vhodnoceni");
    film.shlednuto = text(f, "shlednuto");
    film.kvalita = text(f, "kvalita");
    film.edice_id = CodeListId(conn, QStringLiteral("c_edice"), text(f, "edice"));
    film.norma_id = CodeListId(conn, QStringLiteral("c_norma"), text(f, "norma"));
    film.format_id = CodeListId(conn, QStringLiteral("c_format"), text(f, "format"));
    film.status_id = CodeListId(conn, QStringLiteral("c_status"), text(f, "status"));
    film.jeobal = text(f, "jeobal");
    // These columns have the same name in the card and in the film record, so they are copied by
    // looking the name up in the field table. A name that is not in that table sets nothing and
    // reports nothing, so a new entry must be spelled exactly like the field.
    for (const char* column :
         {"v_check1", "v_check2", "v_check3", "v_cislo1", "v_text1", "v_text2", "v_text3", "v_text4", "oscar",
          "clev", "url", "fvidea", "faudia", "vkb", "akb", "framerate", "rozliseni", "velikost"}) {
        for (int i = 0; i < Import::TImportFilm::FieldCount; ++i)
            if (qstrcmp(Import::TImportFilm::Fields()[size_t(i)].name, column) == 0)
                film.Field(i) = text(f, column);
    }
    // v_cislo2 is the decimal one of the user numbers and therefore goes through CardNumber, while
    // v_cislo1 is copied in the loop above.
    film.v_cislo2 = CardNumber(text(f, "v_cislo2"));
    if (const QDate d = CardDate(text(f, "datum")); d.isValid()) film.datum = DataAccess::DateToSql(d);

    // The joined texts come from the card's names, so the film row is written whole at once.
    Joined joined;
    for (const QString& name : card.countries)
        Append(joined.zeme, name);
    for (const QString& name : card.genres)
        Append(joined.zanr, name);
    for (const QString& name : card.audio)
        Append(joined.zvuky, name);
    for (const QString& name : card.subtitles)
        Append(joined.titulky, name);
    for (const QSqlRecord& actor : card.cast) {
        // Every actor goes into herci; those whose hlavni is not "0" are added to hlavni_role as
        // well. A card without that value counts as "0".
        Append(joined.herci, ShownName(actor));
        if (SourceRows::WholeOr(text(actor, "hlavni"), QStringLiteral("0")) != QLatin1String("0"))
            Append(joined.hlavni_role, ShownName(actor));
    }
    // The fallback is -1 and not 0, because 0 would put a person without a readable profession
    // into namet. CrewText answers -1 with null and the name is left out of the joined texts.
    for (const QSqlRecord& member : card.crew)
        if (QString* t =
                CrewText(joined, SourceRows::WholeOr(text(member, "profese"), QStringLiteral("-1")).toInt()))
            Append(*t, ShownName(member));
    PutJoined(joined, film);
    // The picture is decoded before the film row is written, because jebooklet is part of that
    // row. The flag follows the picture itself and not the card's own jebooklet, so an unreadable
    // booklet gives "0".
    const QByteArray booklet = card.hasBooklet ? ReencodedJpeg(card.booklet) : QByteArray();
    film.jebooklet = booklet.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");

    // The order matters: the medium row first, then the removal of its claim, then the film that
    // refers to it. The || stops at the first failure, so LastError belongs to the step that
    // failed.
    if (!Import::InsertMediumRecord(conn, medium) || !conn.Exec(MediumRules::DropMediumClaimSql(medium.id)) ||
        !Import::InsertFilmRecord(conn, film))
        throw Failure(conn.LastError());
    const QString fid = film.id;

    // The booklet row exists for every film; it holds the picture when the card had a readable one.
    if (!booklet.isEmpty() && !conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                 QStringLiteral("film_id=") + fid, booklet))
        throw Failure(conn.LastError());

    // A country or language the catalogue lacks is not linked; its name stays in the joined text.
    for (const QString& name : card.countries) {
        const QString id = CodeListId(conn, QStringLiteral("c_zeme"), name);
        if (id != QLatin1String("-1"))
            Exec(conn, QStringLiteral("insert into f_zeme (zeme_id,film_id) VALUES (%1,%2)").arg(id, fid));
    }
    // Genres are linked one by one in card order, with the id that CodeListId gives for the name.
    for (const QString& name : card.genres)
        Exec(conn, QStringLiteral("insert into f_zanr (zanr_id,film_id) VALUES (%1,%2)")
                       .arg(CodeListId(conn, QStringLiteral("c_zanr"), name), fid));
    for (qsizetype i = 0; i < card.audio.size(); ++i) {
        // A language without an audio name of its own travels by its abbreviation.
        QString language, channel;
        // The abbreviation is tried only when the full name finds no pair of ids. value(i) gives
        // an empty text past the end of the list, and AudioIds answers that with false. A track
        // that neither text identifies is not linked and survives only in the joined zvuky.
        if (AudioIds(conn, card.audio.at(i), &language, &channel) ||
            AudioIds(conn, card.audioAbbreviations.value(i), &language, &channel))
            Exec(conn, QStringLiteral("insert into f_zvuk (zvuk_id,kanal_id,film_id) VALUES (%1,%2,%3)")
                           .arg(language, channel, fid));
    }
    for (const QString& name : card.subtitles) {
        const QString id = SubtitleId(conn, CardText(name));
        if (id != QLatin1String("-1"))
            Exec(conn, QStringLiteral("insert into f_tit (tit_id,film_id) VALUES (%1,%2)").arg(id, fid));
    }
    // Shared by cast and crew: finds or creates the person and returns the id for the link row. A
    // person that can be neither found nor created ends the whole import, because the link row
    // would have nothing to point to.
    auto person = [&](const QSqlRecord& r, const QString& profession) {
        const QString id = CodeListRows::FindOrCreatePerson(
            conn, FullName(r), SourceRows::WholeOr(text(r, "kvl_id"), QStringLiteral("0")), profession);
        if (id == QLatin1String("-1")) throw Failure(conn.LastError());
        return id;
    };
    // All four values go into one arg call. A role text that happens to contain "%4" is therefore
    // stored as it is and not taken for a place to fill.
    for (const QSqlRecord& actor : card.cast)
        Exec(conn, QStringLiteral("insert into f_herci (lide_id,film_id,role,hlavni) VALUES (%1,%2,%3,%4)")
                       .arg(person(actor, QStringLiteral("6")), fid, Quoted(conn, text(actor, "role")),
                            Whole(conn, text(actor, "hlavni"))));
    for (const QSqlRecord& member : card.crew) {
        // Here the profession is needed twice, for finding the person and for the link row, so it
        // is worked out once with a single fallback.
        const QString profession = SourceRows::WholeOr(text(member, "profese"), QStringLiteral("0"));
        Exec(conn, QStringLiteral("insert into f_lide (lide_id,film_id,profese) VALUES (%1,%2,%3)")
                       .arg(person(member, profession), fid, Whole(conn, profession)));
    }
    for (const QSqlRecord& b : card.bonus) {
        const QString info = text(b, "info");
        // The values must stand in the order of the column names. They are joined and not placed
        // with arg, so % signs in the texts have no effect. info goes in twice: in full, and
        // shortened for info_text.
        Exec(conn,
             QStringLiteral("insert into bonus (film_id,zanr_id,cislo,nazev,delka,cz_zvuk,cz_tit,shlednuto,"
                            "info,info_text,vhodnoceni) values (") +
                 QStringList{fid, CodeListId(conn, QStringLiteral("c_bonus"), text(b, "zanr")),
                             Whole(conn, text(b, "cislo")), Quoted(conn, text(b, "nazev")),
                             Whole(conn, text(b, "delka")), Whole(conn, text(b, "cz_zvuk")),
                             Whole(conn, text(b, "cz_tit")), Whole(conn, text(b, "shlednuto")),
                             Quoted(conn, info), Quoted(conn, DataAccess::LeftWhole(info, 251)),
                             Whole(conn, text(b, "vhodnoceni"))}
                     .join(QLatin1Char(',')) +
                 QLatin1Char(')'));
    }
    // The mirror of what SaveCard does with prizes: nazev holds the category and soutez the
    // competition, and both are turned into ids here.
    for (const QSqlRecord& p : card.prizes) {
        const QString info = text(p, "info");
        Exec(conn,
             QStringLiteral("insert into ceny (film_id,rok,kategorie_id,soutez_id,info,info_text) values (") +
                 QStringList{fid, Whole(conn, text(p, "rok")),
                             CodeListId(conn, QStringLiteral("c_kategorie"), text(p, "nazev")),
                             CodeListId(conn, QStringLiteral("c_soutez"), text(p, "soutez")),
                             Quoted(conn, info), Quoted(conn, DataAccess::LeftWhole(info, 251))}
                     .join(QLatin1Char(',')) +
                 QLatin1Char(')'));
    }
    // Set last, once every insert has succeeded. The commit is still to come, so AddFromCard
    // resets both ids if it fails.
    out->filmId = filmId;
    out->mediumId = mediumId;
}

} // namespace

AddOutcome AddFromCard(Connection& target, const TMyAppConfig& config, const QString& path,
                       const QDate& today) {
    AddOutcome out;
    CardData card;
    // The card is read completely and closed before the catalogue is touched, so a file that is no
    // card changes nothing there.
    if (!ReadCard(path, &card)) {
        out.result = AddOutcome::NotACard;
        return out;
    }
    // Declared before the transaction and outside the try block, so it outlives both the commit
    // and the rollback.
    FilmSave::HeldIds ids(target);
    // One medium and one film are claimed, and only then does the transaction begin. The message
    // of a failed claim is kept; when there is none, the connection's last error is used.
    if (!ids.Claim(1, 1, &out.error) || !target.Begin()) {
        if (out.error.isEmpty()) out.error = target.LastError();
        return out;
    }
    try {
        // Exactly one id of each kind was claimed, so index 0 is the right one in both lists.
        WriteFilm(target, config, today, card, ids.Media().at(0), ids.Films().at(0), &out);
        if (!target.Commit()) throw Failure(target.LastError());
        out.result = AddOutcome::Added;
    } catch (const std::exception& e) {
        // A throw may also come from the failed commit, so it is checked whether a transaction is
        // still open before rolling back.
        if (target.InTransaction()) target.Rollback();
        out.result = AddOutcome::Failed;
        out.error = QString::fromStdString(e.what());
        // WriteFilm may already have stored the ids when the commit failed. They are reset so that
        // the caller does not get the id of a film that was rolled back.
        out.filmId = out.mediumId = -1;
    }
    return out;
}

} // namespace FilmCard
