#include "platform/ui/GridLook.h"

#include <QHeaderView>

namespace GridLook {

QString HeaderStyleSheet(const QString& theme) {
    const char* top = nullptr;
    const char* bottom = nullptr;
    const char* border = nullptr;
    if (theme == QLatin1String("Office 2007"))
        top = "#e3efff", bottom = "#afd2ff", border = "#8db2e3";
    else if (theme == QLatin1String("Office 2010"))
        top = "#ffffff", bottom = "#e3e8ee", border = "#c5cdd7";
    else if (theme == QLatin1String("Outlook"))
        top = "#f7f7f7", bottom = "#d6d3ce", border = "#a5a29c";
    else if (theme == QLatin1String("Vista"))
        top = "#ffffff", bottom = "#e4ecf7", border = "#b6c6dc";
    else
        return QString();
    return QStringLiteral(
               "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
               "stop:1 %2); border: 0px; border-right: 1px solid %3; border-bottom: 1px solid %3; "
               "padding: 2px 4px; }")
        .arg(QLatin1String(top), QLatin1String(bottom), QLatin1String(border));
}

void ApplyHeaderTheme(QHeaderView* header, const QString& theme) {
    header->setStyleSheet(HeaderStyleSheet(theme));
}

} // namespace GridLook
