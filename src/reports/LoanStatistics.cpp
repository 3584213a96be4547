#include "reports/LoanStatistics.h"

#include "db/DbwindowData.h"
#include "platform/DateText.h"
#include "platform/db/DataSet.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/Statistics.h"

#include <set>

namespace LoanStatistics {

int DaysInMonth(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default:
        return 31;
    }
}

std::pair<QDate, QDate> PeriodDates(Period period, const QDate& today) {
    const int y = today.year();
    const int m = today.month();
    switch (period) {
    case Period::Today:
        return {today, today};
    case Period::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case Period::ThisMonth:
        return {QDate(y, m, 1), today};
    case Period::LastMonth: {
        const int pm = m == 1 ? 12 : m - 1;
        const int py = m == 1 ? y - 1 : y;
        return {QDate(py, pm, 1), QDate(py, pm, DaysInMonth(pm, py))};
    }
    case Period::ThisYear:
        return {QDate(y, 1, 1), today};
    case Period::LastYear:
        return {QDate(y - 1, 1, 1), QDate(y - 1, 12, DaysInMonth(12, y - 1))};
    }
    return {today, today};
}

namespace {

// Open loans and finished loans differ in their table and in the names of the date and time columns. A
// medium without films still gives its loan's row.
QString Statement(bool open, const QString& from, const QString& to) {
    const QString t = open ? QStringLiteral("z_item") : QStringLiteral("z_historie");
    const QString date = t + (open ? QStringLiteral(".datum_pujcky") : QStringLiteral(".datum"));
    const QString time = t + (open ? QStringLiteral(".cas_pujcky") : QStringLiteral(".cas"));
    return QStringLiteral("select ") + t +
           QStringLiteral(".id as loanid,medium.id as zazid,medium.cislo as zazcislo,film.cislo as "
                          "cislo,film.nazev as nazev,film.original_nazev as original_nazev,") +
           date + QStringLiteral(" as datum,") + time + QStringLiteral(" as cas,") + t +
           QStringLiteral(".pujcovne as pujcovne, zakaznik.carovy_kod as ckodzak,zakaznik.jmeno as jmeno, "
                          "zakaznik.prijmeni as prijmeni from ") +
           t + QStringLiteral(" inner join medium on medium.id=") + t +
           QStringLiteral(".medium_id inner join zakaznik on zakaznik.id=") + t +
           QStringLiteral(".zakaznik_id left join film on film.medium_id=medium.id where ") +
           (open ? QStringLiteral("z_item.reserve=0 and ") : QString()) + QLatin1Char('(') + date +
           QStringLiteral(">='") + from + QStringLiteral("' and ") + date + QStringLiteral("<='") + to +
           QStringLiteral("') order by ") + date + QLatin1Char(',') + time + QLatin1Char(',') + t +
           QStringLiteral(".id,film.cislo");
}

QTime TimeOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QTime) return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString text = v.toString().trimmed();
    for (const char* f : {"H:mm:ss", "H:mm:ss.zzz", "H:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(f));
        if (t.isValid()) return t;
    }
    return {};
}

} // namespace

bool Load(DbWindowData& db, const QDate& from, const QDate& to, std::vector<LoanRow>& rows, QString* error) {
    rows.clear();
    for (bool open : {true, false}) {
        DataSet q;
        q.SetConnection(db.UniDatabase.get());
        const QString sql = Statement(open, DbWindowData::DateToSql(from), DbWindowData::DateToSql(to));
        q.SetSql(sql);
        if (!q.Open()) {
            if (error) *error = sql + QStringLiteral("\n") + q.LastError();
            return false;
        }
        for (q.First(); q.RecordCount() > 0;) {
            LoanRow r;
            r.loan = (open ? QStringLiteral("i") : QStringLiteral("h")) + q.Text(QStringLiteral("loanid"));
            r.date = q.Date(QStringLiteral("datum"));
            r.time = TimeOf(q.Value(QStringLiteral("cas")));
            r.contactBarcode = q.Text(QStringLiteral("ckodzak"));
            r.firstName = q.Text(QStringLiteral("jmeno"));
            r.lastName = q.Text(QStringLiteral("prijmeni"));
            r.fee = q.Real(QStringLiteral("pujcovne"));
            r.mediumNumber = q.Text(QStringLiteral("zazcislo"));
            r.filmNumber = q.Text(QStringLiteral("cislo"));
            r.filmName = q.Text(QStringLiteral("nazev"));
            r.originalName = q.Text(QStringLiteral("original_nazev"));
            rows.push_back(r);
            if (!q.Next()) break;
        }
    }
    return true;
}

double FeeTotal(const std::vector<LoanRow>& rows) {
    std::set<QString> seen;
    double total = 0;
    for (const LoanRow& r : rows)
        if (seen.insert(r.loan).second) total += r.fee;
    return total;
}

QString FeeFooter(double total) {
    return QStringLiteral("Celkem ") + Statistics::FormatNumber(total, 2) + QStringLiteral(" Kč");
}

QString CountFooter(int rows) {
    return QStringLiteral("Celkem ") + QString::number(rows) + QStringLiteral(" půjčeno");
}

QString FeeText(double fee) {
    return Statistics::FormatNumber(fee, 2) + QStringLiteral(" Kč");
}

QStringList Headers() {
    return {QStringLiteral("Datum"),
            QStringLiteral("Čas"),
            QStringLiteral("Č. kód zákazníka"),
            QStringLiteral("Jméno"),
            QStringLiteral("Příjmení"),
            QStringLiteral("Půjčovné"),
            QStringLiteral("Číslo média"),
            QStringLiteral("Číslo filmu"),
            QStringLiteral("Název filmu"),
            QStringLiteral("Původní název filmu")};
}

QStringList ExportTexts(const LoanRow& r) {
    return {DateText::Format(r.date),
            r.time.isValid() ? r.time.toString(QLatin1String(ExportTimeFormat)) : QString(),
            r.contactBarcode,
            r.firstName,
            r.lastName,
            Statistics::FormatNumber(r.fee, 2),
            r.mediumNumber,
            r.filmNumber,
            r.filmName,
            r.originalName};
}

void WriteExport(XlsWorkbook& book, const std::vector<LoanRow>& rows) {
    book.SetText(0, 1, 3, QStringLiteral("Export statistiky"));
    const QStringList headers = Headers();
    for (int c = 0; c < headers.size(); ++c)
        book.SetText(0, 3, c + 1, headers[c], XlsStyle::BoldBorder);
    int row = 4;
    for (const LoanRow& r : rows) {
        const QStringList texts = ExportTexts(r);
        for (int c = 0; c < texts.size(); ++c)
            book.SetText(0, row, c + 1, texts[c], XlsStyle::Border);
        ++row;
    }
    book.AutofitColumns(0, 1.2);
}

} // namespace LoanStatistics
