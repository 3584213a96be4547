#include "media/CodeListEditors.h"

#include "db/CodeListRules.h"
#include "db/Dbhlavni.h"
#include "media/Addciselnik.h"
#include "media/Addciselnikzeme.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace CodeListEditors {

bool EditCodeList(TFdb& db, const QString& table, bool showAbbreviation, bool showColour) {
    // Only the known code lists: the name becomes part of the editor's statements.
    if (!db.UniDatabase || !CodeListRules::FindCodeList(table)) return false;
    TFaddciselnik editor(&db, *db.UniDatabase, table, showAbbreviation, showColour);
    Ui::RunModal(editor);
    return editor.Changed;
}

void EditCountryCodeList(TFdb& db) {
    if (!db.UniDatabase) return;
    TFaddciselnikzeme editor(&db, *db.UniDatabase);
    Ui::RunModal(editor);
}
} // namespace CodeListEditors
