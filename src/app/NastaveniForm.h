#pragma once
// The settings dialog's rules without its widgets: which setting every item shows, how the settings become
// item values (loading) and how the item values become settings again (saving). The dialog moves the values
// between these plain maps and its property grids; tests drive the rules directly.
#include "db/ListStatements.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>

class TMyAppConfig;

// Item values by item name: bool for check and radio items, int for number items, index combos and button
// rows, double for decimals, QString for texts and text combos, QColor for the colour selectors.
struct TNastaveniForm {
    QHash<QString, QVariant> Values;
    QHash<QString, QStringList> Lines; // the lines of the combos
    // The colour texts as loaded, so that a colour the user did not change keeps its text exactly.
    QHash<QString, QString> LoadedColourTexts;
};

namespace NastaveniForm {

// The lines of the default-value combos: the names of a code list's rows, in the list's order.
using CodeListLines = std::function<QStringList(ListSql::CodeList)>;

// The four header themes, in the combo's order.
QStringList GridThemes();

// Loading. Changes the settings in one case only: an own rating above 5 is set to 5 first.
TNastaveniForm Load(TMyAppConfig& config, const CodeListLines& codeLists);
// Saving into the settings object (not yet to the file). Returns true when the way country, subtitle or audio
// languages are named changed, so the film list's language texts must be made anew.
bool Save(const TNastaveniForm& form, TMyAppConfig& config);

// The colour copy buttons: from the list page of `from` ('F' film, 'M' medium, 'K' collection, 'Z' contacts)
// to the page chosen by the combo line beside the button; -1 (no line chosen) copies nothing.
void CopyColours(TNastaveniForm& form, QChar from, int line);
// The combo lines beside each copy button.
QStringList CopyTargets(QChar from);

// The names of the colour selectors and the check items stored by Save, for the dialog's page building.
QStringList ColourItems();

} // namespace NastaveniForm
