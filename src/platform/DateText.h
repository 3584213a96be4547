#pragma once
// Dates as the program shows and reads them: day, month and year joined by ".", whatever the system locale.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace DateText {
// "d.M.yyyy", the short date format of the program ("13.12.2026", "1.3.2024").
QString Format(const QDate& date);
// "d.M.yyyy h:mm:ss".
QString FormatDateTime(const QDateTime& dateTime);
// Day, month and year separated by "." (also "/" or "-"); a time after a blank is ignored. Two-digit years
// are taken as 19xx or 20xx after the usual 50-year window. An invalid date when the text is not a date.
QDate Parse(const QString& text);
} // namespace DateText
