#pragma once
// The header themes of the lists ("Standartní", "Office 2007", "Office 2010", "Outlook", "Vista"), shared by
// the lists and the settings dialog's preview so that both show a theme alike.
#include <QString>

class QHeaderView;

namespace GridLook {
// The style sheet of a header in a theme; any other text gives the plain header (as "Standartní").
QString HeaderStyleSheet(const QString& theme);
void ApplyHeaderTheme(QHeaderView* header, const QString& theme);
} // namespace GridLook
