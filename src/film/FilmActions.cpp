// The database window's actions on the films of its film list: deleting the current or the selected films,
// the slideshows of a film's covers and gallery, playing its video file, the cover view and the loan history
// of its medium.
#include "db/Dbhlavni.h"
#include "film/FilmDelete.h"
#include "film/FilmServices.h"
#include "pictures/PictureStore.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

namespace {

QList<int> SelectedRows(QTableView* grid) {
    QList<int> rows;
    if (!grid || !grid->selectionModel()) return rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void TFdb::CreateFilmActions() {
    auto newAction = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SBFsmaz = newAction("SBFsmaz", QStringLiteral("Smazat"));
    SBFsmaz->setToolTip(QStringLiteral("Smazat film"));
    // "F11 Přehled" (the media centre) and the loan history item come with their own parts.
    if (auto* bar = TSfilmy->findChild<QToolBar*>(QStringLiteral("ATBfilm"))) bar->addAction(SBFsmaz);
    connect(SBFsmaz, &QAction::triggered, this, &TFdb::SBFsmazClick);

    // The popup menu's items; their keys work while the film list has the focus.
    auto item = [&](const char* name, const QString& caption, QKeySequence key) {
        QAction* a = newAction(name, caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
            DBGfilm->addAction(a);
        }
        if (PMfilm) PMfilm->addAction(a);
        return a;
    };
    if (PMfilm) PMfilm->addSeparator();
    PMFpridat = item("PMFpridat", QStringLiteral("Přidat"), {});
    PMFeditovat = item("PMFeditovat", QStringLiteral("Editovat"), {});
    PMFsmaz = item("PMFsmaz", QStringLiteral("Smazat"), QKeySequence(Qt::Key_Delete));
    PMFobaly = item("PMFobaly", QStringLiteral("Zobrazit obaly"), {});
    PMFgalerie = item("PMFgalerie", QStringLiteral("Zobrazit galerii"), QKeySequence(Qt::CTRL | Qt::Key_G));
    PMFprehrat = item("PMFprehrat", QStringLiteral("Přehrát"), QKeySequence(Qt::CTRL | Qt::Key_L));
    // The add and edit items show the keys of the tool bar's buttons, which already answer them.
    PMFpridat->setText(QStringLiteral("Přidat\tF5"));
    PMFeditovat->setText(QStringLiteral("Editovat\tF4"));
    connect(PMFpridat, &QAction::triggered, this, [this] {
        if (SBpridatfilm && SBpridatfilm->isEnabled()) SBpridatfilm->trigger();
    });
    connect(PMFeditovat, &QAction::triggered, this, [this] {
        if (SBeditujfilm && SBeditujfilm->isEnabled()) SBeditujfilm->trigger();
    });
    connect(PMFsmaz, &QAction::triggered, this, [this] {
        if (SBFsmaz->isEnabled()) SBFsmaz->trigger();
    });
    connect(PMFobaly, &QAction::triggered, this, &TFdb::PMFobalyClick);
    connect(PMFgalerie, &QAction::triggered, this, &TFdb::PMFgalerieClick);
    connect(PMFprehrat, &QAction::triggered, this, &TFdb::PMFprehratClick);
}

// ---- delete ----

void TFdb::SBFsmazClick() {
    if (!HasRows(UQfilm)) {
        Ui::Message(this, MessageText(9), MessageText(1), Ui::Icon::Warning);
        return;
    }
    const QString pictureBase = DbConfig ? DbConfig->PictureBase : QString();
    const int idField = UQfilm->FieldIndex(QStringLiteral("id"));
    const int mediumField = UQfilm->FieldIndex(QStringLiteral("medium_id"));
    const QList<int> selected = SelectedRows(DBGfilm);
    const bool several = selected.size() >= 2;
    QVector<FilmDelete::Film> films;
    if (several) {
        const QString question = MessageText(127) + QStringLiteral(" více filmů současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" filmů)");
        if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
        for (int row : selected)
            films.append({UQfilm->RowText(row, idField), UQfilm->RowText(row, mediumField)});
    } else {
        const QString question = MessageText(75) + QLatin1Char(' ') + UQfilm->Text(QStringLiteral("nazev")) +
                                 QStringLiteral(" (") + UQfilm->Text(QStringLiteral("original_nazev")) +
                                 QStringLiteral(")?");
        if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
        films.append({UQfilm->Text(QStringLiteral("id")), UQfilm->Text(QStringLiteral("medium_id"))});
    }
    const FilmDelete::Outcome out = FilmDelete::DeleteFilms(*UniDatabase, films, false, several, pictureBase);
    if (out.result != FilmDelete::Outcome::Deleted) {
        Ui::Message(this, FilmDelete::OutcomeMessage(out), MessageText(1),
                    out.result == FilmDelete::Outcome::Lent ? Ui::Icon::Warning : Ui::Icon::Critical);
        return;
    }
    // The film that followed the deleted one (after several, the one that followed the last selected row)
    // becomes the current row; after the list's last row the search finds nothing.
    if (several) UQfilm->Locate(QStringLiteral("id"), films.last().filmId);
    UQfilm->Next();
    const QString keep = UQfilm->Text(QStringLiteral("id"));
    if (!out.deletedMedia.isEmpty() || several) {
        UQmedium->Refresh();
        OpenMediumFilmsQuery();
    }
    if (DBGfilm && DBGfilm->selectionModel()) DBGfilm->selectionModel()->clearSelection();
    UQfilm->Refresh();
    UQfilm->Locate(QStringLiteral("id"), keep, LocateOptions);
}

// ---- pictures, play, history ----

namespace {

void ShowFilmSlideshow(TFdb& db, FilmServices::SlideKind kind) {
    if (!HasRows(db.UQfilm)) return;
    const bool covers = kind == FilmServices::SlideKind::Covers;
    const QString table = covers ? QStringLiteral("obaly") : QStringLiteral("galerie");
    const QString folder = (db.DbConfig ? db.DbConfig->PictureBase : QString()) +
                           (covers ? QStringLiteral("_obal/") : QStringLiteral("_galerie/"));
    bool ok = false;
    QSqlQuery q =
        db.UniDatabase->Select(QStringLiteral("select file from %1 where film_id='%2'")
                                   .arg(table, db.EscapeSqlText(db.UQfilm->Text(QStringLiteral("id")))),
                               &ok);
    if (!ok) {
        Ui::Message(&db, db.UniDatabase->LastError(), MessageText(1), Ui::Icon::Critical);
        return;
    }
    QList<FilmServices::SlideItem> items;
    while (q.next()) {
        const QString file = q.value(0).toString();
        // A name that could lead out of the picture folder names no picture.
        if (!PictureStore::IsBareFileName(file)) continue;
        items.append({folder + file, covers ? folder + file : QString()});
    }
    FilmServices::ShowSlideshow(&db, kind, items);
}

} // namespace

void TFdb::PMFobalyClick() {
    ShowFilmSlideshow(*this, FilmServices::SlideKind::Covers);
}

void TFdb::PMFgalerieClick() {
    ShowFilmSlideshow(*this, FilmServices::SlideKind::Gallery);
}

void TFdb::PMFprehratClick() {
    if (!HasRows(UQfilm)) return;
    const QString file = UQfilm->Text(QStringLiteral("file"));
    if (file.isEmpty()) return;
    const QString folder = UQfilm->Text(QStringLiteral("file_path"));
    const QString path = (folder.isEmpty() ? QString() : AddTrailingBackslash(folder)) + file;
    // Only a plain video file is handed to the desktop; anything else is shown, never run.
    if (!Launcher::OpenVideoFile(path))
        Ui::Message(this, QStringLiteral("Soubor filmu nelze přehrát:\n") + path, MessageText(1),
                    Ui::Icon::Warning);
}
