#pragma once
// The face the collection export and import dialogs share: a rich-text panel whose link opens the user's
// collection page, the action button beside "Zpět", and a progress window that stays hidden until the
// work starts.
#include "platform/ui/IconSets.h"

#include <QSize>
#include <QString>

class ProgressWindow;
class QDialog;
class QLabel;
class QPushButton;

namespace KvlCollection {

struct DialogFace {
    QLabel* Panel = nullptr;
    QPushButton* SBimport = nullptr;
    QPushButton* SBstorno = nullptr;
    ProgressWindow* PB = nullptr;
};

// Builds the controls into `dialog` (`actionIcon` an IconIndex) and fixes its size at least `minimum`. The
// panel's text is rich text, so anything the caller puts into it from outside must be escaped already.
DialogFace BuildDialogFace(QDialog* dialog, const QString& panelHtml, const QString& actionText,
                           int actionIcon, QSize minimum);

} // namespace KvlCollection
