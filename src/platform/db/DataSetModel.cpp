/*
 * Presents a DataSet's rows to Qt views by grid column, holding no row data itself: each cell is
 * read from the set when a view asks. Grid columns are mapped to field indexes once by Resolve,
 * and every reset, whether the set's rows or the columns change, maps them again before the views
 * read anew.
 */
#include "platform/db/DataSetModel.h"

#include "platform/NumberText.h"
#include "platform/db/DataSet.h"

// The set is kept as a bare pointer and used at once, so it must not be null.
DataSetModel::DataSetModel(DataSet* set, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), set_(set), columns_(std::move(columns)) {
    Resolve();
    connect(set_, &DataSet::ViewReset, this, [this] {
        // Raised before the reset begins, so that slots on both reset signals see it; SetColumns
        // leaves it false.
        resettingRows_ = true;
        beginResetModel();
        Resolve();
        endResetModel();
        resettingRows_ = false;
    });
    connect(set_, &DataSet::RowChanged, this, [this](int row) {
        if (!columns_.empty()) emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
}

void DataSetModel::SetColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    Resolve();
    endResetModel();
}

void DataSetModel::SetCaption(int column, const QString& caption) {
    if (column < 0 || column >= int(columns_.size()) || columns_[size_t(column)].caption == caption) return;
    columns_[size_t(column)].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::ColumnOfField(const QString& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void DataSetModel::Resolve() {
    fields_.clear();
    // A list waiting for its first use is not loaded for a view (its load resets the model).
    if (set_->LoadPending()) {
        // One entry per column is kept even here, since FieldOf takes its range from this list.
        fields_.assign(columns_.size(), -1);
        return;
    }
    for (const GridColumn& c : columns_)
        fields_.push_back(set_->FieldIndex(c.field));
}

int DataSetModel::FieldOf(int column) const {
    return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // LoadPending is asked first, so a waiting list is not asked for its count.
    return parent.isValid() || set_->LoadPending() ? 0 : set_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int field = FieldOf(index.column());
    // This also guards the next line: a field of 0 or more means the column lies within columns_.
    if (field < 0) return {};
    const int type = columns_[size_t(index.column())].type;
    switch (role) {
    case Qt::DisplayRole:
        if (type == 2) return {};
        if (type == 4) return NumberText::Amount(set_->RowValue(index.row(), field));
        return set_->RowText(index.row(), field);
    case Qt::CheckStateRole:
        if (type != 2) return {};
        // Only "1" counts as set: " 1 " is checked, while "0", "2" and an empty text are not.
        return set_->RowText(index.row(), field).trimmed() == QLatin1String("1") ? Qt::Checked
                                                                                 : Qt::Unchecked;
    // Both roles give the unformatted value, so an amount shown as "1 234,50" is still 1234.5
    // here.
    case Qt::EditRole:
    case ValueRole:
        return set_->RowValue(index.row(), field);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[size_t(section)].caption;
}
