#pragma once
// The film and medium records through which every importer, the film cards, the video-file import and the
// copying between catalogues put together new rows of film and medium, and their insertion with one
// statement each. A record is a plain value: every field a text, filled with the defaults of a new film or
// medium, optionally from the current row of another catalogue's list, then by the caller (ids, numbers,
// names), and inserted by value.
#include <QDate>
#include <QString>
#include <array>
#include <functional>

class Connection;
class QSqlRecord;
class TMyAppConfig;

namespace Import {

// How a field is written: ids, whole numbers and flags are parsed and written as whole numbers (an empty or
// unreadable one as 0), numbers with decimals with a dot, dates as year-month-day (an empty or unreadable
// one as NULL), texts trimmed and escaped.
enum class FieldKind { Whole, Decimal, Date, Text };

struct FieldInfo {
    const char* name;
    FieldKind kind;
};

class TImportFilm {
public:
    QString id, magic, medium_id, kvl_id, distributor_id, cernobily, datum, cislo, nazev, original_nazev,
        typ_id, rok, info, rezie, zanr, titulky, zvuky, zeme, hlavni_role, herci, vlcislo, vlicislo,
        distributor, producent, namet, scenar, kamera, hudba, zvuk, svinfo, vinfo, hodnoceni, vhodnoceni,
        shlednuto, shlednuto_datum, shlednuto_krat, kvalita, edice_id, norma_id, format_id, status_id,
        barcode_excel, oscar, clev, vlcena1, vlcena2, vlcena3, delka, trailer, url, pujceno, fvidea, faudia,
        vkb, akb, framerate, rozliseni, velikost, stat, cstat, jebooklet, jeobal, datum_editace, file,
        file_path, v_check1, v_check2, v_check3, v_cislo1, v_cislo2, v_text1, v_text2, v_text3, v_text4,
        pristupnost, poradi;

    static constexpr int FieldCount = 76;
    // The fields in record order, which is the order of insertion (without the derived columns).
    static const std::array<FieldInfo, FieldCount>& Fields();
    QString& Field(int pos);
    const QString& Field(int pos) const;
};

class TImportMedium {
public:
    QString id, kolekce_id, magic, cislo, menu_id, lokace_id, medium_id, typ_id, filmu, nazev, carovy_kod,
        datum, ksmedii, ks, dks, nakupni_cena, velikost, pujcovne, pujceno, reserve, copyprotected, vlcislo,
        vlicislo, stav_id, region1, region2, region3, region4, region5, region6, regiona, regionb, regionc,
        datum_editace, potisk_file, vyrazeno, poradi, delka, jepotisk;

    static constexpr int FieldCount = 39;
    // The fields in record order; the insertion writes the last four as poradi, jepotisk, vyrazeno and never
    // writes delka.
    static const std::array<FieldInfo, FieldCount>& Fields();
    QString& Field(int pos);
    const QString& Field(int pos) const;
};

// The one way a record's value becomes an SQL literal on the connection's provider.
QString Literal(const QString& provider, FieldKind kind, const QString& value);

// Told the code-list table to which a row was added, so that a window can reload its list of it.
using CodeListAdded = std::function<void(const QString& table)>;

// The id of the code-list row named exactly name (letter case counts), else of its "N/A" row (added when
// the list lacks it); never whichever row a previous lookup happened to leave current.
QString DefaultCodeListId(Connection& conn, const QString& table, const QString& name,
                          const CodeListAdded& added = {});

// The defaults of a new film and medium in the catalogue the connection is open on, from the settings of a
// new film ([nfilm]) and new medium ([nmedium]). Each sets only the fields a new row has by default.
void SetFilmRecordDefaults(Connection& conn, const TMyAppConfig& config, const QDate& today, TImportFilm& rec,
                           const CodeListAdded& added = {});
void SetMediumRecordDefaults(Connection& conn, const TMyAppConfig& config, const QDate& today,
                             TImportMedium& rec, const CodeListAdded& added = {});

// Copies the film or medium of a list row (the columns of the film or medium list, of this or another
// catalogue) into the record. Code lists travel by name: each name is found in the target catalogue the
// connection is open on, or added to it; an empty name means "N/A".
void FilmRecordFromCurrent(Connection& target, const QSqlRecord& source, TImportFilm& rec,
                           const CodeListAdded& added = {});
void MediumRecordFromCurrent(Connection& target, const QSqlRecord& source, const QDate& today,
                             TImportMedium& rec, const CodeListAdded& added = {});

// The insert statements of a record, and their execution. The caller sets the ids first (and a film's
// medium_id, the medium being inserted before its films). False when the row was not written.
QString FilmInsertStatement(const QString& provider, const TImportFilm& rec);
QString MediumInsertStatement(const QString& provider, const TImportMedium& rec);
bool InsertFilmRecord(Connection& conn, TImportFilm rec);
bool InsertMediumRecord(Connection& conn, TImportMedium rec);

} // namespace Import
