/*
 * Runs the picture commands from the user's choice to the message about the result. Commands for
 * covers and prints get their input from a dialog, the clipboard or a drop, open a store with
 * StoreOf and write at once; those that add pictures end in Finish, which turns the store's batch
 * into one warning and an Outcome. The booklet commands write nothing to the database and only
 * hand back bytes and a picture. A cancelled command returns a default Outcome or Booklet, which
 * tells the caller that nothing happened.
 */
#include "pictures/PictureCommands.h"

#include "db/Dbhlavni.h"
#include "pictures/Addwebimage.h"
#include "pictures/Piclist.h"
#include "platform/FileNames.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>

namespace PictureCommands {
namespace {

const QString kPictureFilter = QStringLiteral(
    "Obrázky (*.jpg *.jpeg *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP);;Všechny soubory (*)");

// Without a configuration the dialogs receive an empty start folder, and RememberFolder has
// nowhere to write.
QString LastFolder(const TFdb& db) {
    return db.Config ? db.Config->LastPictureFolder : QString();
}

void RememberFolder(TFdb& db, const QString& file) {
    if (db.Config) db.Config->LastPictureFolder = QFileInfo(file).absolutePath();
}

// Failures are said together once the action has ended; what was stored stays stored.
Outcome Finish(QWidget* parent, const PictureStore::Batch& batch) {
    // The error of setting the default picture joins the list of failed files, so the user gets
    // one message instead of two.
    QStringList problems = batch.failures;
    if (!batch.defaultError.isEmpty())
        problems << QStringLiteral("výchozí obrázek nelze nastavit: ") + batch.defaultError;
    if (!problems.isEmpty())
        Ui::Message(parent,
                    QStringLiteral("Některé obrázky se nepodařilo uložit:\n") +
                        problems.join(QLatin1Char('\n')),
                    MessageText(1), Ui::Icon::Warning);
    Outcome out;
    // Only added rows count. With three files of which one failed, the user sees the warning and
    // the page still learns that it must reload.
    out.changed = !batch.added.isEmpty();
    out.lastRowId = batch.lastRowId;
    return out;
}

// One picture of a user action; when the owner had no pictures, it becomes the default one.
PictureStore::Batch BatchOf(PictureStore& store, const PictureStore::Added& added, const QString& what,
                            PictureKind kind, const QString& ownerId, bool hadPictures) {
    // A single picture is put into the same batch form that AddFiles returns, so Finish can serve
    // both.
    PictureStore::Batch batch;
    if (added.ok) {
        batch.added << added;
        batch.lastRowId = added.rowId;
    } else {
        batch.failures << what + QStringLiteral(": ") + added.error;
    }
    // The default is set only once the row exists. If that fails, the added picture stays in the
    // batch and only defaultError records the problem.
    if (!batch.added.isEmpty() && !hadPictures && !store.EnsureDefaultImage(kind, ownerId))
        batch.defaultError = store.LastError();
    return batch;
}

QImage ClipboardImage() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return {};
    return qvariant_cast<QImage>(data->imageData());
}

// The panel is the filter's parent and deletes it, so whatever onDrop captures must stay valid as
// long as the panel can receive drops.
class DropFilter : public QObject {
public:
    DropFilter(QWidget* panel, std::function<void(const QStringList&)> onDrop)
        : QObject(panel), onDrop_(std::move(onDrop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // Qt delivers the drop only if the drag was accepted on entering. A drag without URLs
            // stays unaccepted and shows the user that it cannot be dropped here.
            if (e->mimeData()->hasUrls()) e->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            // A drop may mix local files with web addresses; only the local ones are kept. When
            // none remain, onDrop_ is not called, so the callback can count on at least one path.
            QStringList files;
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile()) files << url.toLocalFile();
            e->acceptProposedAction();
            if (!files.isEmpty()) onDrop_(files);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QStringList&)> onDrop_;
};

} // namespace

// The window must have its database connection by now, because it is dereferenced here. The
// configuration may be absent; the picture base is then empty.
PictureStore StoreOf(TFdb& db) {
    return PictureStore(*db.UniDatabase, db.DbConfig ? db.DbConfig->PictureBase : QString());
}

QString LetterFor(PictureKind kind, bool mediumEditor) {
    if (kind == PictureKind::CollectionCover) return QStringLiteral("k");
    if (kind == PictureKind::MediumCover && mediumEditor) return QStringLiteral("m");
    return {};
}

Outcome AddFromDisk(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                    const QString& letter, bool hadPictures) {
    const QStringList files =
        Ui::OpenFiles(parent, QStringLiteral("Otevřít obrázek"), LastFolder(db), kPictureFilter);
    if (files.isEmpty()) return {};
    // The folder is remembered before anything is stored, so it holds even if adding the files
    // fails. A cancelled dialog leaves the old folder in place.
    RememberFolder(db, files.last());
    PictureStore store = StoreOf(db);
    // The false leaves the files as they are; AddDropped passes true, which turns its files into
    // JPEGs.
    return Finish(parent, store.AddFiles(kind, ownerId, letter, files, false, hadPictures));
}

Outcome AddFromClipboard(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                         const QString& letter, bool hadPictures, QImage* shown) {
    const QImage image = ClipboardImage();
    if (image.isNull()) return {};
    // Handed over before storing, so the caller has the picture even when the store refuses it.
    // With no picture on the clipboard, *shown is left untouched.
    if (shown) *shown = image;
    PictureStore store = StoreOf(db);
    // The source's name starts the failure line, as there is no file name to report.
    return Finish(parent, BatchOf(store, store.AddImage(kind, ownerId, letter, image),
                                  QStringLiteral("schránka"), kind, ownerId, hadPictures));
}

QImage WebPicture(QWidget* parent, TFdb& db) {
    TFaddwebimage dialog(parent, db.Config, db.Placements);
    Ui::RunModal(dialog);
    // A null picture stands for a cancelled dialog, so callers need to test isNull() only.
    return dialog.Accepted ? dialog.Picture() : QImage();
}

Outcome AddFromUrl(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& letter,
                   bool hadPictures) {
    TFaddwebimage dialog(parent, db.Config, db.Placements);
    Ui::RunModal(dialog);
    // A confirmed dialog without JPEG bytes counts as a cancelled one and gives no message.
    if (!dialog.Accepted || dialog.Jpeg().isEmpty()) return {};
    PictureStore store = StoreOf(db);
    // The address is read from the dialog's edit field, to name the picture if storing it fails.
    return Finish(parent, BatchOf(store, store.AddJpegBytes(kind, ownerId, letter, dialog.Jpeg()),
                                  dialog.Eurl->text(), kind, ownerId, hadPictures));
}

Outcome AddDropped(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& letter,
                   const QStringList& files, bool hadPictures) {
    PictureStore store = StoreOf(db);
    return Finish(parent, store.AddFiles(kind, ownerId, letter, files, true, hadPictures));
}

Outcome TakeOver(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& mediumId,
                 const QString& collectionId, bool hadPictures) {
    PictureStore store = StoreOf(db);
    // Tells a failed query from an empty result: the first gives a warning with the database's
    // error, the second a plain notice that there is nothing to share.
    bool ok = true;
    // A film cover looks only at mediumId here; ownerId and collectionId matter just for the other
    // branch.
    const QVector<PictureStore::Candidate> candidates =
        kind == PictureKind::FilmCover ? store.CandidatesForFilm(mediumId, &ok)
                                       : store.CandidatesForMedium(ownerId, collectionId, &ok);
    if (!ok) {
        Ui::Message(parent,
                    QStringLiteral("Obaly ke sdílení se nepodařilo načíst: ") + db.UniDatabase->LastError(),
                    MessageText(1), Ui::Icon::Warning);
        return {};
    }
    if (candidates.isEmpty()) {
        Ui::Message(parent, QStringLiteral("Nejsou k dispozici obaly ke sdílení"),
                    QStringLiteral("Informace"), Ui::Icon::Information);
        return {};
    }
    TFpiclist picker(parent);
    // The row id travels as the tag and comes back from SelectedTags, so the store is told which
    // rows were picked, not which captions.
    for (const PictureStore::Candidate& c : candidates)
        picker.AddPicture(c.caption, c.path, c.rowId);
    Ui::RunModal(picker);
    if (!picker.Accepted) return {};
    const QStringList picked = picker.SelectedTags();
    // Confirming without a selection ends like a cancel, and the store is not called.
    if (picked.isEmpty()) return {};
    return Finish(parent, store.TakeOver(kind, ownerId, picked, hadPictures));
}

Outcome DeletePicture(QWidget* parent, TFdb& db, PictureKind kind, const QString& rowId) {
    if (rowId.isEmpty()) return {};
    // Cancel is the preselected button, so a hasty Enter deletes nothing.
    if (Ui::Message(parent, QStringLiteral("Opravdu chcete smazat obrázek?"), QStringLiteral("Upozornění"),
                    Ui::Icon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Cancel) != QMessageBox::Ok)
        return {};
    PictureStore store = StoreOf(db);
    const PictureStore::Deleted d = store.Delete(kind, rowId);
    if (!d.ok) {
        Ui::Message(parent, QStringLiteral("Obrázek se nepodařilo smazat: ") + d.error, MessageText(1),
                    Ui::Icon::Warning);
        return {};
    }
    // lastRowId stays -1 because the deleted row cannot be shown again.
    Outcome out;
    out.changed = true;
    return out;
}

Outcome SetDefaultForPrint(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                           const QString& rowId) {
    PictureStore store = StoreOf(db);
    if (!store.SetDefaultForPrint(kind, ownerId, rowId)) {
        Ui::Message(parent, QStringLiteral("Výchozí obrázek se nepodařilo nastavit: ") + store.LastError(),
                    MessageText(1), Ui::Icon::Warning);
        return {};
    }
    // No row was added, but the default mark has moved, so the page has to reload. The id is
    // returned to keep the user on the same picture.
    Outcome out;
    out.changed = true;
    bool isNumber = false;
    out.lastRowId = rowId.toLongLong(&isNumber);
    // A failed conversion yields 0, which would look like a real id; -1 sends the page to its last
    // row instead.
    if (!isNumber) out.lastRowId = -1;
    return out;
}

void ExportOne(QWidget* parent, TFdb& db, PictureKind kind, const QString& file) {
    if (file.isEmpty()) return;
    // The export starts in the remembered folder but does not change it, so saving a copy
    // elsewhere does not move the start of the next insertion.
    const QString proposed = FileNames::AddTrailingBackslash(LastFolder(db)) + QStringLiteral("export") +
                             PictureStore::ExtensionOf(file);
    const QString target = Ui::SaveFile(parent, QStringLiteral("Uložit obrázek"), proposed, kPictureFilter);
    if (target.isEmpty()) return;
    PictureStore store = StoreOf(db);
    QString why;
    if (!store.ExportOne(kind, file, target, &why))
        Ui::Message(parent, QStringLiteral("Obrázek se nepodařilo uložit: ") + why, MessageText(1),
                    Ui::Icon::Warning);
}

void ExportAll(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId) {
    const QString folder = Ui::ChooseFolder(parent, QStringLiteral("Vyberte adresář"), LastFolder(db));
    if (folder.isEmpty()) return;
    // A folder name that does not lead to an existing directory is refused before the progress
    // window appears.
    if (!QFileInfo(folder).isDir()) {
        Ui::Message(parent, MessageText(115), MessageText(1), Ui::Icon::Warning);
        return;
    }
    ProgressWindow progress(parent);
    // Changing the window flags hides a widget, so this has to come before show().
    progress.setWindowFlags(Qt::Tool);
    progress.ClearLines();
    // The collection editor's export names what it does; the other editors' exports show no title.
    if (kind == PictureKind::CollectionCover) progress.SetTitle(QStringLiteral("Exportuji obrázky"));
    progress.show();
    PictureStore store = StoreOf(db);
    // The export runs in this call and blocks the event loop, so the window would not repaint by
    // itself. The callback lets events through after adding a line, but holds back user input so
    // that no other command starts while the store is at work.
    const PictureStore::Export e = store.ExportAll(kind, ownerId, folder, [&](const QString& line) {
        progress.AddLine(line);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress.hide();
    // A failed reading of the rows and failures of single files are told apart: the second names
    // how many were written, such as 5 of 7, and lists the rest. A complete export ends silently.
    if (!e.ok)
        Ui::Message(parent, QStringLiteral("Obrázky se nepodařilo načíst: ") + e.error, MessageText(1),
                    Ui::Icon::Warning);
    else if (!e.failures.isEmpty())
        Ui::Message(parent,
                    QStringLiteral("Uloženo %1 z %2 obrázků. Nepodařilo se uložit:\n")
                            .arg(e.written.size())
                            .arg(e.rows) +
                        e.failures.join(QLatin1Char('\n')),
                    MessageText(1), Ui::Icon::Warning);
}

// ---- booklet ----

Booklet BookletFromDisk(QWidget* parent, TFdb& db) {
    const QString file = Ui::OpenFile(parent, QStringLiteral("Otevřít booklet"), LastFolder(db),
                                      QStringLiteral("jpg,jpeg (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (file.isEmpty()) return {};
    RememberFolder(db, file);
    QString error;
    Booklet b;
    // An empty result means the file was refused, and the store's text is shown as the reason.
    b.jpeg = PictureStore::BookletFromFile(file, &error);
    if (b.jpeg.isEmpty()) {
        Ui::Message(parent, error, MessageText(1), Ui::Icon::Critical);
        return {};
    }
    // The panel shows the chosen file as it is; the stored booklet may be shrunk.
    b.shown = QImage(file);
    b.taken = true;
    return b;
}

Booklet BookletFromClipboard() {
    Booklet b;
    b.shown = ClipboardImage();
    if (b.shown.isNull()) return {};
    b.jpeg = PictureStore::BookletFromImage(b.shown);
    // The picture may be shown while its conversion gave no bytes, so callers must go by taken,
    // not by shown.
    b.taken = !b.jpeg.isEmpty();
    return b;
}

Booklet BookletFromUrl(QWidget* parent, TFdb& db) {
    TFaddwebimage dialog(parent, db.Config, db.Placements);
    Ui::RunModal(dialog);
    if (!dialog.Accepted || dialog.Jpeg().isEmpty()) return {};
    Booklet b;
    // The downloaded bytes are kept as they came; shrinking and encoding are not repeated here.
    b.jpeg = dialog.Jpeg();
    b.shown = dialog.Picture();
    b.taken = true;
    return b;
}

Booklet BookletDropped(const QStringList& files) {
    // A booklet is one picture, so a drop of two files is ignored rather than one being chosen for
    // the user.
    if (files.size() != 1) return {};
    QImageReader reader(files.first());
    // Applies the orientation stored in the file to the pixels before they are encoded again;
    // otherwise a photo taken upright could end up on its side.
    reader.setAutoTransform(true);
    Booklet b;
    b.shown = reader.read();
    if (b.shown.isNull()) return {};
    b.jpeg = PictureStore::BookletFromImage(b.shown);
    b.taken = !b.jpeg.isEmpty();
    return b;
}

void AcceptFileDrops(QWidget* panel, std::function<void(const QStringList& files)> onDrop) {
    // Without this flag Qt sends the panel no drag or drop events, and the filter would have
    // nothing to see.
    panel->setAcceptDrops(true);
    // A second call for the same panel adds another filter. Qt asks the newest first, and as it
    // consumes the drop, the earlier callback is no longer reached.
    panel->installEventFilter(new DropFilter(panel, std::move(onDrop)));
}

} // namespace PictureCommands
