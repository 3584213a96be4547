#pragma once
// The main window: the MDI frame whose children (database windows, the start page, the online service's
// page) are shown as tabs, and the owner of the application information, the settings and the message table.
//
// The declarations are kept in groups by the part of the program that fills them; add to your own group.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "app/Appinfo.h"
#include "platform/ui/MdiChild.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class ProgressWindow;
class TAppInstance;
class TFdb;
class TUpdatePanel;
struct ZipExtractEvent;
class QMenuBar;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class ProgressWindow;
class TAppIniStorage;
class TAppStyler;
class TDockPanel;
class TIconLists;
class TImageList;
class TMyAppConfig;
class HttpClient;
class WorkerThread;
class TvSpy;

class TFTAVR : public QMainWindow {
    Q_OBJECT
public:
    // environment: folders and server addresses (tests pass temporary ones).
    explicit TFTAVR(const AppEnvironment& environment = AppEnvironment::FromSystem(),
                    QWidget* parent = nullptr);
    ~TFTAVR() override;
    // How often a slot of a main window, or a handler it connected to a child's signal, ran after the
    // window's destructor had begun (all main windows of the process). The destructor ends those connections
    // first, so that it stays 0: the window's members are gone by then.
    static int CallsAfterDestruction;

    // ---------------------------------------------------------------------------------------------------
    // State that the rest of the program reads.
    std::unique_ptr<TMMappinfo> AppInfo;
    TMyAppConfig* AppConfig = nullptr;
    bool Shown = false;
    bool NewDatabaseCreated = false;
    std::array<QString, 200> MessageTable;
    QString TodaysProgrammes;
    int OpenWindowCount = 0;
    bool DroppedDatabasePending = false;
    bool ProgramUpdateFound = false;
    bool HelpUpdateFound = false;
    bool ReportUpdateFound = false;
    bool UpdateCheckFailed = false; // the start-up check found nothing because the server did not answer
    bool Closing = false;
    QString DroppedDatabasePath;
    int ComponentUpdateKind = 0;
    int ComponentUpdateVersion = 0;
    QString ComponentUpdateUrl;
    QString ComponentUpdateFile;

    // ---------------------------------------------------------------------------------------------------
    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    // Runs when the window is closed; the close is never refused.
    void FormCloseQuery();
    void ThreadTimerOverTimer();
    void AkonecExecute();
    // Each start-up, first-show and shutdown step appends its name here, in the order it ran.
    QStringList Lifecycle;

    // ---------------------------------------------------------------------------------------------------
    // Components of the window.
    QMdiArea* MDItab = nullptr;   // the child windows as tabs at the bottom
    QToolBar* TBhlavni = nullptr; // "Hlavní menu": carries MainMenu
    QMenuBar* MainMenu = nullptr;
    QToolBar* ATB1 = nullptr;               // "Rychlé volby"
    QLabel* StatusPanel(int index) const;   // the six panels of the status bar "StatusBar"
    ProgressWindow* SplashNovadb = nullptr; // the progress window of long operations
    QTimer* ThreadTimerOver = nullptr;      // 500 ms after the first show: starts Thread and ThreadTVspion
    QTimer* TimerOpenDb = nullptr;       // 500 ms after the first show when the last database opens at start
    QTimer* TimerAlertExe = nullptr;     // shows today's TV programmes 5 s after their fetch
    QTimer* TimerCheckTVspion = nullptr; // every 15 minutes: TV reminders about to begin
    QTimer* TimerNW = nullptr;           // announces what the version check found
    QTimer* TimerUpdate = nullptr;       // installs a downloaded help or report update
    WorkerThread* Thread = nullptr;      // the version check
    WorkerThread* ThreadTVspion = nullptr; // the first TV-reminder fetch
    TvSpy* Spy = nullptr;                  // the TV reminders: alert, 15-minute check, list, help
    WorkerThread* ThreadUpdate = nullptr;  // the download of a help or report update

    // ---------------------------------------------------------------------------------------------------
    // Actions of the main window (action list AManager) and the code-list actions (ActionList1).
    QAction *Awizard, *Anovadb, *Aotevridb, *Aconnect, *Aotevrilastdb, *Azavritdb, *Adotray, *Akonec;
    QAction *Aimportz6, *Aimportz5, *Aimportxls, *Aimportfile, *Aimportxlszak, *Ahromadnyexport,
        *Ahromadnezmeny, *Ahromadnypresun, *Azmenitinfodb, *Ahromadnyemail, *Azaloha;
    QAction *Areportfilm, *Atiskkatalogu, *Atiskmedii, *Atiskkolekci, *Astatistikyvyber, *Avzhledstranky,
        *Areportdesigner, *Astatistika, *Atiskstatistiky, *Atiskzakaznik;
    QAction *Anastaveniprogramu, *Aulozprehledy, *Anastavodkazy;
    QAction *Aexportkvl, *Aimportkvl; // the second is named "Aímportkvl"
    QAction *Aseznampripomenuti, *Anastavenispionu, *Azobrazitztray;
    QAction *Anapoveda, *Anovaverze, *Awebkvl, *Aoprogramu;
    QAction* Aukazka;
    std::array<QAction*, 7> Aspeed{};       // "Aspeed1" ... "Aspeed7": open quick-open slot 1 ... 7
    std::array<QAction*, 7> Anastavspeed{}; // "Anastavspeed1" ...: choose the database of the slot
    QAction *AciselnikZanr, *AciselnikKanaly, *AciselnikTyp, *AciselnikFormat, *AciselnikNorma,
        *AciselnikMenu, *AciselnikStatus, *AciselnikDistributor, *AciselnikBonus, *AciselnikSoutez,
        *AciselnikKategorie, *AciselnikMedium, *AciselnikEdice, *AciselnikLokace, *AciselnikStavMedia,
        *AciselnikZeme;

    // ---------------------------------------------------------------------------------------------------
    // Child windows. A child whose "Tag" property is 100 is a database window; the main window reads its
    // "CloseWithoutAsking" property (bool), its "GridLayoutChanged" property (a list of nine bools, one per
    // name of DbGridNames, in that order) and finds those grids among its children by name. A child that
    // has a FormActivate() slot gets it called each time it becomes the active child.
    static constexpr int DbWindowTag = 100;
    static const std::array<const char*, 9> DbGridNames;
    static bool IsDbWindow(const QWidget* child);
    // The active child window (the current tab), or nullptr.
    QWidget* ActiveMDIChild() const;
    // All child windows, in the order they were added.
    QList<QWidget*> MDIChildren() const;
    // Shows a window as a new tab of MDItab with its close handler and makes it active. The caller counts
    // it (OpenWindowCount) and updates the actions.
    QMdiSubWindow* AddChildWindow(QWidget* window, CloseHandler onClose);
    void AwizardExecute();
    void AwebkvlExecute();
    void ChildWindowClose(QWidget* window, CloseAction& action);
    void DbWindowClose(QWidget* window, CloseAction& action);
    void AzavritdbExecute();
    void UpdateMainActions(bool isExplicit, bool state);
    void MDItabChange() {}
    void StatusBarPanelClick(int index);
    // The database path of quick-open slot 1 ... 7 (settings section "speedfile"); empty for a free slot.
    QString SpeedFile(int slot) const;

    // ---------------------------------------------------------------------------------------------------
    // Main menu commands.
    void CodeListExecute(QAction* action);
    void AreportfilmExecute();
    void AtiskmediiExecute();
    void AtiskkolekciExecute();
    void AtiskzakaznikExecute();
    void AstatistikyvyberExecute();
    void AtiskkataloguExecute();
    void AtiskstatistikyExecute();
    void AreportdesignerExecute();
    // The report window on a folder of templates, or one template previewed, for the active database window.
    void ShowReportWindow(const QString& folder);
    void PreviewReport(const QString& file);
    void AstatistikaExecute();
    void AvzhledstrankyExecute();
    void Exportfilmdoexcelusimple1Click();
    void Exportfilmdoexcelu1Click();
    void ExportfilmdoHTML1Click();
    void Aimportz6Execute();
    void PMimportz5Click();
    void Aimportz5Execute();
    void AimportxlsExecute();
    void AimportxlszakExecute();
    void AimportfileExecute();
    void AhromadnyexportExecute();
    void AhromadnezmenyExecute();
    void AhromadnypresunExecute();
    void AzmenitinfodbExecute();
    void AhromadnyemailExecute();
    void AzalohaExecute();
    void AotevrilastdbExecute();
    void AexportkvlExecute();
    void AimportkvlExecute();
    void AseznampripomenutiExecute();
    void AnapovedaExecute();
    void PMBmistnostClick(int partKind);
    void PanelItemClick(QAction* item, const char* toolBarName);
    // Ticks the panel items of Nastavení > Panely after the bars of a database window.
    void TickPanelItems(QWidget* dbWindow);

    // ---------------------------------------------------------------------------------------------------
    // Opening databases (filled by the database core): each quick command only calls AotevridbExecute with
    // itself (or the timer) as the sender.
    void AotevridbExecute(QObject* sender);
    void AnovadbExecute();
    void AconnectExecute();
    void AukazkaExecute();
    void AspeedExecute(int slot); // slot 1 ... 7
    void AnastavspeedExecute(int slot);
    void TimerOpenDbTimer();

    // ---------------------------------------------------------------------------------------------------
    // Settings.
    // Creates the settings object: folder table, database format, passphrase, then app.ini.
    void CreateAppConfig();

    // ---------------------------------------------------------------------------------------------------
    // Small helpers that windows all over the program call (HlavniUtils.cpp).
    static QString SafeFileName(const QString& text);
    static bool FolderExists(const QString& path);
    static QString AddTrailingBackslash(const QString& path);
    static QString WrapCData(const QString& text);
    static QString& MakeBackupName(const QString& dateText, QString& buffer);
    // Time-out and proxy of the settings, before every request of the program.
    void SetupHttpClient(HttpClient& client) const;
    static void SetupHttpClient(const TMyAppConfig& config, HttpClient& client);

    // ---------------------------------------------------------------------------------------------------
    // Look: colour schemes, icon sets, tool-bar, window and grid layouts, favourite links, settings dialog.
    void ApplyIconSet(int iconSet);
    void ApplyStoredColourScheme(); // the stored scheme on the styler, its two menu items ticked
    void ColourSchemeClick(int scheme);
    int CurrentColourScheme() const; // the styler's scheme, stored at shutdown
    // Writes the settings in use to their files as the shutdown does (the colour scheme and the other
    // settings kept in memory into app.ini, the tool-bar arrangement, the changed column layouts of the open
    // lists), for a settings backup that must hold them; false when app.ini could not be written.
    bool SaveSettingsInUse();
    void RestoreDockLayout();      // dock.ini into DPmain
    void RestoreWindowPlacement(); // size.ini into the window placement store
    void StopWindowPlacementWrites();
    void UpdateFavouriteLinkMenu();
    void FavouriteLinkClick(int index); // http1 ... http8
    void AnastavodkazyExecute();
    // "Nastavení odkazů" over the settings' favourite links; the link menu follows a save. True when saved.
    bool EditFavouriteLinks(QWidget* parent);
    // Column layouts of grids in grids.ini, in sections named by the prefix and the grid's name.
    void SaveGridLayout(QTableView* grid, const QString& prefix);
    // The grids of a database window whose columns were changed since they were loaded.
    void SaveChangedGridLayouts(QWidget* dbWindow);
    void LoadGridLayout(QTableView* grid, const QString& prefix);
    void AulozprehledyExecute();
    void Rozestavenmenu1Click();
    // The tool bars of the main window and its database windows arranged anew from dock.ini.
    void ReloadDockLayouts();
    // After a settings restore: the restored dock.ini and size.ini in effect, and the open database windows'
    // earlier column changes no longer written at their close.
    void ApplyRestoredLayouts();
    void Poziceoken1Click();
    void Pozicepehled1Click();
    void AnastaveniprogramuExecute();
    // The look's components (HlavniLook.cpp): the fifteen image lists (ILall_vista ... ILstatus_xmac), the
    // application styler, the dock panel of TBhlavni and ATB1, the window placement store over size.ini.
    std::unique_ptr<TIconLists> IconLists;
    TAppStyler* AppStyler = nullptr;
    TDockPanel* DPmain = nullptr;
    std::unique_ptr<TAppIniStorage> AppIniStorage;
    // The current icon set's lists (setting iconset: 2 XMAC, 1 Stroke, any other value Vista).
    TImageList* GetIconList() const;
    TImageList* GetDisabledIconList() const;
    TImageList* GetDockIconList() const;
    TImageList* GetDisabledDockIconList() const;
    void ApplyDockIcons(QToolBar* toolBar);

    // ---------------------------------------------------------------------------------------------------
    // Message table, single instance, tray, dropped files, update checks, about box.
    void LoadMessages();
    void CreateTaskbarButtons();
    void AdotrayExecute();
    void AzobrazitztrayExecute();
    void ThreadExecute(WorkerThread& thread); // body of Thread: the start-up version check
    void TimerNWTimer();
    void TimerUpdateTimer();
    void ThreadUpdateExecute(WorkerThread& thread);
    void AnovaverzeExecute(QObject* sender);
    void AoprogramuExecute(); // the about box
    struct {
        QString InfoUrl;
        QString Proxy;
        QString ProxyUser;
        QString ProxyPassword;
    } WebUpdate; // the program update's address and proxy
    // A second start hands over to the running copy (main() claims the guard before the window exists).
    TAppInstance* AppInstance1 = nullptr;
    void AttachAppInstance(TAppInstance* instance);
    static void AppInstance1Rejected(TAppInstance& instance, const QStringList& commandLine);
    void AppInstance1CmdLineReceived(const QStringList& commandLine);
    void AppInstance1UserNotify(int code);
    QSystemTrayIcon* Tray = nullptr; // made on first use; stays hidden while the window is visible
    QMenu* PMtray = nullptr;
    void TrayClick();
    void TrayDblClick();
    // Files dropped on the window; true when the event was handled.
    bool ApplicationEvents1Message(QEvent* event);
    // The address of a newer archive of the kind (its version into *version), or empty; *unreachable tells
    // whether the server could not be asked at all.
    QString CheckComponentUpdate(int kind, int* version = nullptr, bool* unreachable = nullptr);
    // False (and nothing changed) while a download runs.
    bool StartComponentUpdate(int kind, const QString& url, int version = 0);
    void DownloadWorkBegin(qint64 total);
    void DownloadWork(qint64 done);
    void DownloadWorkEnd();
    void ZipProgress(const ZipExtractEvent& event);
    TUpdatePanel* UpdatePanel();  // status-bar panel 2
    ProgressWindow* PB = nullptr; // progress of unpacking an update, made on first use

    // ---------------------------------------------------------------------------------------------------
    // Online film data: the service's pages and the online indicator (HlavniOnline.cpp).
    static constexpr int OnlinePanel = 5; // the status bar's online indicator
    // A database window it takes: its pages of the service open signed in with these settings, and its film
    // editors' searches switch the online indicator on.
    void ConnectOnlineService(TFdb& db);
    // Switches the online indicator to "signed in" (its image 2) unless it shows that already.
    void ShowOnlineSignedIn();
    // The signed-in address of the service's page kam for the id ("-1" for none); with open it goes to the
    // browser (the outside one when the settings say so, else a tab of the program's own), after the account
    // is entered and the service has answered (otherwise the user is told, and nothing opens).
    QString OpenServicePage(const QString& kam, const QString& id, bool open);
    // A command of the service run without the account entered tells the user so and offers the settings'
    // account page; true when the account is there (also when the user has just entered it).
    bool RequireServiceAccount(QWidget* parent);
    // "Nastavení programu" opened at the page of the account on KVL.
    void EditServiceAccount(QWidget* parent);
    // Online film data: TV reminders.
    void ThreadTVspionExecute(WorkerThread& thread);
    void TimerAlertExeTimer();
    void TimerCheckTVspionTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Names the current icon set's lists as those new windows take (the default set without settings).
    void PublishFormIcons();
    void CreateActions();
    void CreateMainMenu();
    void CreateQuickToolBar();
    void CreateStatusBar();
    void CreateTimersAndThreads();
    void StopWorkerThreads();
    void SubWindowActivated(QMdiSubWindow* window);
    // The first step of each slot and handler of a child's signal: counts a call on a window being destroyed.
    void NoteCall() const;
    QAction* NewAction(QObject* list, const char* name, const QString& caption);
    QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, QAction* action);

    AppEnvironment environment_;
    QList<QAction*> dbItems_; // enabled only while a database window is active
    QList<QWidget*> dbButtons_;
    QAction* ZavriOknoMM_ = nullptr;
    QToolButton* SBzavri_ = nullptr;
    std::array<QLabel*, 6> statusPanels_{};
    QPointer<QMdiSubWindow> lastActivated_;
    bool firstShowDone_ = false;
    bool closed_ = false;
    bool destroying_ = false;
    TUpdatePanel* updatePanel_ = nullptr;
    bool downloadOk_ = false; // the last help or report download arrived whole
    // Fetches an address with the program's HTTP settings; progress(total, done) and cancelled() are called
    // on the calling thread. False when the request failed or was cancelled.
    bool FetchUrl(const QString& url, QByteArray* body,
                  const std::function<void(qint64, qint64)>& progress = {},
                  const std::function<bool()>& cancelled = {}, bool* unreachable = nullptr);
    // The same into a file (through a temporary file: on failure the file is left as it was).
    bool FetchUrlToFile(const QString& url, const QString& fileName,
                        const std::function<void(qint64, qint64)>& progress = {},
                        const std::function<bool()>& cancelled = {});
    bool ProgramUpdateAvailable(QString* url, bool* unreachable = nullptr);
    void ShowUpdateHint(const QString& text);
    // Takes away the catalogue that an import has just had made and then could not fill: its window closes
    // without asking and without becoming the last database, and the file or server database is removed.
    // True when both are gone.
    bool DiscardNewCatalogue(TFdb* db);
};

// The single instance of the main window.
extern TFTAVR* FTAVR;
