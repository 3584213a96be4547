/*
 * Looks up a film's booklet bytes in the loaded list through an id-to-row map, built on first use
 * and kept until Invalidate clears it.
 */
#include "catalogue/BookletSource.h"

#include "platform/db/DataSet.h"

ListBookletSource::ListBookletSource(DataSet* films) : films_(films) {}

QByteArray ListBookletSource::Booklet(qint64 filmId) {
    if (!films_ || !films_->IsOpen()) return {};
    const int idField = films_->FieldIndex(QStringLiteral("id"));
    const int picture = films_->FieldIndex(QStringLiteral("bookletobr"));
    if (idField < 0 || picture < 0) return {};
    // Where rows share an id the last one wins, since insert replaces the earlier row.
    if (rowOf_.isEmpty())
        for (int row = 0; row < films_->RecordCount(); ++row)
            rowOf_.insert(films_->RowValue(row, idField).toLongLong(), row);
    const int row = rowOf_.value(filmId, -1);
    if (row < 0) return {};
    return films_->RowValue(row, picture).toByteArray();
}
