#pragma once
// The header themes of the lists ("Standartní", "Office 2007", "Office 2010", "Outlook", "Vista"), shared by
// the lists and the settings dialog's preview so that both show a theme alike.
#include <QColor>
#include <QString>
#include <optional>

class QHeaderView;

namespace GridLook {
// The colours of a header theme: sections are a vertical gradient from top to bottom with a border line on
// their right and bottom edges.
struct HeaderColours {
    QColor top;
    QColor bottom;
    QColor border;
};
// The colours of a theme; none for "Standartní" and any other text, which keep the plain header.
std::optional<HeaderColours> HeaderTheme(const QString& theme);
// Gives a header the look of a theme. The header gets a style of its own that paints its sections; no style
// sheet, so building and painting the lists stays on the plain style path.
void ApplyHeaderTheme(QHeaderView* header, const QString& theme);
} // namespace GridLook
