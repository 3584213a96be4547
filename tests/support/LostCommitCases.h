#pragma once
// The cases of a save whose commit lost its answer on the way through the relay (StallProxy), for the table
// of an editor's test: the next save finds out what the server holds.
#include "db/LostCommit.h"

#include <QMetaType>

Q_DECLARE_METATYPE(LostCommit::Found)

namespace LostCommitCases {

// Columns provider; existing (the editor saves a row that exists); stored (the server did the commit and its
// answer was lost, or the request was lost before it reached the server); others, what another copy of the
// program wrote meanwhile: "" nothing, "id" a row of the id the lost save made, "save" a save of another
// field, writing what every save makes itself as the lost one did; found, what the next save finds. Rows
// on MySQL and PostgreSQL, named with what the editor saves ("film").
void AddRows(const char* what);

} // namespace LostCommitCases
