#pragma once
// Number fields of the film and medium editors over a stored row. A field shows the stored value as near as
// it can (NULL as 0, rounded to its decimals, within its range); while the user leaves it so, the save leaves
// the column as stored, so that a value the field cannot hold (NULL, one beyond its range or finer than its
// decimals) survives a save of other fields.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

class QDoubleSpinBox;

namespace KeptNumbers {

// Of the fields (column, field), the columns of the read row whose field still shows what it showed for the
// stored value; a column the row does not hold (a new row) is never among them.
QStringList LeftAsRead(const QVariantMap& read,
                       const QList<std::pair<QString, const QDoubleSpinBox*>>& fields);

} // namespace KeptNumbers
