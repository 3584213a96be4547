#pragma once
// PostgreSQL: the large objects that hold the pictures of the tables a restore replaces.
#include "backup/SqlDump.h"

#include <QList>
#include <QString>

class Connection;

namespace SqlDump {

// PostgreSQL: a picture is a large object, which belongs to the database, not to the row or the table that
// names it: a table the dump drops leaves its pictures behind, named by nobody. HeldPictures gives the
// objects the pictures of the tables the dump changes name before it runs; LetGoOfPictures, in the same
// transaction after it, removes those of them no picture of the catalogue names any more and the session's
// user may remove. False with *error when they could not be read, or not removed (then a caller's
// transaction stands as it stood before the call). Elsewhere nothing to do.
[[nodiscard]] bool HeldPictures(Connection& conn, const Dump& dump, QList<qint64>* objects, QString* error);
[[nodiscard]] bool LetGoOfPictures(Connection& conn, const QList<qint64>& objects, QString* error);

} // namespace SqlDump
