#include "app/Hlavni.h"

#include "app/Appconfig.h"

#include <QLocale>
#include <QMdiArea>
#include <QTabBar>
#include <QUrl>

TFTAVR* FTAVR = nullptr;

TFTAVR::TFTAVR(const AppEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), environment_(environment) {
    FTAVR = this;
    setObjectName(QStringLiteral("FTAVR"));
    MDItab = new QMdiArea(this);
    MDItab->setObjectName(QStringLiteral("MDItab"));
    MDItab->setViewMode(QMdiArea::TabbedView);
    MDItab->setTabsClosable(true);
    MDItab->setTabsMovable(true);
    MDItab->setTabPosition(QTabWidget::South);
    MDItab->setDocumentMode(true);
    setCentralWidget(MDItab);
    resize(980, 643);
    FormCreate();
}

TFTAVR::~TFTAVR() {
    delete AppConfig;
    AppConfig = nullptr;
    if (FTAVR == this) FTAVR = nullptr;
}

void TFTAVR::FormCreate() {
    Closing = false;
    AppInfo = std::make_unique<TMMappinfo>(QStringLiteral("Tavrino 2011"), QStringLiteral("7"), QStringLiteral("0"),
                                           environment_);
    setWindowTitle(AppInfo->ProductName + QLatin1Char(' ') + AppInfo->VersionText());
    OpenWindowCount = 0;
    CreateAppConfig();
    LoadMessages();
}

void TFTAVR::CreateAppConfig() {
    delete AppConfig;
    AppConfig = new TMyAppConfig;
    AppConfig->SetPaths(AppInfo->Portable, AppInfo->ProgramFolder, AppInfo->CommonDataFolder,
                        AppInfo->DocumentsFolder);
    AppConfig->SetDatabaseVersion(11, 10);
    if (!environment_.passphraseWord.isEmpty()) AppConfig->Passphrase = environment_.passphraseWord;
    AppConfig->Passphrase += AppConfig->PassphrasePart();
    // Favourite link "0" starts as the online service's home page.
    const QUrl service(AppInfo->ServiceBaseUrl);
    AppConfig->ServiceHomeUrl =
        service.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + QLatin1Char('/');
    AppConfig->Load();
}
