#pragma once
// A Qt item model over a DataSet for the grids. A grid column is known by its index in the grid's column set
// (the order of definition), never by where it is shown; the model's column k is definition k.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

class DataSet;

struct GridColumn {
    QString field;   // field of the list's rows
    QString caption; // header text
    // 0 text, 1 number, 2 yes/no (shown as a check, 1 = set), 3 date, 4 amount (shown with two decimals in
    // the user's number format, "1 234,50")
    int type = 0;
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { ValueRole = Qt::UserRole + 1 };

    DataSetModel(DataSet* set, std::vector<GridColumn> columns, QObject* parent = nullptr);

    DataSet* Set() const { return set_; }
    const std::vector<GridColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<GridColumn> columns);
    // Gives a column another header caption.
    void SetCaption(int column, const QString& caption);
    // The grid column on a field of the list, -1 when none.
    int ColumnOfField(const QString& field) const;
    // The data set's field of a grid column; -1 when the list has no such field.
    int FieldOf(int column) const;
    // True while the model is reset for a change of the list's rows alone: its columns and their captions
    // stay as they are.
    bool ResettingRowsOnly() const { return resettingRows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Resolve();
    DataSet* set_;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    bool resettingRows_ = false;
};
