#pragma once
// The statements of a database window's lists. They are plain text so that grids, filters, reports and
// templates can address the columns by the names and aliases given here; only a few items differ by provider.
#include <QDate>
#include <QString>

namespace ListSql {

// The three provider-dependent items (they carry their trailing comma).
QString FilmAvailabilityItem(const QString& provider);
QString MediumAvailabilityItem(const QString& provider);
QString ContactNameItem(const QString& provider);

// The select and from parts of the four main lists; their where parts are empty.
QString FilmSelect(const QString& provider);
QString FilmFrom();
QString MediumSelect(const QString& provider);
QString MediumFrom();
QString CollectionSelect();
QString CollectionFrom();
QString ContactSelect(const QString& provider);
QString ContactFrom();

// A main list's statement: select, " ", from, " ", where (an empty where leaves a trailing blank).
QString MainListStatement(const QString& select, const QString& from, const QString& where);
// The statement that re-reads one row of a main list: select, " ", from and the key text
// (for example " where film.id=:id").
QString RefreshStatement(const QString& select, const QString& from, const QString& keyText);
inline const char* FilmRefreshKey = " where film.id=:id";
inline const char* MediumRefreshKey = " where medium.id=:id";
inline const char* CollectionRefreshKey = " where kolekce.id=:id";
inline const char* ContactRefreshKey = " where zakaznik.id=:id";

// The media of one collection (id bare, "-1" when there is no collection).
QString CollectionMediaStatement(const QString& provider, const QString& collectionId);
// The films of one medium with their booklet picture (id bare, "0" when there is no medium).
QString MediumFilmsStatement(const QString& mediumId);
QString MediumLoansStatement();
QString FilmLoansStatement();
QString PeopleStatement();
QString AudioLanguageStatement();
// The parts of location barcodes of one kind (0 room, 1 place, 2 shelf, 3 row, 4 box).
QString BarcodePartStatement(int kind);

// Loans (never reservations) lent on or before the threshold date, written as DateToSql writes it.
QString OverdueLoansStatement(const QString& thresholdText);

// The sixteen code lists in the order of the query members.
enum class CodeList {
    Typ,
    Status,
    Edice,
    Zeme,
    Distributor,
    Menu,
    Norma,
    Format,
    Medium,
    Lokace,
    Zanr,
    Kanal,
    Bonus,
    Stav,
    Kategorie,
    Soutez
};
inline constexpr int CodeListCount = 16;
QString CodeListTable(CodeList list);
QString CodeListStatement(CodeList list);
// The client-side order of a code list, empty for those that keep the order of the statement.
QString CodeListClientOrder(CodeList list);

// The order text of a saved sort: field, blank, "asc" or "desc", ";".
QString SortOrderText(const QString& field, int direction);

} // namespace ListSql
