/*
 * Asks for the target of an XLS export, starting in the folder remembered in the settings; without
 * settings it proposes the bare name and remembers nothing.
 */
#include "reports/XlsSaveDialog.h"

#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QFileInfo>

namespace Reports {
QString AskXlsFile(QWidget* parent, TMyAppConfig* config) {
    const QString folder = config ? config->LastExportFolder : QString();
    QString file =
        Ui::SaveFile(parent, QStringLiteral("Export do excelu"),
                     folder.isEmpty() ? QStringLiteral("export.xls") : folder + QStringLiteral("/export.xls"),
                     QStringLiteral("Excel (*.xls)"));
    if (file.isEmpty()) return file;
    // Any extension counts: "film" becomes "film.xls", while "film.old" stays.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xls");
    if (config) config->LastExportFolder = QFileInfo(file).absolutePath();
    return file;
}
} // namespace Reports
