// The database window's actions on the films of its film list: deleting the current or the selected films,
// the slideshows of a film's covers and gallery, playing its video file, the cover view and the loan history
// of its medium.
#include "db/Dbhlavni.h"
#include "film/FilmDelete.h"
#include "film/FilmPart.h"
#include "pictures/PictureStore.h"
#include "pictures/Slideshow.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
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

void FilmPart::CreateFilmActions() {
    auto newAction = [this](const char* name, const QString& caption) {
        return db.NewCommand(name, caption);
    };
    SBFsmaz = newAction("SBFsmaz", QStringLiteral("Smazat"));
    SBFsmaz->setToolTip(QStringLiteral("Smazat film"));
    // "F11 Přehled" (the media centre) and the loan history item come with their own parts.
    if (auto* bar = db.TSfilmy->findChild<QToolBar*>(QStringLiteral("ATBfilm1"))) bar->addAction(SBFsmaz);
    connect(SBFsmaz, &QAction::triggered, this, &FilmPart::SBFsmazClick);

    // The popup menu's items; their keys work while the film list has the focus.
    auto item = [&](const char* name, const QString& caption, QKeySequence key) {
        QAction* a = newAction(name, caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
            db.DBGfilm->addAction(a);
        }
        if (db.PMfilm) db.PMfilm->addAction(a);
        return a;
    };
    if (db.PMfilm) db.PMfilm->addSeparator();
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
    connect(PMFobaly, &QAction::triggered, this, &FilmPart::PMFobalyClick);
    connect(PMFgalerie, &QAction::triggered, this, &FilmPart::PMFgalerieClick);
    connect(PMFprehrat, &QAction::triggered, this, &FilmPart::PMFprehratClick);
}

// ---- delete ----

void FilmPart::SBFsmazClick() {
    if (!HasRows(db.UQfilm)) {
        Ui::Message(&db, MessageText(9), MessageText(1), Ui::Icon::Warning);
        return;
    }
    const QString pictureBase = db.DbConfig ? db.DbConfig->PictureBase : QString();
    const int idField = db.UQfilm->FieldIndex(QStringLiteral("id"));
    const int mediumField = db.UQfilm->FieldIndex(QStringLiteral("medium_id"));
    const QList<int> selected = SelectedRows(db.DBGfilm);
    const bool several = selected.size() >= 2;
    QVector<FilmDelete::Film> films;
    if (several) {
        const QString question = MessageText(127) + QStringLiteral(" více filmů současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" filmů)");
        if (Ui::AskYesNo(&db, question, MessageText(1)) != QMessageBox::Yes) return;
        for (int row : selected)
            films.append({db.UQfilm->RowText(row, idField), db.UQfilm->RowText(row, mediumField)});
    } else {
        const QString question = MessageText(75) + QLatin1Char(' ') +
                                 db.UQfilm->Text(QStringLiteral("nazev")) + QStringLiteral(" (") +
                                 db.UQfilm->Text(QStringLiteral("original_nazev")) + QStringLiteral(")?");
        if (Ui::AskYesNo(&db, question, MessageText(1)) != QMessageBox::Yes) return;
        films.append({db.UQfilm->Text(QStringLiteral("id")), db.UQfilm->Text(QStringLiteral("medium_id"))});
    }
    const FilmDelete::Outcome out =
        FilmDelete::DeleteFilms(*db.UniDatabase, films, false, several, pictureBase);
    if (out.result != FilmDelete::Outcome::Deleted) {
        Ui::Message(&db, FilmDelete::OutcomeMessage(out), MessageText(1),
                    out.result == FilmDelete::Outcome::Lent ? Ui::Icon::Warning : Ui::Icon::Critical);
        return;
    }
    // The film that followed the deleted one (after several, the one that followed the last selected row)
    // becomes the current row; after the list's last row the search finds nothing.
    if (several) db.UQfilm->Locate(QStringLiteral("id"), films.last().filmId);
    db.UQfilm->Next();
    const QString keep = db.UQfilm->Text(QStringLiteral("id"));
    if (!out.deletedMedia.isEmpty() || several) {
        db.UQmedium->Refresh();
        db.OpenMediumFilmsQuery();
    }
    if (db.DBGfilm && db.DBGfilm->selectionModel()) db.DBGfilm->selectionModel()->clearSelection();
    db.UQfilm->Refresh();
    db.UQfilm->Locate(QStringLiteral("id"), keep, db.LocateOptions);
}

// ---- pictures, play ----

bool FilmPart::SlideItemsOf(SlideKind kind, QList<SlideItem>& items) {
    items.clear();
    const bool covers = kind == SlideKind::Covers;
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
        return false;
    }
    while (q.next()) {
        const QString file = q.value(0).toString();
        // A name that could lead out of the picture folder names no picture.
        if (!PictureStore::IsBareFileName(file)) continue;
        items.append({folder + file, covers ? folder + file : QString()});
    }
    return true;
}

namespace {

// Shows the pictures modally (an empty list shows an empty slideshow).
void ShowFilmSlideshow(FilmPart& film, FilmPart::SlideKind kind) {
    TFdb& db = film.db;
    if (!HasRows(db.UQfilm)) return;
    QList<FilmPart::SlideItem> items;
    if (!film.SlideItemsOf(kind, items)) return;
    QStringList files;
    for (const FilmPart::SlideItem& item : items)
        files << item.file;
    PictureViews::ShowSlideshow(&db, db.Placements, db.Config ? db.Config->DockIniFile : QString(), files);
}

} // namespace

void FilmPart::PMFobalyClick() {
    ShowFilmSlideshow(*this, SlideKind::Covers);
}

void FilmPart::PMFgalerieClick() {
    ShowFilmSlideshow(*this, SlideKind::Gallery);
}

void FilmPart::PMFprehratClick() {
    if (!HasRows(db.UQfilm)) return;
    const QString file = db.UQfilm->Text(QStringLiteral("file"));
    if (file.isEmpty()) return;
    const QString folder = db.UQfilm->Text(QStringLiteral("file_path"));
    const QString path = (folder.isEmpty() ? QString() : db.AddTrailingBackslash(folder)) + file;
    // Only a plain video file is handed to the desktop; anything else is shown, never run.
    if (!Launcher::OpenVideoFile(path))
        Ui::Message(&db, QStringLiteral("Soubor filmu nelze přehrát:\n") + path, MessageText(1),
                    Ui::Icon::Warning);
}
