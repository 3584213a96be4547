#pragma once
// The filter compiler: the condition a filter expression sets on a list's rows (RowConditions.h), made once
// for each filter. A condition that names only a link table of the film list is evaluated on that table's
// rows (found by a statement on the table where one answers it); the quick search's contains-searches that
// are alternatives of one "or" search side by side (SideBySideSearch.h).
#include "platform/db/DataSet.h"
#include "platform/db/RowConditions.h"

#include <QString>
#include <memory>

// The condition of the expression on the rows of the list; null, with the reason in *error, when the
// expression names what the list does not know or compares what cannot be compared.
std::unique_ptr<RowConditions::Pred> CompileFilter(DataSet::Data& list, const FilterExpression::Node& root,
                                                   QString* error);
