#pragma once
// Numbers as the program shows them to the user: digits grouped by thousands with a blank and the decimal
// point of the user's locale ("1 194,00"), as in the statistics and the lists' amounts.
#include <QChar>
#include <QString>
#include <QVariant>

namespace NumberText {
// The number with exactly that many decimals ("# ##0.00", "# ##0"); the decimal point is the locale's unless
// one is given. A value that is no finite number shows as 0.
QString Format(double value, int decimals, QChar decimalPoint = QChar());
// A stored amount (a number or the text of one, "12.5") with two decimals; a text that is no number is
// returned as it is, an empty one stays empty.
QString Amount(const QVariant& value);
} // namespace NumberText
