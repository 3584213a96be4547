// What the database window keeps in the settings: the last database and the grid layouts.
#include "db/Dbhlavni.h"
#include "db/GridLayouts.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QTabWidget>

const TMyAppConfig& DbWindowData::Settings() const {
    if (Config) return *Config;
    static const TMyAppConfig defaults = [] {
        TMyAppConfig c;
        c.Load();
        return c;
    }();
    return defaults;
}

void TFdb::LoadGridLayoutOf(QTableView* grid) {
    if (Config) GridLayouts::Load(grid, QString(), *Config);
}

void TFdb::RememberAsLastDatabase() {
    TMyAppConfig* config = Config;
    if (!config) return;
    const ConnectionParams& params = UniDatabase->Params();
    // Only changed in memory; the settings are written with all others when the program ends.
    if (params.provider == QLatin1String("SQLite")) {
        config->AutoOpenType = 0;
        config->AutoOpenFile = params.database;
    } else if (params.provider == QLatin1String("MySQL")) {
        config->AutoOpenType = 1;
        config->AutoOpenFile = params.database;
        config->AutoOpenServer = params.server;
        config->AutoOpenPort = params.port;
        config->AutoOpenUser = params.user;
        config->AutoOpenPassword = params.password;
    }
}

void TFdb::ShowStartPage() {
    const TMyAppConfig* config = Config;
    QWidget* const pages[] = {TSfilmy, TSmedia, TSkolekce, TSpujcovna};
    // Any other value keeps the films page.
    const int page = config ? config->StartPage : 0;
    PC->setCurrentWidget(page >= 0 && page < 4 ? pages[page] : TSfilmy);
}
