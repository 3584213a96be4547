#pragma once
// The column sets of the database window's grids. The film and medium grids have designed sets (a column
// keeps its index, which grids.ini and the column chooser use; the last three columns carry the code-list
// colours of the row and are never shown), and so have the films of a medium, the contacts and the loan
// lists; the other grids show the fields of their list that have a Czech caption.
#include "platform/db/DataSetModel.h"

#include <QString>
#include <vector>

class DataSet;

namespace GridColumns {
std::vector<GridColumn> For(const QString& gridName, const DataSet& list);
// The Czech caption of a list field, or the field's name.
QString CaptionOf(const QString& field);
} // namespace GridColumns
