#include "app/Layouts.h"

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
    QFile target(dockIni);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return target.write(bytes) == bytes.size();
}

void DeleteLayoutFile(const QString& fileName) {
    QFile::remove(fileName);
}

} // namespace Layouts
