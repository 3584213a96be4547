#include "db/OpenDatabase.h"

#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "db/SchemaKeys.h"
#include "db/SchemaUpgrade.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace OpenDatabase {

namespace {

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void HideProgress(const TFdb& window) {
    if (window.Progress) window.Progress->hide();
}

// A failure of the protocol: the progress window goes, the user is told, and the window is deleted.
TFdb* Fail(QWidget* messageParent, TFdb* window, const QString& text, const QString& caption) {
    HideProgress(*window);
    Ui::Message(messageParent, text, caption, Ui::Icon::Critical);
    delete window;
    return nullptr;
}

// Why a server catalogue did not open: its connection failed, or was lost on the way (its wait given up, its
// server gone), in the connection's own words.
QString ConnectionFailedText(const TFdb& window) {
    return QStringLiteral("Nepodařilo se otevřít databázi ") + window.windowTitle() + QLatin1Char('\n') +
           window.UniDatabase->LastError();
}

QString ConnectionFailedCaption() {
    return QStringLiteral("Chyba databáze");
}

// The opening ends at the first step that lost its connection: each step after it would connect and wait
// again (a wait given up ends the whole opening), and the window would open on what was never read.
bool Lost(const TFdb& window) {
    return window.UniDatabase->IsLost();
}

} // namespace

QString Target::Caption() const {
    if (provider == QLatin1String("SQLite")) return database;
    return database + QLatin1Char('@') + server;
}

QString OpenDialogFilter() {
    return QStringLiteral("*.kvl7 (*.kvl7)");
}

QString ChooseFile(QWidget* parent, TMyAppConfig& config) {
    QString path =
        Ui::OpenFile(parent, QStringLiteral("Otevřít databázi"), config.LastDbOpenFolder, OpenDialogFilter());
    if (path.isEmpty()) return QString();
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".kvl7");
    config.LastDbOpenFolder = FolderOf(path);
    return path;
}

bool ChooseDatabase(QWidget* dialogParent, TMyAppConfig& config, const QString& senderName,
                    bool& droppedPending, const QString& droppedPath, Target* target) {
    Target t;
    if (droppedPending) {
        droppedPending = false;
        t.database = droppedPath;
        config.LastDbOpenFolder = FolderOf(droppedPath);
        *target = t;
        return true;
    }

    static const QRegularExpression slotCommand(QStringLiteral("^(Aspeed|Anastavspeed)([1-7])$"));
    const QRegularExpressionMatch slot = slotCommand.match(senderName);
    if (slot.hasMatch()) {
        QString& slotFile = config.SpeedFiles[slot.captured(2).toInt() - 1];
        if (slot.captured(1) == QLatin1String("Aspeed") && !slotFile.isEmpty()) {
            if (!FileExists(slotFile)) return false;
            t.database = slotFile;
        } else {
            t.database = ChooseFile(dialogParent, config);
            if (t.database.isEmpty()) return false;
            // Set before opening, so the slot keeps the file even when it fails to open.
            slotFile = t.database;
        }
    } else if (senderName == QLatin1String("Aukazka")) {
        t.database = config.DemoFolder + QLatin1String(DemoCatalogue::FileName);
        if (!FileExists(t.database)) {
            Ui::Message(dialogParent,
                        QStringLiteral("Ukázková databáze „%1“ nebyla nalezena. Program ji zřejmě nemá "
                                       "nainstalovanou.")
                            .arg(QDir::toNativeSeparators(t.database)),
                        QStringLiteral("Ukázková databáze"), Ui::Icon::Warning);
            return false;
        }
    } else if (senderName == QLatin1String("Aotevrilastdb") || senderName == QLatin1String("TimerOpenDb")) {
        t.database = config.AutoOpenFile;
        if (config.AutoOpenType == 1) {
            t.provider = QStringLiteral("MySQL");
            t.server = config.AutoOpenServer;
            t.port = config.AutoOpenPort;
            t.user = config.AutoOpenUser;
            t.password = config.AutoOpenPassword;
        } else if (config.AutoOpenType == 0 && !FileExists(t.database)) {
            // A remembered file that has gone is said so; with nothing remembered the start-up opens
            // nothing and the menu command tells why.
            if (!t.database.isEmpty())
                Ui::Message(dialogParent,
                            QStringLiteral("Poslední databáze „%1“ nebyla nalezena. Mohla být přesunuta, "
                                           "přejmenována nebo smazána.")
                                .arg(QDir::toNativeSeparators(t.database)),
                            QStringLiteral("Otevřít poslední databázi"), Ui::Icon::Warning);
            else if (senderName == QLatin1String("Aotevrilastdb"))
                Ui::Message(dialogParent, QStringLiteral("Zatím nebyla otevřena žádná databáze."),
                            QStringLiteral("Otevřít poslední databázi"), Ui::Icon::Information);
            return false;
        }
    } else {
        t.database = ChooseFile(dialogParent, config);
        if (t.database.isEmpty()) return false;
    }
    *target = t;
    return true;
}

QString FilePictureBase(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    return FolderOf(path) + name.left(qMax(0, name.size() - 5));
}

QString ServerPictureBase(const QString& stored) {
    if (!QDir::isAbsolutePath(stored)) return QString();
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString& part : stored.split(separators))
        if (part == QLatin1String("..")) return QString();
    return stored;
}

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A file that does not exist (any more) can only be recognised by its spelling.
    if (ca.isEmpty())
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    return ca == QFileInfo(b).canonicalFilePath();
}

void MakePictureFolders(const QString& base) {
    if (base.isEmpty()) return;
    for (const char* suffix : {"_obal", "_potisk", "_galerie"}) {
        const QString folder = base + QLatin1String(suffix);
        if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    }
}

// An older PostgreSQL catalogue gets its keys on id; the tables where an id is doubled keep going without
// one, and the user is told which they are, as rows there can no longer be told apart by their id.
static void AddMissingKeys(QWidget* messageParent, TFdb& window) {
    const SchemaKeys::Result keys = SchemaKeys::AddMissingIdKeys(*window.UniDatabase);
    if (Lost(window)) return; // the opening ends, saying why
    QStringList lines;
    if (!keys.duplicates.isEmpty())
        lines << QStringLiteral("Tabulky %1 obsahují více záznamů se stejným číslem (id), klíč na id jim "
                                "nebyl přidán.")
                     .arg(keys.duplicates.join(QStringLiteral(", ")));
    if (!keys.error.isEmpty()) lines << QStringLiteral("Klíč na id nebylo možné přidat: ") + keys.error;
    if (lines.isEmpty()) return;
    HideProgress(window);
    Ui::Message(messageParent, lines.join(QLatin1Char('\n')), QStringLiteral("Otevřít databázi"),
                Ui::Icon::Warning);
    if (window.Progress) window.Progress->show();
}

void TellGateNotice(QWidget* messageParent, Connection& conn, ProgressWindow* progress) {
    const QString notice = conn.TakeGateNotice();
    if (notice.isEmpty()) return;
    if (progress) progress->hide();
    Ui::Message(messageParent, notice, QStringLiteral("Otevřít databázi"), Ui::Icon::Warning);
}

bool TellGivenUp(QWidget* messageParent, const Connection& conn, const QString& database) {
    if (!conn.OpenGivenUp()) return false;
    Ui::Message(messageParent,
                QStringLiteral("Databáze %1 nebyla otevřena.\n%2").arg(database, conn.LastError()),
                QStringLiteral("Otevřít databázi"), Ui::Icon::Information);
    return true;
}

bool CheckVersion(QWidget* messageParent, TFdb& window) {
    if (window.CheckDatabaseVersion()) return true;
    HideProgress(window);
    if (Lost(window)) {
        Ui::Message(messageParent, ConnectionFailedText(window), ConnectionFailedCaption(),
                    Ui::Icon::Critical);
        return false;
    }
    const QString text =
        window.UpgradeError.isEmpty()
            ? QStringLiteral("Nepodařilo se otevřít databázi, špatná verze databáze")
            : QStringLiteral("Nepodařilo se převést databázi na novou verzi, krok ") + window.UpgradeError;
    Ui::Message(messageParent, text, QStringLiteral("Chyba"), Ui::Icon::Critical);
    return false;
}

TFdb* OpenDbWindow(QWidget* messageParent, TFdb* window, const Target& target, const QString& progressTitle) {
    // The window stays out of the tab set until it is ready, so a failure leaves no trace in the frame.
    window->DbConfig = std::make_unique<TDbConfig>();
    window->DbConfig->Database = target.database;
    window->setWindowTitle(target.Caption());

    ConnectionParams params;
    params.provider = target.provider;
    params.database = window->DbConfig->Database;
    params.server = target.server;
    params.port = target.port;
    params.user = target.user;
    params.password = target.password;
    window->UniDatabase->Close();
    window->ShowSplashProgress(QString(), 0);

    // Never creates a file: a path that names no database is a failure to connect. A server's failure says
    // which server and why (it did not answer, it refused), under the message.
    if (!window->UniDatabase->Open(params, false)) {
        HideProgress(*window);
        if (TellGivenUp(messageParent, *window->UniDatabase, window->windowTitle())) {
            delete window;
            return nullptr;
        }
        if (target.provider != QLatin1String("SQLite"))
            return Fail(messageParent, window, ConnectionFailedText(*window), ConnectionFailedCaption());
        return Fail(messageParent, window,
                    QStringLiteral("Nepodařilo se otevřít databázi ") + window->windowTitle(),
                    ConnectionFailedCaption());
    }

    TellGateNotice(messageParent, *window->UniDatabase, window->Progress);

    if (target.provider == QLatin1String("SQLite")) {
        window->DbConfig->PictureBase = FilePictureBase(target.database);
    } else {
        bool ran = false;
        QSqlQuery q = window->UniDatabase->Select(QStringLiteral("select picturepath from info"), &ran);
        if (Lost(*window))
            return Fail(messageParent, window, ConnectionFailedText(*window), ConnectionFailedCaption());
        window->DbConfig->PictureBase =
            ran && q.next() ? ServerPictureBase(q.value(0).toString()) : QString();
    }

    if (ProgressWindow* splash = window->Progress) {
        splash->SetTitle(progressTitle);
        splash->ClearLines();
        splash->show();
    }

    if (!CheckVersion(messageParent, *window)) {
        delete window;
        return nullptr;
    }
    // Only a catalogue of ours gets its picture folders beside it.
    MakePictureFolders(window->DbConfig->PictureBase);
    AddMissingKeys(messageParent, *window);
    if (Lost(*window))
        return Fail(messageParent, window, ConnectionFailedText(*window), ConnectionFailedCaption());
    return OpenLists(messageParent, window);
}

TFdb* OpenLists(QWidget* messageParent, TFdb* window) {
    window->RestoreSortOnOpen = true;
    const bool listsOpen = window->OpenAllTables(true);
    window->RestoreSortOnOpen = false;
    if (Lost(*window))
        return Fail(messageParent, window, ConnectionFailedText(*window), ConnectionFailedCaption());
    if (!listsOpen)
        return Fail(messageParent, window, QStringLiteral("Nepodařilo se otevřít databázi"),
                    QStringLiteral("Chyba"));
    return window;
}

} // namespace OpenDatabase
