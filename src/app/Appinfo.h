#pragma once
// What the program knows about itself and its host at start-up; built once by the main window and read by
// every other part, never changed afterwards.
#include <QString>

// The folders and addresses the application information is built from. FromSystem() gives the real ones;
// tests pass temporary folders and local servers.
struct AppEnvironment {
    QString programFolder;    // folder of the program file, ending in "/"
    QString commonDataFolder; // the user's data folder, where "Tavrino 2011" keeps its settings
    QString documentsFolder;  // the user's documents folder
    QString tempFolder;       // ending in "/"
    QString updateServer;     // scheme and host of the update server, without a trailing "/"
    QString passphraseWord;   // fixed word of the stored-password key; empty: the built-in one
    static AppEnvironment FromSystem();
};

class TMMappinfo {
public:
    TMMappinfo(const QString& productName, const QString& majorVersion, const QString& minorVersion,
               const AppEnvironment& environment = AppEnvironment::FromSystem());
    virtual ~TMMappinfo() = default;

    virtual QString VersionText() const;
    virtual QString FullVersionText() const;

    QString ProgramFolder;
    QString CommonDataFolder;
    QString DocumentsFolder;
    QString TempFolder;
    QString MajorVersion;
    QString MinorVersion;
    QString ProductName;
    QString BuildText;
    bool Beta = false;
    bool Portable = false;
    QString UpdateInfoUrl;
    QString HelpInfoUrl;
    QString ReportInfoUrl;
    QString BetaInfoUrl;
    QString SupportEmail;
    QString WebSite;
    QString ProductPageUrl;
};
