#include "app/Hlavni.h"
#include "platform/ui/ProgressWindow.h"

#include "app/Web.h"
#include "app/Wizard.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "online/OnlineCommands.h"
#include "platform/Ini.h"
#include "platform/Launcher.h"
#include "platform/WorkerThread.h"
#include "platform/ui/ChildConnections.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ScreenFit.h"
#include "settings/Appconfig.h"
#include "settings/ConfigKeys.h"
#include "settings/IconLists.h"
#include "settings/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

TFTAVR* FTAVR = nullptr;
int TFTAVR::CallsAfterDestruction = 0;

const std::array<const char*, 9> TFTAVR::DbGridNames = {"DBGfilm",    "DBGmedium",        "DBGmediumfilm",
                                                        "DBGkolekce", "DBGkolekcemedium", "DBGzakaznik",
                                                        "DBGppf",     "DBGppz",           "DBGzakpujc"};

TFTAVR::TFTAVR(const AppEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), environment_(environment) {
    FTAVR = this;
    // Windows made before this one shows its icon set take the default set.
    IconSets::SetFormImages(nullptr, nullptr);
    IconSets::SetDockImages(nullptr, nullptr);
    setObjectName(QStringLiteral("FTAVR"));
    MDItab = new QMdiArea(this);
    MDItab->setObjectName(QStringLiteral("MDItab"));
    MDItab->setViewMode(QMdiArea::TabbedView);
    MDItab->setTabsClosable(true);
    MDItab->setTabsMovable(true);
    MDItab->setTabPosition(QTabWidget::South);
    MDItab->setDocumentMode(true);
    MDItab->setActivationOrder(QMdiArea::CreationOrder);
    setCentralWidget(MDItab);
    connect(MDItab, &QMdiArea::subWindowActivated, this, &TFTAVR::SubWindowActivated);

    // The window as designed; a stored placement replaces it at start-up (FormCreate).
    resize(980, 643);

    CreateActions();
    CreateMainMenu();
    CreateQuickToolBar();
    CreateStatusBar();
    CreateTimersAndThreads();
    FormCreate();
    // Whole on the screen it opens on, as every dialog is: the designed size or the stored one, no larger
    // than the screen's room; centred there when no placement was stored.
    ScreenFit::Open(this, nullptr);
    // Links, help and files are handed to the desktop, which says only later that nothing could open one.
    Launcher::SetFailureNotifier([this](const QUrl& url) {
        Ui::Message(this,
                    QStringLiteral("„%1“ se nepodařilo otevřít, v systému není nastaven program, který by "
                                   "ho otevřel.")
                        .arg(Launcher::DisplayName(url)),
                    QStringLiteral("Otevřít"), Ui::Icon::Warning);
    });
}

TFTAVR::~TFTAVR() {
    // A window destroyed while it is shown (tests, an exception that leaves the event loop) is hidden by
    // ~QWidget only after the members below have gone, and its tab area and tabs signal then; nothing of this
    // window may run from here on. The tabs go next, while the settings and the stores they use still stand.
    destroying_ = true;
    ChildConnections::EndAll(this);
    qDeleteAll(MDItab->subWindowList());
    // A window destroyed without being closed (tests) must not leave its threads running.
    StopWorkerThreads();
    delete AppConfig;
    AppConfig = nullptr;
    if (FTAVR == this) {
        Launcher::SetFailureNotifier(nullptr);
        IconSets::SetFormImages(nullptr, nullptr); // the lists go with the window
        IconSets::SetDockImages(nullptr, nullptr);
        FTAVR = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Start-up and shutdown

void TFTAVR::FormCreate() {
    Closing = false;
    Lifecycle << QStringLiteral("Closing=false");
    // Dates are written and read through DateText ("d.M.yyyy" whatever the system locale), so there is no
    // process-wide date format to set here.
    Lifecycle << QStringLiteral("DateFormat");
    Lifecycle << QStringLiteral("DoubleBuffered");

    AppInfo = std::make_unique<TMMappinfo>(QStringLiteral("Tavrino 2011"), QStringLiteral("7"),
                                           QStringLiteral("0"), environment_);
    Lifecycle << QStringLiteral("TMMappinfo");
    QCoreApplication::setApplicationVersion(AppInfo->VersionText()); // what report templates see as app_ver
    setWindowTitle(AppInfo->ProductName + QLatin1Char(' ') + AppInfo->VersionText());
    Lifecycle << QStringLiteral("Caption");
    WebUpdate.InfoUrl = AppInfo->Beta ? AppInfo->BetaInfoUrl : AppInfo->UpdateInfoUrl;
    Lifecycle << QStringLiteral("WebUpdate");
    OpenWindowCount = 0;
    Lifecycle << QStringLiteral("OpenWindowCount=0");

    CreateAppConfig();
    Lifecycle << QStringLiteral("TMyAppConfig");

    RestoreDockLayout();
    Lifecycle << QStringLiteral("DockLayout");

    // A stored set other than 0, 1 and 2 ticks no item; ApplyIconSet shows the first set for it.
    static const char* const iconItems[] = {"PMsupervistaicons", "PMstrokeicons", "PMxmacicons"};
    if (AppConfig->IconSet >= 0 && AppConfig->IconSet <= 2)
        if (auto* item = findChild<QAction*>(QLatin1String(iconItems[AppConfig->IconSet])))
            item->setChecked(true);
    ApplyIconSet(AppConfig->IconSet);
    Lifecycle << QStringLiteral("ApplyIconSet");

    if (AppConfig->UseProxy) {
        WebUpdate.Proxy = AppConfig->ProxyHost + QLatin1Char(':') + AppConfig->ProxyPort;
        WebUpdate.ProxyUser = AppConfig->UseProxyPass ? AppConfig->ProxyUser : QString();
        WebUpdate.ProxyPassword = AppConfig->UseProxyPass ? AppConfig->ProxyPassword : QString();
    } else {
        WebUpdate.Proxy.clear();
        WebUpdate.ProxyUser.clear();
        WebUpdate.ProxyPassword.clear();
    }
    Lifecycle << QStringLiteral("Proxy");

    ApplyStoredColourScheme();
    Lifecycle << QStringLiteral("ColourScheme");

    SplashNovadb = new ProgressWindow(this);
    LoadMessages();
    Lifecycle << QStringLiteral("LoadMessages");

    UpdateFavouriteLinkMenu();
    Lifecycle << QStringLiteral("UpdateFavouriteLinkMenu");

    setAcceptDrops(true);
    installEventFilter(this); // ApplicationEvents1Message sees the drops
    Lifecycle << QStringLiteral("AcceptDrops");

    RestoreWindowPlacement();
    Lifecycle << QStringLiteral("WindowPlacement");

    CreateTaskbarButtons();
    Lifecycle << QStringLiteral("CreateTaskbarButtons");
}

void TFTAVR::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!firstShowDone_) {
        firstShowDone_ = true;
        FormShow();
    }
}

void TFTAVR::FormShow() {
    ThreadTimerOver->start();
    Lifecycle << QStringLiteral("ThreadTimerOver");
    AwizardExecute();
    Lifecycle << QStringLiteral("Awizard");
    if (AppConfig->AutoOpen) {
        TimerOpenDb->start();
        Lifecycle << QStringLiteral("TimerOpenDb");
    }
    raise();
    activateWindow();
    Lifecycle << QStringLiteral("BringToFront");
    Shown = true;
    Lifecycle << QStringLiteral("Shown");
}

void TFTAVR::ThreadTimerOverTimer() {
    ThreadTimerOver->stop();
    Thread->Execute();
    Lifecycle << QStringLiteral("Thread");
    // The worker gets its own copy of the settings it reads.
    OnlineCommands::PrepareTvSpyStartup(*Spy, *AppConfig);
    ThreadTVspion->Execute();
    Lifecycle << QStringLiteral("ThreadTVspion");
}

void TFTAVR::AkonecExecute() {
    close();
}

void TFTAVR::closeEvent(QCloseEvent* event) {
    if (!closed_) FormCloseQuery();
    event->accept();
}

void TFTAVR::FormCloseQuery() {
    closed_ = true;
    Closing = true;
    Lifecycle << QStringLiteral("Closing=true");

    // Closing a child only schedules its release, so the list stays as it was during this loop.
    for (QWidget* child : MDIChildren()) {
        if (IsDbWindow(child)) child->setProperty("CloseWithoutAsking", true);
        if (QWidget* frame = child->parentWidget()) frame->close();
    }
    Lifecycle << QStringLiteral("CloseChildren");

    StopWindowPlacementWrites();
    Lifecycle << QStringLiteral("WindowPlacementOff");

    AppConfig->Styler = CurrentColourScheme();
    AppConfig->Save();
    Lifecycle << QStringLiteral("SaveSettings");

    OnlineCommands::HideTvSpyAlert(*Spy);
    Lifecycle << QStringLiteral("HideAlert");

    StopWorkerThreads();
    // The window object outlives its close; nothing may start again on settings that are about to go.
    for (QTimer* t : {ThreadTimerOver, TimerOpenDb, TimerAlertExe, TimerCheckTVspion, TimerNW, TimerUpdate})
        t->stop();
    Lifecycle << QStringLiteral("StopThreads");

    delete AppConfig;
    AppConfig = nullptr;
    PublishFormIcons();
    AppInfo.reset();
    Lifecycle << QStringLiteral("FreeSettings");

    // A window waiting in the tray is hidden, so its close is no "last window closed" and would leave the
    // event loop running with the icon and without settings. Every way of closing ends the program here.
    if (Tray) Tray->hide();
    QCoreApplication::quit();
}

void TFTAVR::StopWorkerThreads() {
    // The version check first, then the TV reminders; the wait keeps handling events, so a thread that is
    // handing its result to this thread can finish. A running update download is cancelled and waited for
    // too, so that it never writes into folders of a program that has ended. The TV reminders' start-up
    // list of a silent service is given up rather than waited for.
    if (Spy) OnlineCommands::HideTvSpyAlert(*Spy);
    for (WorkerThread* t : {Thread, ThreadTVspion, ThreadUpdate}) {
        if (!t) continue;
        if (!t->Terminated()) {
            t->Terminate();
            t->WaitFor();
        }
        t->RemoveTerminatedThreads();
    }
}

void TFTAVR::CreateTimersAndThreads() {
    auto timer = [this](const char* name, int interval, bool singleShot) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    ThreadTimerOver = timer("ThreadTimerOver", 500, true);
    connect(ThreadTimerOver, &QTimer::timeout, this, &TFTAVR::ThreadTimerOverTimer);
    TimerOpenDb = timer("TimerOpenDb", 500, true);
    connect(TimerOpenDb, &QTimer::timeout, this, &TFTAVR::TimerOpenDbTimer);
    TimerAlertExe = timer("TimerAlertExe", 5000, true);
    connect(TimerAlertExe, &QTimer::timeout, this, &TFTAVR::TimerAlertExeTimer);
    TimerCheckTVspion = timer("TimerCheckTVspion", 900000, false);
    connect(TimerCheckTVspion, &QTimer::timeout, this, &TFTAVR::TimerCheckTVspionTimer);
    TimerCheckTVspion->start();
    TimerNW = timer("TimerNW", 1000, false);
    connect(TimerNW, &QTimer::timeout, this, &TFTAVR::TimerNWTimer);
    TimerUpdate = timer("TimerUpdate", 100, false);
    connect(TimerUpdate, &QTimer::timeout, this, &TFTAVR::TimerUpdateTimer);

    Thread = new WorkerThread(QStringLiteral("Thread"), this);
    Thread->SetBody([this](WorkerThread& t) { ThreadExecute(t); });
    ThreadTVspion = new WorkerThread(QStringLiteral("ThreadTVspion"), this);
    ThreadTVspion->SetBody([this](WorkerThread& t) { ThreadTVspionExecute(t); });
    Spy = OnlineCommands::CreateTvSpy(this);
    ThreadUpdate = new WorkerThread(QStringLiteral("ThreadUpdate"), this);
    ThreadUpdate->SetBody([this](WorkerThread& t) { ThreadUpdateExecute(t); });
}

// ---------------------------------------------------------------------------------------------------------
// Child windows

bool TFTAVR::IsDbWindow(const QWidget* child) {
    return child && child->property("Tag").toInt() == DbWindowTag;
}

QWidget* TFTAVR::ActiveMDIChild() const {
    // The current tab, also while another application has the focus.
    QMdiSubWindow* sub = MDItab->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QList<QWidget*> TFTAVR::MDIChildren() const {
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : MDItab->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget()) out << sub->widget();
    return out;
}

QMdiSubWindow* TFTAVR::AddChildWindow(QWidget* window, CloseHandler onClose) {
    // A database window tells when it becomes the active child; while the program closes the commands are
    // left alone. Its lists write their row counts into the status bar, and its dialogs keep their places in
    // the program's window-position store.
    if (auto* db = qobject_cast<TFdb*>(window)) {
        // The film print commands act only while the active window's film list has rows.
        auto filmCommands = [this, db](bool rows) {
            NoteCall();
            if (Closing || ActiveMDIChild() != db) return;
            Areportfilm->setEnabled(rows);
            Atiskkatalogu->setEnabled(rows);
        };
        connect(db, &TFdb::activated, this, [this, db] {
            NoteCall();
            if (Closing) return;
            UpdateMainActions(false, false);
            // The film list's count and its print commands come back with the window.
            if (db->UQfilm && db->UQfilm->IsOpen()) db->Film->UQfilmAfterScroll();
        });
        connect(db, &TFdb::filmListHasRows, this, filmCommands);
        // The medium and collection editors change the favourite links of the same settings.
        connect(db, &TFdb::favouriteLinksChanged, this, [this] {
            NoteCall();
            UpdateFavouriteLinkMenu();
        });
        // The film links of the detail pages open the service's pages.
        if (db->Film)
            connect(db->Film, &FilmPart::servicePageRequested, this,
                    [this](const QString& page, const QString& id) {
                        NoteCall();
                        OpenServicePage(page, id, true);
                    });
        ConnectOnlineService(*db);
        connect(db, &TFdb::statusText, this, [this](const QString& text) {
            NoteCall();
            if (QLabel* panel = StatusPanel(0)) panel->setText(text);
        });
        db->Placements = AppIniStorage.get();
    }
    auto* frame = new MdiChildFrame(window, std::move(onClose));
    MDItab->addSubWindow(frame);
    frame->showMaximized();
    MDItab->setActiveSubWindow(frame);
    return frame;
}

void TFTAVR::NoteCall() const {
    if (destroying_) ++CallsAfterDestruction;
}

void TFTAVR::SubWindowActivated(QMdiSubWindow* window) {
    NoteCall();
    // Leaving the application deactivates the tabs without changing the current one; only a real change of
    // the active child is an activation.
    if (!window || window == lastActivated_) return;
    lastActivated_ = window;
    QWidget* child = window->widget();
    if (child && child->metaObject()->indexOfMethod("FormActivate()") >= 0) {
        QMetaObject::invokeMethod(child, "FormActivate");
        return;
    }
    // A child without an activation handler of its own (the start page, the web window) still decides
    // whether the database commands are enabled.
    if (!Closing) UpdateMainActions(false, false);
}

void TFTAVR::AwizardExecute() {
    auto* wizard = new TFwizard();
    AddChildWindow(wizard, [this](QWidget* w, CloseAction& a) { ChildWindowClose(w, a); });
    ++OpenWindowCount;
    UpdateMainActions(false, false);
}

void TFTAVR::AwebkvlExecute() {
    auto* web = new TFweb();
    web->setWindowTitle(QStringLiteral("Korvalis"));
    web->Navigate(AppConfig->ServiceHomeUrl);
    AddChildWindow(web, [this](QWidget* w, CloseAction& a) { ChildWindowClose(w, a); });
    ++OpenWindowCount;
    UpdateMainActions(false, false);
}

void TFTAVR::ChildWindowClose(QWidget*, CloseAction& action) {
    action = CloseAction::Free;
    --OpenWindowCount;
    UpdateMainActions(false, false);
}

void TFTAVR::DbWindowClose(QWidget* window, CloseAction& action) {
    if (!window->property("CloseWithoutAsking").toBool() &&
        !Ui::Ask(this, QStringLiteral("Opravdu chcete zavřít databázi"), QStringLiteral("Dotaz"))) {
        action = CloseAction::None;
        return;
    }
    SaveChangedGridLayouts(window);
    action = CloseAction::Free;
    --OpenWindowCount;
    UpdateMainActions(false, false);
}

void TFTAVR::SaveChangedGridLayouts(QWidget* window) {
    const QVariantList changed = window->property("GridLayoutChanged").toList();
    for (int i = 0; i < int(DbGridNames.size()); ++i) {
        if (i >= changed.size() || !changed.at(i).toBool()) continue;
        if (auto* grid = window->findChild<QTableView*>(QLatin1String(DbGridNames[i])))
            SaveGridLayout(grid, QString());
    }
}

void TFTAVR::AzavritdbExecute() {
    if (QMdiSubWindow* sub = MDItab->currentSubWindow()) sub->close();
    UpdateMainActions(false, false);
}

void TFTAVR::UpdateMainActions(bool isExplicit, bool state) {
    ZavriOknoMM_->setEnabled(OpenWindowCount != 0);
    SBzavri_->setEnabled(OpenWindowCount != 0);
    if (!isExplicit) state = OpenWindowCount > 0 && IsDbWindow(ActiveMDIChild());
    StatusPanel(0)->clear();
    for (QAction* item : dbItems_)
        item->setEnabled(state);
    for (QWidget* button : dbButtons_)
        button->setEnabled(state);
}

void TFTAVR::StatusBarPanelClick(int index) {
    if (index == 2) Anovaverze->trigger();
}

QLabel* TFTAVR::StatusPanel(int index) const {
    return statusPanels_.at(index);
}

QString TFTAVR::SpeedFile(int slot) const {
    return AppConfig && slot >= 1 && slot <= 7 ? AppConfig->SpeedFiles[slot - 1] : QString();
}

// ---------------------------------------------------------------------------------------------------------
// TV reminders

void TFTAVR::ThreadTVspionExecute(WorkerThread& thread) {
    // Reads only the copy of the settings taken before the thread started.
    if (!OnlineCommands::TvSpyStartupWanted(*Spy)) return;
    const QString programmes = OnlineCommands::FetchTvSpyProgrammes(*Spy);
    if (thread.TerminateRequested()) return;
    // Read on the user-interface thread only after the timer below has fired.
    TodaysProgrammes = programmes;
    WorkerThread::StartOnUiThread(TimerAlertExe);
}

void TFTAVR::TimerAlertExeTimer() {
    TimerAlertExe->stop();
    OnlineCommands::ShowTvSpyAlert(*Spy, TodaysProgrammes,
                                   QString::fromUtf8("<b>Dnes Vám běží tyto pořady:</b><br/>"));
}

void TFTAVR::TimerCheckTVspionTimer() {
    if (!AppConfig || !AppConfig->TvRemindersActive) return;
    // The taskbar overlay icon that this would clear does not exist on this desktop. The request runs beside
    // this thread; the alert follows when the answer is in.
    OnlineCommands::CheckTvSpy(*Spy, *AppConfig);
}

void TFTAVR::LoadMessages() {
    MessageTable = MessageTexts();
}

void TFTAVR::CreateAppConfig() {
    delete AppConfig;
    AppConfig = new TMyAppConfig;
    AppConfig->SetPaths(AppInfo->Portable, AppInfo->ProgramFolder, AppInfo->CommonDataFolder,
                        AppInfo->DocumentsFolder);
    AppConfig->SetDatabaseVersion(11, 10);
    if (!environment_.passphraseWord.isEmpty()) AppConfig->Passphrase = environment_.passphraseWord;
    AppConfig->Passphrase += AppConfig->PassphrasePart();
    // The service's address is a setting; favourite link "0" starts as its home page, so it is read first.
    for (const ConfigKeys::Key& key : ConfigKeys::All())
        if (key.section == QLatin1String("kvl") && key.name == QLatin1String("kvl_server"))
            AppConfig->ServiceBaseUrl =
                IniFile(AppConfig->AppIniFile).ReadString(key.section, key.name, key.defaultText);
    AppConfig->ServiceHomeUrl = OnlineCommands::ServiceHomeAddress(AppConfig->ServiceBaseUrl);
    AppConfig->Load();
}
