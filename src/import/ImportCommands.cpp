/*
 * Opens the xls and version-5 import dialogs and carries out the version-6 conversion for the
 * catalogue of a database window. The conversion goes from the chooser through the file dialog and
 * the opened old file to the run of its steps, and then to a report. A catalogue that received
 * nothing, or only part of a conversion, is removed through the discard callback if one is given.
 * Discarding takes the window along, so names and folders are copied from it beforehand.
 */
#include "import/ImportCommands.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "db/DbwindowData.h"
#include "db/NewDatabase.h"
#include "import/Import5.h"
#include "import/Import6.h"
#include "import/Importxls.h"
#include "import/V5Source.h"
#include "import/Version6BookletSource.h"
#include "import/Version6Conversion.h"
#include "import/Version6File.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace ImportCommands {

namespace {

// How the messages name the window's catalogue: as the user chose it, else as it is connected.
QString CatalogueName(const TFdb& db) {
    // The fallback dereferences UniDatabase, so the connection must exist whenever the
    // configuration is missing or names no database.
    return db.DbConfig && !db.DbConfig->Database.isEmpty() ? db.DbConfig->Database
                                                           : db.UniDatabase->Params().database;
}

// The picture folders made for the window's catalogue when it was created; read before the window goes.
QStringList MadePictureFolders(const TFdb& db) {
    return db.DbConfig ? db.DbConfig->MadePictureFolders : QStringList();
}

// A catalogue made for an import and discarded again takes the picture folders made for it, as long as
// nothing was put in them: left behind, every later file dialog in the documents folder shows them.
bool DiscardWithFolders(const DiscardCatalogue& discard, const QStringList& folders) {
    // If the catalogue could not be removed, its folders stay with it. The list has to be the
    // caller's own copy, because the window it was read from is gone after a successful discard.
    if (!discard()) return false;
    NewDatabase::RemoveEmptyFolders(folders);
    return true;
}

} // namespace

void ShowXlsImport(QWidget* parent, TFdb* db, const TMyAppConfig* config, XlsImportKind kind) {
    // The import works on a database window; without one in front there is nothing to import into.
    if (!db || !config || !db->UniDatabase) return;
    TFimportxls dialog(parent, *db, *config, kind);
    Ui::RunModal(dialog);
}

void ShowImportV5(QWidget* parent, TFdb* db, const TMyAppConfig* config, const DiscardCatalogue& discard) {
    if (!db || !config || !db->UniDatabase) return;
    bool nothingImported = false;
    {
        // The inner block destroys the dialog before any discard, as the dialog holds a reference
        // to the window. The answer is therefore carried out in nothingImported.
        TFimport5 dialog(parent, *db, *config);
        Ui::RunModal(dialog);
        // A refused file followed by an accepted one leaves both flags true, and the catalogue is
        // kept. Cancelling without choosing a file leaves both false, and it is kept as well.
        nothingImported = dialog.FileRefused && !dialog.RunStarted;
    }
    if (!nothingImported || !discard) return;
    const QString catalogue = CatalogueName(*db);
    const QStringList folders = MadePictureFolders(*db);
    // The discard happens while the arguments are being evaluated, so its result selects the text
    // and the deletion is over before the message appears.
    Ui::Message(
        parent,
        DiscardWithFolders(discard, folders)
            ? QStringLiteral("Nic nebylo importováno, a tak byla nová databáze %1 smazána.").arg(catalogue)
            : QStringLiteral("Nic nebylo importováno. Nová databáze %1 zůstala prázdná a "
                             "nepodařilo se ji smazat; smažte ji prosím.")
                  .arg(catalogue),
        QStringLiteral("Import databáze z verze 5"), Ui::Icon::Information);
}

QString IncompleteCatalogueNote(const QString& step, int stepsDone) {
    // A stop in the seventh step reads "převedeno 6 z 18 kroků". The 18 is written into the text
    // here and again in the failure message of ConvertVersion6Database, so both have to change
    // together.
    return QStringLiteral(
               "NEÚPLNÁ DATABÁZE: převod z verze 6.xx se zastavil v kroku \"%1\" (převedeno %2 z 18 "
               "kroků).")
        .arg(step)
        .arg(stepsDone);
}

namespace {

// Puts the note in front of what the info row's note held, so that whoever opens the catalogue sees it.
bool MarkIncomplete(Connection& conn, const QString& note) {
    bool ok = false;
    QString old;
    {
        // The query lives only in this block and is finished before the update of the same table.
        // If the note cannot be read, it counts as empty and the mark is still attempted.
        QSqlQuery q = conn.Select(QStringLiteral("select poznamka from info"), &ok);
        if (ok && q.next()) old = q.value(0).toString();
    }
    // An old note "Moje filmy" is kept on the line below the mark; a blank one is replaced by the
    // mark alone.
    const QString text = old.trimmed().isEmpty() ? note : note + QLatin1Char('\n') + old;
    // The old note and the step name may contain quotes, so the text is escaped before it goes
    // between them. Without a where clause the update reaches every row of info.
    return DataAccess::ExecSql(conn, QStringLiteral("update info set poznamka='") +
                                         DataAccess::EscapeSqlText(conn, text) + QLatin1Char('\''));
}

} // namespace

// Expects a connected window, as UniDatabase is used without a test. After a successful discard,
// db must not be touched again; the code that follows uses only local copies.
void ConvertVersion6Database(QWidget* parent, TFdb& db, TMyAppConfig& config, const TextDecoder& decode,
                             Version6BookletSource* booklets, const DiscardCatalogue& discard) {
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
    // Remembered before the file is opened, so the next import starts in this folder even if the
    // file is refused.
    config.LastImportOldDbFolder = DataAccess::AddTrailingBackslash(QFileInfo(fileName).absolutePath());

    ProgressWindow* splash = db.Progress;
    if (splash) {
        splash->SetTitle(QStringLiteral("Převod databáze"));
        splash->ClearLines();
        splash->SetProgress(0);
        splash->show();
    }
    // Called before any discard, because the progress window was obtained from db. The pointer may
    // be null, hence the test.
    auto hide = [splash] {
        if (splash) splash->hide();
    };
    db.ShowSplashProgress(QStringLiteral("Připojuji se na databázi z verze 6.xx"), 0);

    const QString title = QStringLiteral("Převod databáze");
    // Copied now because the messages after a discard still have to name the catalogue.
    const QString catalogue = CatalogueName(db);
    Version6::OldFile old;
    QString error;
    if (!old.Open(fileName, &error)) {
        hide();
        QString text =
            QStringLiteral("Soubor %1 nelze převést: %2\n\n").arg(fileName, error) +
            QStringLiteral("Převést lze databázi z verze 6.xx (soubor .kvl6), což je databáze SQLite "
                           "s tabulkami film, zaznam a info.");
        // The "all files" filter lets a version-5 file through; its extension is recognised here,
        // in any letter case, and the version-5 note is added.
        if (QFileInfo(fileName).suffix().compare(QLatin1String("kvl"), Qt::CaseInsensitive) == 0)
            text += QLatin1Char(' ') + Version5FileNote();
        text += QStringLiteral("\n\nNic nebylo převedeno.");
        // The catalogue was made for this conversion and nothing went into it: it goes again, with its
        // window.
        if (discard) {
            // MadePictureFolders is evaluated as an argument, that is, before the discard inside
            // the call, so the list is read while the window still exists.
            text += DiscardWithFolders(discard, MadePictureFolders(db))
                        ? QStringLiteral(" Nová databáze %1 byla smazána.").arg(catalogue)
                        : QStringLiteral(" Nová databáze %1 zůstala prázdná a nepodařilo se ji smazat; "
                                         "smažte ji prosím.")
                              .arg(catalogue);
        }
        Ui::Message(parent, text, title, Ui::Icon::Warning);
        return;
    }
    // Stands in when the caller passes no booklet source. It is declared outside the run because
    // env holds only a pointer to it.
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
    // db is captured by reference, which holds because the callback is used during the run, before
    // the window can be discarded.
    env.progress = [&db](const QString& text, int percent) { db.ShowSplashProgress(text, percent); };
    env.processEvents = [] { QApplication::processEvents(); };
    env.booklets = source;
    const Version6::Outcome outcome = Version6::Conversion(*db.UniDatabase, old, env).Run();
    old.Close();

    // Step numbers start at 1, so a failure in step 7 means that 6 steps were finished. The value
    // is used only after a failure.
    const int stepsDone = outcome.failedStepNumber - 1;
    // A successful conversion skips the marking. A failed one is marked before the discard is
    // tried, so that a catalogue that cannot be deleted already carries the note.
    const bool marked =
        outcome.ok || MarkIncomplete(*db.UniDatabase, IncompleteCatalogueNote(outcome.failedStep, stepsDone));

    db.OpenAllTables(true);
    hide();

    if (!outcome.ok) {
        // Read before the discard below, which takes the window and its configuration away.
        const QStringList folders = MadePictureFolders(db);
        const QString stopped = QStringLiteral("Převod databáze se zastavil v kroku \"") +
                                outcome.failedStep + QStringLiteral("\": ") + outcome.error +
                                QStringLiteral("\n\n");
        // The catalogue was made for this conversion and holds nothing else: it goes, with the pictures
        // copied into it. The window goes with it.
        if (discard && discard()) {
            // The copied pictures are deleted only once the catalogue is gone, since one that
            // stays may still refer to them. They go before the folders, because only empty
            // folders are removed.
            for (const QString& picture : outcome.copiedPictures)
                QFile::remove(picture);
            NewDatabase::RemoveEmptyFolders(folders);
            Ui::Message(parent,
                        stopped +
                            QStringLiteral("Neúplná nová databáze %1 byla smazána. Převod prosím opakujte "
                                           "do nové databáze.")
                                .arg(catalogue),
                        title, Ui::Icon::Critical);
            return;
        }
        // The remaining catalogue is described by its finished steps, and the sentence about the
        // note in its info is added only if the marking succeeded.
        Ui::Message(
            parent,
            stopped +
                QStringLiteral("Novou databázi %1 se nepodařilo smazat. Databáze je NEÚPLNÁ: obsahuje jen "
                               "to, co převedly kroky před ním (%2 z 18 kroků)%3. Smažte ji prosím a "
                               "převod opakujte do nové databáze.")
                    .arg(catalogue)
                    .arg(stepsDone)
                    .arg(marked ? QStringLiteral(", a tak je označena i v poznámce v informacích o "
                                                 "databázi")
                                : QString()),
            title, Ui::Icon::Critical);
        return;
    }
    QStringList refused;
    // Each entry becomes a line such as "film: 3", the table followed by the number of rows that
    // were not accepted.
    for (auto it = outcome.refusedRows.cbegin(); it != outcome.refusedRows.cend(); ++it)
        refused << it.key() + QStringLiteral(": ") + QString::number(it.value());
    // Refused rows do not count as a failed conversion: the catalogue is kept and a warning takes
    // the place of the success message.
    if (!refused.isEmpty()) {
        Ui::Message(parent,
                    QStringLiteral("Převod databáze skončil, ale nová databáze nepřijala některé řádky "
                                   "starší databáze (tabulka: počet řádků):\n") +
                        refused.join(QLatin1Char('\n')),
                    title, Ui::Icon::Warning);
        return;
    }
    Ui::Message(parent, QStringLiteral("Převod databáze z verze 6.xx proběhl v pořádku."), title,
                Ui::Icon::Information);
}

} // namespace ImportCommands
