#include "app/Hlavni.h"
#include "app/Instance.h"
#include "app/ReadyNotice.h"
#include "backup/BackupCommands.h"
#include "platform/Heap.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyInputWarmUp.h"
#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    Heap::KeepFewHeaps();
    Application app(argc, argv);
    // A restore cut off by the program's earlier version is put back for the catalogue's own tables alone.
    BackupCommands::KnowCatalogueTables();
    // A call on a server that keeps the windows waiting shows whom they wait for and can be ended.
    Ui::InstallServerWaitWindow();
    QApplication::setApplicationName(QStringLiteral("Tavrino"));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    // Only one copy runs: a later start hands over to it and ends before it reads or writes any setting.
    TAppInstance instance;
    if (!instance.Claim()) {
        TFTAVR::AppInstance1Rejected(instance, QCoreApplication::arguments());
        return 0;
    }
    try {
        ReadyNotice::WatchIfAsked();
        KeyInputWarmUp keyInput;
        app.installEventFilter(&keyInput);
        TFTAVR mainWindow;
        mainWindow.AttachAppInstance(&instance);
        mainWindow.show();
        return app.exec();
    } catch (const std::exception& e) {
        Application::ShowException(&e);
    } catch (...) {
        Application::ShowException(nullptr);
    }
    return 0;
}
