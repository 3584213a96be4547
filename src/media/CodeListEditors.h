#pragma once
// The code-list editors of the database window: the general editor (TFaddciselnik) and the country editor
// (TFaddciselnikzeme) run modally on the window's connection. The media part offers them to the window as its
// CodeListEditing; tests of the window give it editing of their own in its place.
#include <QString>

class TFdb;

namespace CodeListEditors {
// Shows the editor of a code list on the window's connection; true when the user changed the list.
bool EditCodeList(TFdb& db, const QString& table, bool showAbbreviation, bool showColour);
// Shows the country editor on the window's connection.
void EditCountryCodeList(TFdb& db);
} // namespace CodeListEditors
