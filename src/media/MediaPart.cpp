/*
 * Builds the window's media part and passes the window assembly's steps on to it. CreateMediaPart
 * has to run first, because the later steps reach the part through db.Media. ConnectLists then
 * ties row changes and applied filters to the same handlers, so both bring the window to the same
 * state. The code list and favourite link editors are thin calls into their own dialogs.
 */
#include "media/MediaPart.h"

#include "db/Dbhlavni.h"
#include "media/CodeListEditors.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Nastavodkazy.h"

#include <QAction>

MediaPart::MediaPart(TFdb& window) : QObject(&window), db(window) {}

MediaPart::~MediaPart() = default;

// ---- the steps the window assembly runs ----

void CreateMediaPart(TFdb& db) {
    db.Media = new MediaPart(db);
    db.AddPart(db.Media);
    // The part is also the window's code list editor, through the CodeListEditing interface it
    // implements.
    db.CodeListEditor = db.Media;
    MediaPart& media = *db.Media;
    auto newAction = [&db](const char* name, const QString& caption) {
        QAction* a = db.NewCommand(name, caption);
        db.addAction(a);
        return a;
    };
    media.TBKodebermedium = newAction("TBKodebermedium", QStringLiteral("Ctrl+F8 Odeber z kolekce médium"));
    media.PModeberkolekcemedium =
        newAction("PModeberkolekcemedium", QStringLiteral("Odeber z kolekce médium"));
    media.PrecislujKolekcemedium = newAction("PrecislujKolekcemedium", QStringLiteral("Přečísluj pořadí"));
    media.TBModebermediumfilm = newAction("TBModebermediumfilm", QString());
    media.TBMprekopirujfilmnajinemedium =
        newAction("TBMprekopirujfilmnajinemedium", QStringLiteral("Ctrl+F8 Překopíruj film na jiné médium"));
    // The openers of the detail lists enable these while their list has rows.
    db.CollectionMediaCommands = {media.TBKodebermedium, media.PModeberkolekcemedium,
                                  media.PrecislujKolekcemedium};
    db.MediumFilmCommands = {media.TBModebermediumfilm, media.TBMprekopirujfilmnajinemedium};
    media.CreateMediumCommands();
}

void ConnectMediaLists(TFdb& db) {
    db.Media->ConnectLists();
}

void CreateMediaCommands(TFdb& db) {
    db.Media->CreateCollectionCommands();
    db.Media->CreateMediumFilmCommands();
}

void WireMediaContextCommands(TFdb& db) {
    db.Media->WireContextCommands();
}

void MediaPart::ConnectLists() {
    connect(db.UQmedium, &DataSet::AfterScroll, this, &MediaPart::UQmediumAfterScroll);
    connect(db.UQkolekce, &DataSet::AfterScroll, this, &MediaPart::UQkolekceAfterScroll);
    // A filter panel applied to the medium or collection list brings the row's state up to date.
    connect(&db, &TFdb::listFilterApplied, this, [this](int listKind) {
        // Kind 1 is the medium list and kind 2 the collection list; the signal for another kind
        // has no effect here.
        if (listKind == 1) UQmediumAfterScroll();
        if (listKind == 2) UQkolekceAfterScroll();
    });
}

// ---- code lists ----

bool MediaPart::EditCodeList(const QString& table, bool showAbbreviation, bool showColour) {
    return CodeListEditors::EditCodeList(db, table, showAbbreviation, showColour);
}

void MediaPart::EditCountryCodeList() {
    CodeListEditors::EditCountryCodeList(db);
}

// ---- favourite links ----

bool MediaPart::EditFavouriteLinks(QWidget* parent) {
    if (!db.Config) return false;
    TFnastavodkazy dialog(parent, &db.Config->FavouriteLinks);
    Ui::RunModal(dialog);
    // The dialog works on the window's own FavouriteLinks through the pointer it was given, so
    // listeners need only be told that they changed; without a save no signal goes out.
    if (dialog.Saved) emit db.favouriteLinksChanged();
    return dialog.Saved;
}
