// The database window's handlers that belong to the film editor.
#include "db/Dbhlavni.h"

#include "app/Messages.h"
#include "film/Minid.h"
#include "film/Zamen.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

// The film page's actions for the current row come with the film page; an export or a bulk change walks
// the list and must not pay for them on every row.
void TFdb::UQfilmAfterScroll() {
    if (ExportRunning || BulkChangeRunning) return;
}

namespace {
// Enter on the film grid opens the mini detail of the current film.
class FilmGridKeys : public QObject {
public:
    FilmGridKeys(TFdb& db, QObject* parent) : QObject(parent), db_(db) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                db_.PMFminidetailClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFdb& db_;
};
} // namespace

void TFdb::CreateFilmListCommands() {
    DBGfilm->installEventFilter(new FilmGridKeys(*this, DBGfilm));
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
