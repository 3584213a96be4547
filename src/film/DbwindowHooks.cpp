// The database window's handlers that belong to the film editor.
#include "db/Dbhlavni.h"

// The film page's actions for the current row come with the film page; an export or a bulk change walks
// the list and must not pay for them on every row.
void TFdb::UQfilmAfterScroll() {
    if (ExportRunning || BulkChangeRunning) return;
}
