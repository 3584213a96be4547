#include "app/Layouts.h"

#include "platform/Ini.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

namespace Layouts {

bool ConfirmDefaults(QWidget* parent) {
    return Ui::Ask(parent, QStringLiteral("Opravdu chcete použít defaultní nastavení?"),
                   QStringLiteral("Opravdu provést?"));
}

bool CopyDefaultDockIni(const QString& defaultDockIni, const QString& dockIni) {
    QFile source(defaultDockIni);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = source.readAll();
    // Through a temporary file: a full disk must not cost the user the layout they have.
    return WriteFileAtomically(dockIni, bytes);
}

void DeleteLayoutFile(const QString& fileName) {
    QFile::remove(fileName);
}

} // namespace Layouts
