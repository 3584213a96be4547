#pragma once
// What the loan lists of the lending page and the overdue window read and hand to the loan book: the
// contact's loans, the overdue loans, the overviews' filters, and the items behind chosen rows.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class DataSet;

namespace LoanOverviews {

// The choice of a list's radio group: every item, only loans, only reservations.
enum class Show { All, Loans, Reservations };

// The current contact's open loans and reservations, one row per film of the medium. The reservation
// condition names the item's column: the servers do not let a condition name a column alias of the
// select list. A contact id that is no whole number lists nothing.
QString ContactLoansStatement(const QString& contactId, Show show);

// The client-side filter of a loan overview; empty for every row.
QString OverviewFilter(Show show);

// The overdue loans (never reservations), one row per film of the lent medium: lent on or before today
// less the days, the dates compared as the year-month-day texts they are stored as.
QString OverdueStatement(const QDate& today, int days);

// One open item behind a row of a loan list.
struct Item {
    QString zid, mediumId, contactId;
    QDate date; // the lend date; today when the row's date cannot be read
    QTime time;
    float price = 0;
    bool reservation = false;
};

// The items of the rows (in the list's current numbering), each item once however many of its films are
// chosen; only loans, or only reservations. The list's current row moves over the rows read.
QList<Item> ItemsOf(DataSet& list, const QList<int>& rows, bool reservations, const QDate& today);

} // namespace LoanOverviews
