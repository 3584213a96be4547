#pragma once
// The main window: the MDI frame whose children (database windows, the start page, the online service's
// page) are shown as tabs, and the owner of the application information, the settings and the message table.
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include "app/Appinfo.h"

class QMdiArea;
class QMdiSubWindow;
class TMyAppConfig;
class HttpClient;

class TFTAVR : public QMainWindow {
    Q_OBJECT
public:
    // environment: folders and server addresses (tests pass temporary ones).
    explicit TFTAVR(const AppEnvironment& environment = AppEnvironment::FromSystem(), QWidget* parent = nullptr);
    ~TFTAVR() override;

    // Members of the main window that the rest of the program reads.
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
    bool Closing = false;
    QString DroppedDatabasePath;
    int ComponentUpdateKind = 0;
    int ComponentUpdateVersion = 0;
    QString ComponentUpdateUrl;
    QString ComponentUpdateFile;

    // The MDI tab set at the bottom of the frame.
    QMdiArea* MDItab = nullptr;

    void FormCreate();
    void LoadMessages();
    // Creates the settings object: folder table, database format, passphrase, then app.ini.
    void CreateAppConfig();

    // Small helpers that windows all over the program call (HlavniUtils.cpp).
    static QString SafeFileName(const QString& text);
    static bool FolderExists(const QString& path);
    static QString AddTrailingBackslash(const QString& path);
    static QString WrapCData(const QString& text);
    static QString& MakeBackupName(const QString& dateText, QString& buffer);
    // Time-out and proxy of the settings, before every request of the program.
    void SetupHttpClient(HttpClient& client) const;
    static void SetupHttpClient(const TMyAppConfig& config, HttpClient& client);

    // About box.
    void AoprogramuExecute();

private:
    AppEnvironment environment_;
};

// The single instance of the main window.
extern TFTAVR* FTAVR;
