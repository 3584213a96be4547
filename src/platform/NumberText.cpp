#include "platform/NumberText.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace NumberText {

QString Format(double value, int decimals, QChar decimalPoint) {
    if (decimalPoint.isNull()) {
        const QString point = QLocale().decimalPoint();
        decimalPoint = point.isEmpty() ? QLatin1Char('.') : point.at(0);
    }
    if (!std::isfinite(value)) value = 0;
    const QString plain = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? plain : plain.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QLatin1Char(' ');
        grouped += whole.at(i);
    }
    bool nonZero = false;
    for (QChar c : plain)
        nonZero = nonZero || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    QString out = (value < 0 && nonZero ? QStringLiteral("-") : QString()) + grouped;
    if (dot >= 0) out += decimalPoint + plain.mid(dot + 1);
    return out;
}

QString Amount(const QVariant& value) {
    if (value.isNull()) return {};
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return {};
        // Stored amounts have a dot; a comma is what a hand-edited row may hold.
        number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return value.toString();
    } else {
        number = value.toDouble(&ok);
        if (!ok) return value.toString();
    }
    return Format(number, 2);
}

} // namespace NumberText
