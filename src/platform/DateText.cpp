/*
 * Writes dates as text and reads them back with fixed patterns, so no locale takes part; an
 * invalid date becomes an empty text.
 */
#include "platform/DateText.h"

#include <QRegularExpression>

namespace DateText {

QString Format(const QDate& date) {
    if (!date.isValid()) return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return QString();
    const QTime t = dateTime.time();
    return Format(dateTime.date()) + QStringLiteral(" %1:%2:%3")
                                         .arg(t.hour())
                                         .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                         .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QDate Parse(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,4})(?:\\s.*)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return QDate();
    int d = m.captured(1).toInt(), mo = m.captured(2).toInt(), y = m.captured(3).toInt();
    // The count of digits decides, not the number: "1.3.49" gives 2049 and "1.3.50" gives 1950,
    // while "1.3.0050" stays in year 50.
    if (m.captured(3).size() <= 2) y += (y < 50) ? 2000 : 1900;
    // The pattern lets "31.2.2024" through; QDate makes it an invalid date.
    return QDate(y, mo, d);
}

} // namespace DateText
