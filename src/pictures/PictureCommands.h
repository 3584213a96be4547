#pragma once
// The picture commands of the film, medium and collection editors: what their picture pages' buttons, drops
// and the booklet panel call. Each works on the editor's database window and its picture store, asks and
// tells through the dialog seam, and gives back what the page needs to show afterwards (the editor reloads
// its list and goes to Outcome::lastRowId, or to its last row when that is -1).
//
// hadPictures: whether the page's list held rows before the command. When it did not, the first picture
// added becomes the owner's default picture (covers and prints).
#include "pictures/PictureStore.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;
class TFdb;

namespace PictureCommands {

struct Outcome {
    bool changed = false;  // rows were added or deleted
    qint64 lastRowId = -1; // the row to show (-1: the last one)
};

// The store of the window's database.
PictureStore StoreOf(TFdb& db);
// The letter of the file names of a kind added in an editor: "m" for the medium editor's covers, "k" for
// collection covers, otherwise none.
QString LetterFor(PictureKind kind, bool mediumEditor);

// "Vložit z disku": files chosen in the open-picture dialog (from LastPictureFolder, which follows the
// folder of the chosen files), copied unchanged.
Outcome AddFromDisk(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                    const QString& letter, bool hadPictures);
// "ze schránky": the clipboard's picture as a JPEG; nothing (and no message) without a picture there.
// shown, when given, receives the pasted picture.
Outcome AddFromClipboard(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                         const QString& letter, bool hadPictures, QImage* shown = nullptr);
// "Obrázek z internetu" on its own: the picture the user downloaded and confirmed, or a null picture.
QImage WebPicture(QWidget* parent, TFdb& db);
// "z internetu": the picture downloaded in "Obrázek z internetu", stored as downloaded.
Outcome AddFromUrl(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& letter,
                   bool hadPictures);
// Files dropped on a picture panel: every picture that can be read becomes a JPEG.
Outcome AddDropped(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& letter,
                   const QStringList& files, bool hadPictures);
// "z media, kolekce" / "z filmů, kolekce": covers of related owners picked in "Výběr obalů". For a film
// cover the candidates are the covers of mediumId and its collection; for a medium cover those of the
// medium's films and of collectionId (empty: the medium's collection as stored).
Outcome TakeOver(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId, const QString& mediumId,
                 const QString& collectionId, bool hadPictures);
// "Smazat": asks, then deletes the row and its file unless another row shares it.
Outcome DeletePicture(QWidget* parent, TFdb& db, PictureKind kind, const QString& rowId);
// "Výchozí pro tisk".
Outcome SetDefaultForPrint(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId,
                           const QString& rowId);
// Export one: the stored file to a path chosen in the save dialog (proposed "export" + its extension).
void ExportOne(QWidget* parent, TFdb& db, PictureKind kind, const QString& file);
// Export all: every picture of the owner into a chosen folder under the stored names.
void ExportAll(QWidget* parent, TFdb& db, PictureKind kind, const QString& ownerId);

// ---- the booklet of the film editor: the new picture, which reaches the database when the film is saved
// ----
struct Booklet {
    bool taken = false;
    QByteArray jpeg; // what the film's booklet becomes
    QImage shown;    // what the booklet panel shows
};
// "Vložit z disku": a JPEG file, shrunk by its size ("Obrázek není typu JPG" for any other file).
Booklet BookletFromDisk(QWidget* parent, TFdb& db);
Booklet BookletFromClipboard();
Booklet BookletFromUrl(QWidget* parent, TFdb& db);
// Exactly one dropped file that can be read, at full size.
Booklet BookletDropped(const QStringList& files);

// Lets a panel take files dropped from the desktop: onDrop receives the local paths of each drop.
void AcceptFileDrops(QWidget* panel, std::function<void(const QStringList& files)> onDrop);

} // namespace PictureCommands
