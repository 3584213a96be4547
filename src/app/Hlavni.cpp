#include "app/Hlavni.h"

#include <QLocale>
#include <QMdiArea>
#include <QTabBar>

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
    if (FTAVR == this) FTAVR = nullptr;
}

void TFTAVR::FormCreate() {
    Closing = false;
    AppInfo = std::make_unique<TMMappinfo>(QStringLiteral("Tavrino 2011"), QStringLiteral("7"), QStringLiteral("0"),
                                           environment_);
    setWindowTitle(AppInfo->ProductName + QLatin1Char(' ') + AppInfo->VersionText());
    OpenWindowCount = 0;
    LoadMessages();
}
