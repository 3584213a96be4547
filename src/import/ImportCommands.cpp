#include "import/ImportCommands.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "import/Import5.h"
#include "import/Import6.h"
#include "import/Importxls.h"
#include "import/Version6BookletSource.h"
#include "import/Version6Conversion.h"
#include "import/Version6File.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QFileInfo>

namespace ImportCommands {

void ShowXlsImport(QWidget* parent, TFdb* db, const TMyAppConfig* config, XlsImportKind kind) {
    // The import works on a database window; without one in front there is nothing to import into.
    if (!db || !config || !db->UniDatabase) return;
    TFimportxls dialog(parent, *db, *config, kind);
    Ui::RunModal(dialog);
}

void ShowImportV5(QWidget* parent, TFdb* db, const TMyAppConfig* config) {
    if (!db || !config || !db->UniDatabase) return;
    TFimport5 dialog(parent, *db, *config);
    Ui::RunModal(dialog);
}

void ConvertVersion6Database(QWidget* parent, TFdb& db, TMyAppConfig& config, const TextDecoder& decode,
                             Version6BookletSource* booklets) {
    {
        TFimport6 chooser(parent);
        Ui::RunModal(chooser);
        if (!chooser.Chosen) return;
    }
    const QString folder = DataAccess::AddTrailingBackslash(config.LastImportOldDbFolder);
    const QString fileName =
        Ui::OpenFile(parent, QStringLiteral("Import databáze z verze 6.xx"), folder,
                     QStringLiteral("Databáze z verze 6.xx (*.kvl6 *.KVL6);;Všechny soubory (*)"));
    if (fileName.isEmpty()) return;
    config.LastImportOldDbFolder = DataAccess::AddTrailingBackslash(QFileInfo(fileName).absolutePath());

    ProgressWindow* splash = db.Progress;
    if (splash) {
        splash->SetTitle(QStringLiteral("Převod databáze"));
        splash->ClearLines();
        splash->SetProgress(0);
        splash->show();
    }
    auto hide = [splash] {
        if (splash) splash->hide();
    };
    db.ShowSplashProgress(QStringLiteral("Připojuji se na databázi z verze 6.xx"), 0);

    Version6::OldFile old;
    QString error;
    if (!old.Open(fileName, &error)) {
        hide();
        Ui::Message(parent,
                    QStringLiteral("Soubor ") + fileName +
                        QStringLiteral(" není databáze z verze 6.xx, nic nebylo převedeno.\n\n") + error,
                    QStringLiteral("Převod databáze"), Ui::Icon::Warning);
        return;
    }
    Version6BookletSource none;
    Version6BookletSource* source = booklets ? booklets : &none;
    source->Connect(fileName);
    QApplication::processEvents();

    Version6::Environment env;
    env.today = Clock::Today();
    env.pictureBase = db.DbConfig ? db.DbConfig->PictureBase : QString();
    env.oldPictureBase = Version6::OldPictureBase(fileName);
    env.collectionsComplete = config.NewCollectionComplete;
    env.decode = decode;
    env.progress = [&db](const QString& text, int percent) { db.ShowSplashProgress(text, percent); };
    env.processEvents = [] { QApplication::processEvents(); };
    env.booklets = source;
    const Version6::Outcome outcome = Version6::Conversion(*db.UniDatabase, old, env).Run();
    old.Close();

    db.OpenAllTables(true);
    hide();

    QStringList refused;
    for (auto it = outcome.refusedRows.cbegin(); it != outcome.refusedRows.cend(); ++it)
        refused << it.key() + QStringLiteral(": ") + QString::number(it.value());
    if (!outcome.ok) {
        Ui::Message(parent,
                    QStringLiteral("Převod databáze se zastavil v kroku \"") + outcome.failedStep +
                        QStringLiteral("\": ") + outcome.error +
                        QStringLiteral("\n\nZápis tohoto kroku byl vrácen. Nová databáze obsahuje jen to, co "
                                       "převedly kroky před ním (%1 z 18 kroků); převod prosím opakujte do "
                                       "nové databáze.")
                            .arg(outcome.failedStepNumber - 1),
                    QStringLiteral("Převod databáze"), Ui::Icon::Critical);
    } else if (!refused.isEmpty()) {
        Ui::Message(parent,
                    QStringLiteral("Převod databáze skončil, ale nová databáze nepřijala některé řádky "
                                   "starší databáze (tabulka: počet řádků):\n") +
                        refused.join(QLatin1Char('\n')),
                    QStringLiteral("Převod databáze"), Ui::Icon::Warning);
    }
}

} // namespace ImportCommands
