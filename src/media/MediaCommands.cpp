/*
 * Opens the barcode dialogs modally for callers that hold a database window and the texts to show.
 * Generator and decoder are one dialog: it is given the barcode and number first and then loses
 * the pages its task does not need. Only the generator hands a text back, and only after a save.
 */
#include "media/MediaCommands.h"

#include "db/Dbhlavni.h"
#include "media/Addbarcode.h"
#include "media/Barcode.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QLineEdit>
#include <QTabWidget>

namespace MediaCommands {
namespace {
// Without a main window (tests, tools) the settings are the defaults and nothing is remembered.
TMyAppConfig& SettingsOf(TFdb& db) {
    if (db.Config) return *db.Config;
    static TMyAppConfig defaults = [] {
        TMyAppConfig c;
        c.Load();
        return c;
    }();
    return defaults;
}
} // namespace

void ShowBarcodeTypes(QWidget* parent, TFdb* db, BarcodePart part) {
    const int type = int(part);
    // The enum value doubles as the part index, so a value cast from outside 0 to PartKinds - 1 is
    // turned away before it reaches the editor.
    if (!db || !db->UniDatabase || type < 0 || type >= LocationBarcode::PartKinds) return;
    TFaddbarcode editor(parent, *db->UniDatabase, type);
    Ui::RunModal(editor);
}

bool GenerateLocationBarcode(QWidget* parent, TFdb& db, const QString& barcode, const QString& number,
                             QString* result) {
    TFbarcode dialog(parent, db, SettingsOf(db));
    dialog.Evstup->setText(barcode);
    dialog.Ecislomedia->setText(number);
    dialog.HidePage(dialog.TSdekoder);
    Ui::RunModal(dialog);
    if (!dialog.Saved) return false;
    // A dialog closed without saving leaves *result untouched; a caller that needs only the yes or
    // no may pass null.
    if (result) *result = dialog.Evysledek->text();
    return true;
}

void DecodeLocationBarcode(QWidget* parent, TFdb& db, const QString& barcode, const QString& number) {
    if (barcode.size() != LocationBarcode::Length) {
        Ui::Message(parent, MessageText(161), MessageText(1), Ui::Icon::Warning);
        return;
    }
    TFbarcode dialog(parent, db, SettingsOf(db));
    dialog.Evstup->setText(barcode);
    dialog.Ecislomedia->setText(number);
    dialog.HidePage(dialog.TSgenerator);
    dialog.HidePage(dialog.TSnastav);
    dialog.PC->setCurrentWidget(dialog.TSdekoder);
    Ui::RunModal(dialog);
}

} // namespace MediaCommands
