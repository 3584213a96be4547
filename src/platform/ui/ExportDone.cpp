/*
 * Shows the closing message of an export and remembers its check box in a static flag, which
 * starts unticked and is not written to disk.
 */
#include "platform/ui/ExportDone.h"

#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QMessageBox>

namespace ExportDone {

namespace {
bool& OpenState() {
    static bool open = false;
    return open;
}
} // namespace

bool OpenWhenDone() {
    return OpenState();
}
void SetOpenWhenDone(bool open) {
    OpenState() = open;
}

bool Show(QWidget* parent, const QString& caption, const QString& text, const QString& file) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    auto* check = new QCheckBox(QString::fromUtf8("Otevřít export po dokončení"), &box);
    check->setObjectName(QLatin1String(CheckBoxName));
    check->setChecked(OpenWhenDone());
    box.setCheckBox(check);
    Ui::RunModal(box);
    // Read while the box still exists, since the box owns the check box. The state is kept
    // whatever way the box was closed.
    SetOpenWhenDone(check->isChecked());
    if (check->isChecked()) Launcher::Open(file);
    return check->isChecked();
}

} // namespace ExportDone
