// The main window's commands that make database windows: opening a catalogue ("Otevřít databázi" and the
// quick-open slots), a new database ("Nová databáze") and a saved server connection ("Připojit se k
// databázi"), with the main window's end of the window protocol.
#include "app/DbWindowAssembly.h"
#include "app/DbWindows.h"
#include "app/Hlavni.h"
#include "db/Connectdb.h"
#include "db/Dbhlavni.h"
#include "db/NewDatabase.h"
#include "db/Novadb.h"
#include "db/OpenDatabase.h"
#include "db/SavedConnections.h"
#include "db/Vyberform.h"
#include "film/FilmPart.h"
#include "lending/LendingPart.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/TaskDialog.h"
#include "settings/Appconfig.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
void ShowProgress(ProgressWindow* splash, const QString& title) {
    if (!splash) return;
    splash->SetTitle(title);
    splash->ClearLines();
    splash->SetProgress(0);
    splash->show();
}

void HideProgress(ProgressWindow* splash) {
    if (splash) splash->hide();
}

// Whether a new database takes its code lists from one that is open.
QMessageBox::StandardButton AskCodeListSource(QWidget* parent) {
    Ui::TTaskDialog TDcis(parent);
    TDcis.setObjectName(QStringLiteral("TDcis"));
    TDcis.SetTitle(QStringLiteral("Import číselníků z již existující databáze"));
    TDcis.SetMainIcon(Ui::Icon::Question);
    TDcis.SetContent(QStringLiteral("Chcete importovat číselníky z již existující otevřené databáze?"));
    TDcis.SetFooter(QStringLiteral("Pokud zvolíte ano, můžete si vybrat z jaké otevřené databáze budou "
                                   "číselníky importovány"),
                    Ui::Icon::Information);
    TDcis.SetButtons(QMessageBox::Yes | QMessageBox::No);
    return TDcis.Execute();
}
} // namespace

namespace DbWindows {

QMdiSubWindow* FindOpenWindow(TFTAVR& main, const QString& caption) {
    for (QMdiSubWindow* sub : main.MDItab->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* w = sub->widget();
        if (TFTAVR::IsDbWindow(w) && w->windowTitle() == caption) return sub;
    }
    return nullptr;
}

QMdiSubWindow* FindOpenFile(TFTAVR& main, const QString& path) {
    for (QMdiSubWindow* sub : main.MDItab->subWindowList(QMdiArea::CreationOrder)) {
        auto* w = qobject_cast<TFdb*>(sub->widget());
        if (!w || !TFTAVR::IsDbWindow(w) || !w->UniDatabase->IsSQLite()) continue;
        const QString file = w->DbConfig ? w->DbConfig->Database : w->windowTitle();
        if (OpenDatabase::SameFile(file, path)) return sub;
    }
    return nullptr;
}

TFdb* OpenDbWindow(TFTAVR& main, const OpenDatabase::Target& target, const QString& progressTitle) {
    return OpenDatabase::OpenDbWindow(&main, DbWindowAssembly::Make(main.AppConfig, main.SplashNovadb),
                                      target, progressTitle);
}

void ShowDbWindow(TFTAVR& main, TFdb* window, bool startOverdueCheck) {
    window->RestoreSortOnOpen = false;
    TFTAVR* frame = &main;
    main.AddChildWindow(window,
                        [frame](QWidget* w, CloseAction& action) { frame->DbWindowClose(w, action); });
    window->Tag = TFdb::DbWindowTag;
    if (startOverdueCheck) window->Lending->ThreadTimer->start();
    main.TickPanelItems(window);
    ++main.OpenWindowCount;
    HideProgress(main.SplashNovadb);
    main.UpdateMainActions(false, false);
    // Updating the actions empties the status bar: the film list's count comes back with the window.
    if (window->UQfilm && window->UQfilm->IsOpen() && window->Film) window->Film->UQfilmAfterScroll();
    main.raise();
    main.activateWindow();
}

void Execute(TFTAVR& main, QObject* sender) {
    if (!main.AppConfig) return;
    OpenDatabase::Target target;
    if (!OpenDatabase::ChooseDatabase(&main, *main.AppConfig, sender ? sender->objectName() : QString(),
                                      main.DroppedDatabasePending, main.DroppedDatabasePath, &target))
        return;
    const QString title = target.provider == QLatin1String("SQLite")
                              ? QStringLiteral("Otevírám databázi")
                              : QStringLiteral("Připojuji se k databázi");
    OpenOrActivate(main, target, title);
}

bool OpenOrActivate(TFTAVR& main, const OpenDatabase::Target& target, const QString& progressTitle) {
    QMdiSubWindow* open = target.provider == QLatin1String("SQLite") ? FindOpenFile(main, target.database)
                                                                     : FindOpenWindow(main, target.Caption());
    if (open) {
        open->show();
        main.MDItab->setActiveSubWindow(open);
        return true;
    }
    TFdb* window = OpenDbWindow(main, target, progressTitle);
    if (!window) return false;
    ShowDbWindow(main, window);
    return true;
}

} // namespace DbWindows

// The main window's open commands all end here, each with itself (or the start-up timer) as the sender.
void TFTAVR::AotevridbExecute(QObject* sender) {
    DbWindows::Execute(*this, sender);
}

void TFTAVR::AnovadbExecute() {
    NewDatabaseCreated = false;
    TFnovadb dialog(this);
    dialog.Edirectory->setText(AppConfig->DocumentsFolder);
    dialog.Edpicture->setText(AppConfig->DocumentsFolder);
    // Code lists of another open database, when the user wants them: asked once, after the first
    // confirmation.
    bool sourceAsked = false;
    TFdb* source = nullptr;
    // A database that cannot be reached with what the dialog holds brings the dialog back as the user left
    // it, to be put right; any other failure ends the command.
    for (;;) {
        Ui::RunModal(dialog);
        if (!dialog.Confirmed) break;
        if (!sourceAsked) {
            sourceAsked = true;
            TFvyberform picker(this);
            const QList<QWidget*> children = MDIChildren();
            picker.AddDatabaseWindows(children);
            if (picker.LB->count() > 0 && AskCodeListSource(this) == QMessageBox::Yes) {
                Ui::RunModal(picker);
                const int index = picker.ChosenWindowIndex();
                if (index >= 0 && index < children.size()) source = qobject_cast<TFdb*>(children.at(index));
            }
        }

        auto* window = DbWindowAssembly::Make(AppConfig, SplashNovadb);
        window->DbConfig = std::make_unique<TDbConfig>();
        NewDatabase::Environment env;
        env.config = AppConfig;
        env.appMajor = AppInfo->MajorVersion;
        env.appMinor = AppInfo->MinorVersion;
        env.today = Clock::Today();
        if (!MessageTable[11].isEmpty()) env.tableText = MessageTable[11];
        if (!MessageTable[12].isEmpty()) env.fillText = MessageTable[12];
        env.parent = this;
        // The same file may be reached through another spelling of its path.
        env.fileIsOpen = [this](const QString& file) {
            return DbWindows::FindOpenFile(*this, file) != nullptr;
        };
        env.showProgress = [this](const QString& title) { ShowProgress(SplashNovadb, title); };
        env.progress = [window](const QString& text, int percent) {
            window->ShowSplashProgress(text, percent);
        };
        env.hideProgress = [this] { HideProgress(SplashNovadb); };
        NewDatabase::Failure failure = NewDatabase::Failure::None;
        if (!NewDatabase::Create(dialog, *window->UniDatabase, *window->DbConfig,
                                 source ? source->UniDatabase.get() : nullptr, env, &failure)) {
            delete window;
            if (failure == NewDatabase::Failure::Connection) continue;
            return;
        }
        window->RestoreSortOnOpen = true;
        window->OpenAllTables(true);
        window->RestoreSortOnOpen = false;
        HideProgress(SplashNovadb);

        const QString database = window->DbConfig->Database;
        window->setWindowTitle(window->UniDatabase->IsSQLite()
                                   ? database
                                   : database + QLatin1Char('@') + window->UniDatabase->Params().server);
        // A new database has no loans yet: its overdue check is not started. Showing the window updates the
        // main actions and brings the program to the front.
        DbWindows::ShowDbWindow(*this, window, false);
        NewDatabaseCreated = true;
        return;
    }
    UpdateMainActions(false, false);
    activateWindow();
    raise();
}

void TFTAVR::AconnectExecute() {
    const QString fileName = SavedConnections::FileName(AppConfig->ConnectionsFolder);
    TFconnectdb dialog(fileName, AppConfig->Passphrase, this);
    Ui::RunModal(dialog);
    if (dialog.Confirmed && dialog.SelectedIndex() >= 0) {
        const TSavedConnection saved = SavedConnections::ReadForConnect(
            IniFile(fileName), dialog.SelectedIndex(), AppConfig->Passphrase);

        // A database that a window shows already only comes to the front.
        const QString caption = saved.Database + QLatin1Char('@') + saved.Server;
        if (QMdiSubWindow* open = DbWindows::FindOpenWindow(*this, caption)) {
            MDItab->setActiveSubWindow(open);
            return;
        }

        auto* window = DbWindowAssembly::Make(AppConfig, SplashNovadb);
        window->DbConfig = std::make_unique<TDbConfig>();
        if (!SavedConnections::Connect(saved, *window->UniDatabase, *window->DbConfig, this)) {
            delete window;
            return;
        }
        // Named before anything fails: a message names the catalogue that did not open.
        window->setWindowTitle(window->DbConfig->Database + QLatin1Char('@') +
                               window->UniDatabase->Params().server);
        // Its format is tested, and an older one upgraded, before the lists are loaded.
        if (!OpenDatabase::CheckVersion(this, *window)) {
            delete window;
            return;
        }
        ShowProgress(SplashNovadb, QStringLiteral("Připojuji se k databázi"));
        window = OpenDatabase::OpenLists(this, window);
        if (!window) return;
        // Showing the window updates the main actions.
        DbWindows::ShowDbWindow(*this, window);
        return;
    }
    UpdateMainActions(false, false);
}
