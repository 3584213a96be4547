#pragma once
// The code-list editors of the database window: the general editor (TFaddciselnik) and the country editor
// (TFaddciselnikzeme) run modally on the window's connection. Tests of the window replace them through
// SetCodeListEditor / SetCountryEditor; an empty function restores the real editors.
#include <QString>
#include <functional>

class TFdb;

namespace CodeListEditors {
// Shows the editor of a code list on the window's connection; true when the user changed the list.
bool EditCodeList(TFdb& db, const QString& table, bool showAbbreviation, bool showColour);
// Shows the country editor on the window's connection.
void EditCountryCodeList(TFdb& db);

void SetCodeListEditor(std::function<bool(TFdb&, const QString&, bool, bool)> editor);
void SetCountryEditor(std::function<void(TFdb&)> editor);
} // namespace CodeListEditors
