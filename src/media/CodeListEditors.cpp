#include "media/CodeListEditors.h"

#include "db/CodeListRules.h"
#include "db/Dbhlavni.h"
#include "media/Addciselnik.h"
#include "media/Addciselnikzeme.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace CodeListEditors {
namespace {
std::function<bool(TFdb&, const QString&, bool, bool)>& CodeListEditor() {
    static std::function<bool(TFdb&, const QString&, bool, bool)> editor;
    return editor;
}
std::function<void(TFdb&)>& CountryEditor() {
    static std::function<void(TFdb&)> editor;
    return editor;
}
} // namespace

bool EditCodeList(TFdb& db, const QString& table, bool showAbbreviation, bool showColour) {
    if (CodeListEditor()) return CodeListEditor()(db, table, showAbbreviation, showColour);
    // Only the known code lists: the name becomes part of the editor's statements.
    if (!db.UniDatabase || !CodeListRules::FindCodeList(table)) return false;
    TFaddciselnik editor(&db, *db.UniDatabase, table, showAbbreviation, showColour);
    Ui::RunModal(editor);
    return editor.Changed;
}

void EditCountryCodeList(TFdb& db) {
    if (CountryEditor()) {
        CountryEditor()(db);
        return;
    }
    if (!db.UniDatabase) return;
    TFaddciselnikzeme editor(&db, *db.UniDatabase);
    Ui::RunModal(editor);
}

void SetCodeListEditor(std::function<bool(TFdb&, const QString&, bool, bool)> editor) {
    CodeListEditor() = std::move(editor);
}
void SetCountryEditor(std::function<void(TFdb&)> editor) {
    CountryEditor() = std::move(editor);
}
} // namespace CodeListEditors
