#include "online/OnlineCommands.h"

#include "online/Exportkvl.h"
#include "online/ExportkvlRules.h"
#include "online/Importkvl.h"
#include "online/KvlData.h"
#include "online/Lanchyba.h"
#include "online/ServicePages.h"
#include "online/ServiceRequests.h"
#include "online/TvSpy.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <memory>

namespace OnlineCommands {
namespace {
// Told when a collection command needs a database window and none is in front.
void SayNoDatabase(QWidget* parent) {
    Ui::Message(parent, QString::fromUtf8("Nejdříve otevřete databázi, se kterou se má pracovat."),
                MessageText(1), Ui::Icon::Warning);
}
} // namespace

void ShowExportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config) {
    if (!db) {
        SayNoDatabase(parent);
        return;
    }
    TFexportkvl dialog(parent, *db, config);
    Ui::RunModal(dialog);
}

void ShowImportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config,
                   const std::function<qint64(Connection& conn)>& nextMediumId) {
    if (!db) {
        SayNoDatabase(parent);
        return;
    }
    TFimportkvl dialog(parent, *db, config, nextMediumId);
    Ui::RunModal(dialog);
}

QString ServicePageAddress(const TMyAppConfig& config, const QString& kam, const QString& id,
                           bool* answered) {
    return ServicePages::Address(config, kam, id, answered);
}

bool ServiceRequestCancelled() {
    return ServiceRequests::WasCancelled();
}

void ShowConnectionError(QWidget* parent, const TMyAppConfig& config) {
    ::ShowConnectionError(parent, config.ServiceHomeUrl);
}

bool HasServiceAccount(const TMyAppConfig& config) {
    return ServicePages::HasAccount(config);
}

bool AskForServiceAccount(QWidget* parent) {
    return ServicePages::AskForAccount(parent);
}

bool OpenInBrowser(const QString& address) {
    return ServicePages::OpenInBrowser(address);
}

QString ServiceHomeAddress(const QString& serviceBaseUrl) {
    return ServicePages::HomeOf(serviceBaseUrl);
}

QString WrapCData(const QString& text) {
    return KvlExport::WrapCData(text);
}

std::function<QString(const QString&)> NumericEntityDecoder() {
    auto texts = std::make_shared<TKvlData>();
    return [texts](const QString& text) { return texts->DecodeNumericEntities(text); };
}

TvSpy* CreateTvSpy(QWidget* window) {
    return new TvSpy(window);
}
void PrepareTvSpyStartup(TvSpy& spy, const TMyAppConfig& config) {
    spy.PrepareStartup(config);
}
bool TvSpyStartupWanted(const TvSpy& spy) {
    return spy.StartupWanted();
}
QString FetchTvSpyProgrammes(const TvSpy& spy) {
    return spy.FetchSpyProgrammes();
}
void ShowTvSpyAlert(TvSpy& spy, const QString& answer, const QString& header) {
    spy.BuildSpyAlert(answer, header, true);
}
void CheckTvSpy(TvSpy& spy, const TMyAppConfig& config) {
    spy.CheckSpyProgrammes(config);
}
void HideTvSpyAlert(TvSpy& spy) {
    spy.HideAlert();
}
void ShowTvSpyList(TvSpy& spy, const TMyAppConfig& config) {
    spy.ShowSpyList(config);
}
void ShowTvSpyHelp(TvSpy& spy, const TMyAppConfig& config) {
    spy.ShowSpyHelp(config);
}

} // namespace OnlineCommands
