#pragma once
// The quick search's scheduler: the contains-searches of one "or" run side by side on worker threads.
#include "platform/db/RowConditions.h"

#include <memory>
#include <vector>

namespace RowConditions {

// The contains-searches that wait, each on a column of its own, run side by side on worker threads (the
// quick search asks some thirty columns at every keystroke); a column searched twice keeps them in turn,
// as its search copies serve one search at a time. Waking a worker costs the key more than a small search
// (most keys after the first few find their text among a few rows), so the work is weighed first: a
// small one runs here, a larger one on as many workers as it has work for, a long column in parts.
void SearchSideBySide(const std::vector<std::unique_ptr<Pred>>& items);

} // namespace RowConditions
