/*
 * Builds the controls for a dialog and hands them back as plain pointers. Each control is a child
 * of the dialog, so Qt deletes it with the dialog; the caller connects the two buttons and drives
 * the progress window itself.
 */
#include "online/CollectionDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KvlCollection {

DialogFace BuildDialogFace(QDialog* dialog, const QString& panelHtml, const QString& actionText,
                           int actionIcon, QSize minimum) {
    DialogFace face;
    face.Panel = new QLabel(dialog);
    face.Panel->setObjectName(QStringLiteral("Panel"));
    face.Panel->setWordWrap(true);
    face.Panel->setTextFormat(Qt::RichText);
    face.Panel->setText(panelHtml);
    QObject::connect(face.Panel, &QLabel::linkActivated, dialog,
                     [dialog](const QString& link) { Ui::OpenAddress(dialog, link); });
    face.SBimport = new QPushButton(actionText, dialog);
    face.SBimport->setObjectName(QStringLiteral("SBimport"));
    face.SBstorno = new QPushButton(QString::fromUtf8("Zpět"), dialog);
    face.SBstorno->setObjectName(QStringLiteral("SBstorno"));
    IconSets::SetImageIndex(face.SBimport, actionIcon);
    IconSets::SetImageIndex(face.SBstorno, IconIndex::Cancel);
    ApplyFormIcons(dialog);
    // Left out of the layout, so it adds nothing to the size computed below.
    face.PB = new ProgressWindow(dialog);
    face.PB->setObjectName(QStringLiteral("PB"));
    face.PB->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(face.SBimport);
    buttons->addWidget(face.SBstorno);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(face.Panel);
    layout->addLayout(buttons);
    // The size hint comes from the layout, so this must follow the last widget added. Width and
    // height are compared separately: a hint of 400 by 210 with a minimum of 480 by 180 gives 480
    // by 210.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(minimum));
    return face;
}

} // namespace KvlCollection
