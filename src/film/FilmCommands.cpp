/*
 * Opens two modal dialogs for callers elsewhere and passes one id request on to the medium rules.
 * The disc reading lends its dialog a local analyser and copies the result out before both go.
 */
#include "film/FilmCommands.h"

#include "film/Importfile.h"
#include "film/Importzvuky.h"
#include "film/MediumRows.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "platform/ui/Dialogs.h"

namespace FilmCommands {

void ShowImportFile(QWidget* parent, TFdb* db, TMyAppConfig* config) {
    if (!db || !config) return;
    TFimportfile dialog(parent, *db, *config);
    Ui::RunModal(dialog);
}

bool ReadDisc(QWidget* parent, TFdb& db, TMyAppConfig* config, bool bluray,
              TechnicalData::DiscReading* reading) {
    TFimportzvuky dialog(parent, db, config);
    TMMMediaInfo analyser;
    analyser.CreateRecords();
    dialog.Analyser = &analyser;
    dialog.BlurayMode = bluray;
    Ui::RunModal(dialog);
    bool taken = false;
    if (dialog.Saved) {
        *reading = dialog.Reading();
        taken = reading->analysed;
    }
    // The dialog is declared first and so outlives the analyser; its pointer is cleared before the
    // records are freed.
    dialog.Analyser = nullptr;
    analyser.FreeRecords();
    return taken;
}

qint64 NextMediumId(Connection& conn) {
    return MediumRules::NextMediumId(conn);
}

} // namespace FilmCommands
