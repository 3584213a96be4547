#pragma once
// The figures of the statistics window ("Statistika"): the count pages (how many films or media fall under
// each row of a code list, how the films are rated), the overall totals, the version information, the loan
// rankings and the reset of the loan counters of the period; and the workbooks that export the count pages.
// Everything is read on the database window's connection; nothing is kept between two computations.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QDate;

class DbWindowData;
class XlsWorkbook;

namespace Statistics {

// The fourteen count pages, in the order of the window's pager (after "Základní informace").
enum class CountPage {
    Zanr,
    Zvuk,
    Tit,
    Typ,
    Medium,
    Zeme,
    Lokace,
    Edice,
    Status,
    Distributor,
    Format,
    Norma,
    Hodnoceni,
    Vhodnoceni
};
inline constexpr int CountPageCount = 14;

struct PageInfo {
    const char* objectName; // "TSzanr"
    const char* caption;    // the pager's caption and the header of the text column
    const char* strip;      // the title strip above the grid
    const char* gridName;   // "GridZanry"
    const char* sheetName;  // the sheet of the full export
    const char* stepText;   // the progress line of the computation
};
const PageInfo& Info(CountPage page);
// The pages in the order of the full export's sheets, and in the order of the computation.
std::vector<CountPage> SheetOrder();
std::vector<CountPage> ComputeOrder();

struct CountRow {
    QString text; // a code-list name, a rating range, or the own rating 0 to 5
    qint64 count = 0;
};

// What the pages, the totals and the rankings of one computation share: one pass over the wide film table
// reads every film column they count, sum or rank by (each own statement would read the whole table again).
// On SQLite, where a statement's work is the program's own, the link pages count the link rows of the films
// that pass found instead of joining every film to its links.
class CountCache {
public:
    CountCache();
    ~CountCache();
    CountCache(const CountCache&) = delete;
    CountCache& operator=(const CountCache&) = delete;
    struct Data;
    std::unique_ptr<Data> d;
};

// One page's rows in the order of their source, each with its count. Rows that share a name are counted
// each by its own id. False with *error when a statement failed. A cache serves the pages of one
// computation.
bool Count(DbWindowData& db, CountPage page, std::vector<CountRow>& rows, QString* error,
           CountCache* cache = nullptr);
// The rows as the page first shows them: by count, the largest first; equal counts keep their order.
void SortByCount(std::vector<CountRow>& rows);

// The page "Základní informace": each value as its label shows it.
struct Summary {
    QString films = QStringLiteral("0"), media = QStringLiteral("0"), pieces = QStringLiteral("0");
    QString totalPrice = QStringLiteral("0"), averagePrice = QStringLiteral("0");
    QString totalLength = QStringLiteral("0"), averageLength = QStringLiteral("0");
    QString appVersion = QStringLiteral("0.0"), dbVersion = QStringLiteral("0.0");
    QString loansTotal = QStringLiteral("0"), loansPeriod = QStringLiteral("0");
    QString resetDate = QStringLiteral("1.1.2006");
    QString lentFilms = QStringLiteral("0"), reservedFilms = QStringLiteral("0");
};
bool ComputeSummary(DbWindowData& db, const QString& currency, Summary& summary, QString* error,
                    CountCache* cache = nullptr);

// A number with its digits grouped by thousands with a blank ("# ##0.00", "# ##0"); the decimal point is the
// locale's unless one is given.
QString FormatNumber(double value, int decimals, QChar decimalPoint = QChar());

// The page "Půjčovna": the most lent films and the contacts who borrowed most, since the reset and in total;
// at most five lines each, counters of 0 left out.
struct Rankings {
    QStringList periodFilms, totalFilms, periodContacts, totalContacts;
};
bool ComputeRankings(DbWindowData& db, Rankings& rankings, QString* error, CountCache* cache = nullptr);
// The page's text as HTML: four bold headings, each followed by its lines.
QString RankingsHtml(const Rankings& rankings, const QString& resetDate);

// Sets the period counters of films and contacts to 0 and the reset date to the day given, in one
// transaction; nothing is changed when a statement fails (*error says which).
bool ResetCounters(DbWindowData& db, const QDate& today, QString* error);

// ---- the XLS export ----
// One statistics sheet: the two headings in row 1, then one row per grid row (text, count), every cell a
// text.
void WriteCountSheet(XlsWorkbook& book, int sheet, const std::vector<CountRow>& rows);
// The full export: the given pages' rows in SheetOrder(), fourteen named sheets before the workbook's initial
// sheet, which keeps "Export statistiky" in A1. progress gets each sheet's name.
void WriteFullExport(XlsWorkbook& book, const std::vector<std::vector<CountRow>>& rowsBySheet,
                     const std::function<void(const QString&)>& progress = {});
// "Exportuji záznam 3 z 14"
QString RowProgressText(int n, int total);

} // namespace Statistics
