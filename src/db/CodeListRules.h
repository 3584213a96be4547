#pragma once
// What the code-list editors write: a row saved, deleted, renumbered, moved or shown/hidden, each in one
// transaction on the database window's connection. The editors only gather the user's input and call these.
#include <QString>
#include <QStringList>
#include <vector>

class Connection;

namespace CodeListRules {

// The code lists that the general editor maintains, in the order of the "Číselníky" menu.
struct CodeListInfo {
    const char* table;
    const char* command; // the menu command that opens it
    bool abbreviation;   // the table has zkratka
    bool colour;         // the table has barva, and its editor shows it
};
const std::vector<CodeListInfo>& CodeLists();
const CodeListInfo* FindCodeList(const QString& table);

// The columns of other tables that hold an id of the table's rows ("f_zanr.zanr_id" ...); empty for a
// table nobody refers to.
QStringList ReferencingColumns(const QString& table);

// 1 + the greatest positive pozice of the table; 1 when no row has one or the statement fails.
qint64 NextPosition(Connection& conn, const QString& table);

// The fields of one row as the editor's panel holds them.
struct Row {
    QString nazev;
    QString vlastniNazev;
    QString zkratka;
    QString barva;
    bool active = true;
};

enum class Outcome { Done, InUse, Failed };

// A new row (id empty) is inserted with pozice = NextPosition; an existing row is updated and keeps its
// pozice. zkratka and barva are written only when asked for. *newId gets the id of an inserted row.
// False with the database's answer in *error; nothing is then written.
bool SaveRow(Connection& conn, const QString& table, const QString& id, const Row& row, bool withAbbreviation,
             bool withColour, QString* newId, QString* error);

// Deletes a row that no other row refers to. A row in use, or one whose use cannot be counted, is kept
// (InUse, or Failed with *error).
Outcome DeleteRow(Connection& conn, const QString& table, const QString& id, QString* error);

// True when a row of another table refers to the id; *ok is false when a count failed.
bool IsUsed(Connection& conn, const QString& table, const QString& id, bool* ok);

// pozice = 1, 2, 3 ... in the order of the ids given.
bool Renumber(Connection& conn, const QString& table, const QStringList& idsInOrder, QString* error);

// Gives the row id the position otherPosition and the row otherId the position position (a position below
// 1 of the neighbour counts as 1), so that the two rows change places.
bool SwapPositions(Connection& conn, const QString& table, const QString& id, qint64 position,
                   const QString& otherId, qint64 otherPosition, QString* error);

// Writes one of the flag columns (stav, stav_zvuk, stav_tit) of a row.
bool SetFlag(Connection& conn, const QString& table, const QString& id, const QString& column, bool on,
             QString* error);

// ---- countries ----
// The countries a new catalogue receives have the ids 1 to 273; rows the user adds come after them.
constexpr qint64 LastShippedCountryId = 273;
bool IsShippedCountry(qint64 id);

struct CountryRow {
    QString nazev;
    QString vlastniNazev;
    QString zkratka;
    QString zNazev;
    QString zZkratka;
    QString tNazev;
    QString tZkratka;
    bool country = true;
    bool audio = false;
    bool subtitles = false;
};

// A new country (id empty) gets no pozice; a shipped country keeps its nazev and zkratka whatever the row
// says.
bool SaveCountry(Connection& conn, const QString& id, const CountryRow& row, QString* newId, QString* error);
// A shipped country is never deleted (Failed with a reason); an own one only when no film uses it.
Outcome DeleteCountry(Connection& conn, const QString& id, QString* error);

} // namespace CodeListRules
