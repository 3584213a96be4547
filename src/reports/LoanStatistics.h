#pragma once
// The loans of a period, as the lending page "Statistika" lists them: every medium lent in the period (open
// loans first, then the finished ones), one row per film on it, with the contact and the fee; the six period
// buttons; and the export of the list into a workbook.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <utility>
#include <vector>

class DbWindowData;
class XlsWorkbook;

namespace LoanStatistics {

enum class Period { Today, Yesterday, ThisMonth, LastMonth, ThisYear, LastYear };

// 28 to 31; February has 29 days in a leap year (divisible by 4, and by 400 when divisible by 100).
int DaysInMonth(int month, int year);
// The first and the last day of the period as seen on the given day.
std::pair<QDate, QDate> PeriodDates(Period period, const QDate& today);

struct LoanRow {
    QString loan; // which loan the row belongs to ("i12" open, "h7" finished): a loan's fee counts once
    QDate date;
    QTime time;
    QString contactBarcode, firstName, lastName;
    double fee = 0;
    QString mediumNumber, filmNumber, filmName, originalName; // empty for a medium without films
};

// The loans lent between the two days (both included; the time of day does not count); reservations are
// not loans. False with *error when a statement failed.
bool Load(DbWindowData& db, const QDate& from, const QDate& to, std::vector<LoanRow>& rows, QString* error);

// The footers: the fees of the listed loans, each loan once, and the number of rows.
double FeeTotal(const std::vector<LoanRow>& rows);
QString FeeFooter(double total);                      // "Celkem 1 234.50 Kč"
QString CountFooter(int rows);                        // "Celkem 3 půjčeno"
QString FeeText(double fee);                          // "12.50 Kč" as the column shows it
inline constexpr const char* TimeFormat = "HH:mm:ss"; // the list
inline constexpr const char* ExportTimeFormat = "H:mm:ss";

// The column headers, in order.
QStringList Headers();
// The texts of one row in the column order, as the export writes them.
QStringList ExportTexts(const LoanRow& row);

// "Export statistiky" in C1, the headers in row 3, the rows from row 4, fitted columns.
void WriteExport(XlsWorkbook& book, const std::vector<LoanRow>& rows);

} // namespace LoanStatistics
