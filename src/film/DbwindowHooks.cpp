// The database window's handlers that belong to the film editor.
#include "db/Dbhlavni.h"

#include "app/Messages.h"
#include "film/Minid.h"
#include "film/Zamen.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QTableView>

// The film page's actions for the current row come with the film page; an export or a bulk change walks
// the list and must not pay for them on every row.
void TFdb::UQfilmAfterScroll() {
    if (ExportRunning || BulkChangeRunning) return;
}

// Enter on the film grid opens the mini detail of the current film.
void TFdb::CreateFilmListCommands() {
    auto* miniDetail = new QAction(QStringLiteral("Mini detail"), DBGfilm);
    miniDetail->setObjectName(QStringLiteral("PMFminidetail"));
    miniDetail->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    miniDetail->setShortcutContext(Qt::WidgetShortcut);
    DBGfilm->addAction(miniDetail);
    connect(miniDetail, &QAction::triggered, this, [this] { PMFminidetailClick(); });
}

void TFdb::PMFminidetailClick() {
    if (!UQfilm || UQfilm->IsEmpty()) return;
    TFminid dialog(this, *this);
    Ui::RunModal(dialog);
}

void TFdb::PMFzamenitzaClick() {
    if (!UQfilm || UQfilm->IsEmpty()) return;
    const int number = int(UQfilm->Int(QStringLiteral("cislo")));
    const QVariant id = UQfilm->Value(QStringLiteral("id"));
    const QString order = UQfilm->IndexFieldNames();
    {
        TFzamen dialog(this, *this);
        dialog.Pfilm->setText(
            QStringLiteral("<p align=\"center\">%1 <b>%2</b></p>").arg(MessageText(85)).arg(number));
        dialog.FilmNumber = number;
        dialog.FilmId = id.toString();
        Ui::RunModal(dialog);
    }
    UQfilm->SetIndexFieldNames(order);
    UQfilm->Locate(QStringLiteral("id"), id, LocateOptions);
}
