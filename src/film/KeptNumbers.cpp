#include "film/KeptNumbers.h"

#include <QDoubleSpinBox>
#include <algorithm>

namespace KeptNumbers {

namespace {
// What the field shows for a stored value.
double Shown(const QDoubleSpinBox& field, const QVariant& stored) {
    // As QDoubleSpinBox::setValue takes a value: rounded to the decimals, then held within the range.
    const double value = stored.isNull() ? 0.0 : stored.toDouble();
    const double rounded = QString::number(value, 'f', field.decimals()).toDouble();
    return std::clamp(rounded, field.minimum(), field.maximum());
}
} // namespace

QStringList LeftAsRead(const QVariantMap& read,
                       const QList<std::pair<QString, const QDoubleSpinBox*>>& fields) {
    QStringList columns;
    for (const auto& [column, field] : fields)
        if (read.contains(column) && field->value() == Shown(*field, read.value(column))) columns << column;
    return columns;
}

} // namespace KeptNumbers
