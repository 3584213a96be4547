/*
 * Runs the film editor as a modal dialog on top of the medium editor and carries the result back.
 * The sender's name gives the mode, which decides whether the editor starts from the stored film,
 * a copy under a newly claimed id, or default values. After a save the main film and medium lists
 * are updated first, then the medium editor's own film list, and the film becomes the current row.
 * Closing without saving skips all of that.
 */
#include "media/MediumFilmEditor.h"

#include "db/Dbhlavni.h"
#include "db/RowCheck.h"
#include "film/Addfilm.h"
#include "film/FilmEditorRules.h"
#include "film/FilmPart.h"
#include "media/Addmedium.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

namespace MediumFilmEditor {

void Open(TFaddmedium& medium, const QString& senderName) {
    using namespace FilmEditorRules;
    TFdb& db = medium.Db;
    const OpenMode mode = ModeFromSender(senderName);
    const bool fromList = mode == OpenMode::Edit || mode == OpenMode::Duplicate;
    DataSet* films = medium.UQmediumfilm;
    // Editing and duplicating need a current film to start from; a new film can be opened on an
    // empty list.
    if (fromList && (!films->IsOpen() || films->RecordCount() == 0)) return;

    // Stands in when the application has no configuration and shows all film pages. The reference
    // below may point to it, so it has to outlive the editor.
    TMyAppConfig fallback;
    fallback.ShowFilmPages.fill(true);
    const TMyAppConfig& config = db.Config ? *db.Config : fallback;
    Connection& conn = *db.UniDatabase;

    TFaddfilm editor(&medium, db, config);
    // The film stays on the edited medium: the editor shows and saves no medium data.
    editor.FromMediumEditor = true;
    editor.MediumId = medium.MediumId;
    editor.MenuId = QString::number(
        db.FillCodeListCombo(db.CodeListQuery(ListSql::CodeList::Menu), editor.CBmenu, 0, true));
    editor.StartPage = 0;
    editor.FillCheckLists(true);

    if (fromList) {
        const QString sourceId = films->Text(QStringLiteral("id"));
        // Tells two empty results apart: true with no row means the film is gone, false means the
        // query failed.
        bool ok = false;
        // The film row without joins: a film without a booklet row or with a code-list row that is gone
        // still opens with its own values.
        const QVariantMap film = RowCheck::ReadRow(conn, FilmRowSql(sourceId), &ok);
        if (film.isEmpty()) {
            // Opening on a film that is not there would save a blank film over nothing.
            Ui::Message(&medium, ok ? QStringLiteral("Film nebyl v databázi nalezen.") : conn.LastError(),
                        QStringLiteral("Přidej/edituj film"), Ui::Icon::Warning);
            return;
        }
        if (mode == OpenMode::Edit) {
            editor.ExistingFilm = true;
            editor.FilmId = sourceId;
            editor.ApplyFilmValues(film);
            editor.StoredAtOpen.film = film;
        } else {
            editor.ExistingFilm = false;
            // The new id is claimed first because the copy below writes under it.
            if (!editor.ClaimNewFilmId(&medium)) return;
            editor.ApplyFilmValues(
                DuplicateFilmValues(film, db.NextNumber(QStringLiteral("film"), QStringLiteral("cislo"), {}),
                                    db.NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"), {})));
            QString error;
            if (!CopyForDuplicate(conn, sourceId, editor.FilmId, &error)) {
                Ui::Message(&medium, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
                // The claim was made above, so a failed copy has to give the id back before
                // leaving.
                FilmSave::ReleaseFilmId(conn, editor.FilmId);
                return;
            }
            editor.Leditovano->hide();
        }
    } else {
        editor.ExistingFilm = false;
        if (!editor.ClaimNewFilmId(&medium)) return;
        editor.KvlId = -1;
        // Until the user chooses a type the number within the type follows every film.
        editor.ApplyFilmValues(FilmEditorRules::NewFilmDefaults(db, config, false));
        editor.Leditovano->hide();
    }

    // Has to be started before RunModal, which does not return until the editor closes.
    if (mode == OpenMode::NewOnline) editor.TimerNet->start();
    Ui::RunModal(editor);
    if (!editor.Saved) return;

    if (editor.MediumFromDisc) {
        // These values go into the medium editor's fields, not into the database. The menu is
        // carried over by index, which is right only while both combo boxes hold the same entries
        // in the same order.
        medium.SEvelikostmedia->setValue(editor.SEvelikostmedia->value());
        medium.CBmenu->setCurrentIndex(editor.CBmenu->currentIndex());
    }
    DataSet* filmList = db.UQfilm;
    DataSet* mediumList = db.UQmedium;
    if (mode == OpenMode::Edit) {
        if (filmList->IsOpen() && filmList->RecordCount() > 0) {
            // Both sort orders are noted before the rows are refreshed and set again afterwards,
            // since an edited value may belong at another place in the list.
            const QString filmSort = filmList->IndexFieldNames();
            const QString mediumSort = mediumList->IndexFieldNames();
            filmList->Locate(QStringLiteral("id"), editor.FilmId, db.LocateOptions);
            filmList->RefreshRow(editor.FilmId.toLongLong());
            mediumList->Locate(QStringLiteral("id"), editor.MediumId, db.LocateOptions);
            mediumList->RefreshRow(editor.MediumId.toLongLong());
            filmList->SetIndexFieldNames(filmSort);
            mediumList->SetIndexFieldNames(mediumSort);
        } else {
            filmList->Refresh();
            mediumList->Refresh();
        }
    } else {
        if (mediumList->IsOpen() && mediumList->RecordCount() > 0) mediumList->RefreshRecord();
        medium.FilmAdded = true;
    }
    // The reload comes before Locate, because a film just added is not in the list until then.
    medium.LoadMediumFilms();
    medium.UQmediumfilm->Locate(QStringLiteral("id"), editor.FilmId);
    if (db.UQmediumfilm && db.UQmediumfilm->IsOpen())
        db.UQmediumfilm->Locate(QStringLiteral("id"), editor.FilmId, db.LocateOptions);
}

} // namespace MediumFilmEditor
