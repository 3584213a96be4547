#pragma once
// What the steps of the version-6 conversion share: the rows queued for a statement, and whole numbers and
// dates of old rows read as the old program read them.
#include "import/Version6Conversion.h"
#include "import/Version6File.h"
#include "import/Version6Values.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace Version6 {

// Rows queued for one statement on an SQLite file. A full batch goes in one statement (head, the rows'
// values, tail); what is left at the end goes row by row (single).
struct Conversion::Batch {
    static constexpr int Rows = 32;
    struct Value {
        qint64 whole = 0;
        size_t offset = 0, size = 0; // in text
        bool isWhole = false;
    };
    QString table, single, head, tail;
    qsizetype columns = 0;
    int keyColumn = -1; // an update's key: a key already in the batch first writes the batch
    int rows = 0;
    std::vector<char> text; // the texts of the queued rows, one after the other
    std::vector<Value> values;
    sqlite3_stmt* statement = nullptr; // for a full batch
    bool unprepared = false;           // the statement for a full batch cannot be prepared
};

// A whole number as the old program read it: the text as it stands, else the fallback.
inline qint64 WholeOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : fallback;
}

// The same for a column of an old row, without its text when it stores a whole number.
inline qint64 WholeOr(const OldRows& rows, const char* column, qint64 fallback) {
    qint64 v = 0;
    return rows.Whole(column, &v) ? v : WholeOr(rows.Text(column), fallback);
}

// A part of a date written in ASCII digits only; -1 for anything else.
inline int DigitsValue(QStringView part) {
    if (part.isEmpty() || part.size() > 9) return -1;
    int value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// An old date as the general reading below takes it, for any text.
inline QDate OldDateRead(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        bool y = false, m = false, d = false;
        const QDate date(t.left(4).toInt(&y), t.mid(5, 2).toInt(&m), t.mid(8, 2).toInt(&d));
        if (y && m && d && date.isValid()) return date;
    }
    const QStringList parts = t.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
    if (parts.size() == 3 && parts.at(2).size() == 4) {
        bool d = false, m = false, y = false;
        const QDate date(parts.at(2).toInt(&y), parts.at(1).toInt(&m), parts.at(0).toInt(&d));
        if (y && m && d && date.isValid()) return date;
    }
    return today;
}

// An old date: stored as year-month-day (optionally with a time behind it), or as day.month.year. An
// empty or unreadable one cannot stand in a date column, so it takes today. Every film and medium has
// dates: the usual forms, in plain digits, are read without copies, to the same dates.
inline QDate OldDate(const QString& text, const QDate& today) {
    const QStringView t = QStringView(text).trimmed();
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        const int y = DigitsValue(t.first(4)), m = DigitsValue(t.sliced(5, 2)),
                  d = DigitsValue(t.sliced(8, 2));
        if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
    } else {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const QStringView head = blank < 0 ? t : t.first(blank);
        const qsizetype first = head.indexOf(QLatin1Char('.'));
        const qsizetype second = first < 0 ? -1 : head.indexOf(QLatin1Char('.'), first + 1);
        if (second >= 0 && head.indexOf(QLatin1Char('.'), second + 1) < 0 && head.size() - second - 1 == 4) {
            const int d = DigitsValue(head.first(first)),
                      m = DigitsValue(head.sliced(first + 1, second - first - 1)),
                      y = DigitsValue(head.sliced(second + 1));
            if (d >= 0 && m >= 0 && y >= 0) return QDate::isValid(y, m, d) ? QDate(y, m, d) : today;
        }
    }
    return OldDateRead(text, today);
}

} // namespace Version6
