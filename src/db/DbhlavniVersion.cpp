// The database window's test of the database format, run by every opening before the lists are loaded.
#include "db/DbwindowData.h"
#include "db/SchemaUpgrade.h"
#include "settings/Appconfig.h"

#include <QCoreApplication>

namespace {
// The format a finished upgrade records: the settings' one, 11.10 when the window has no settings.
std::pair<int, int> TargetVersion(const TMyAppConfig* config) {
    if (config && config->DbMajorVersion > 0) return {config->DbMajorVersion, config->DbMinorVersion};
    return {11, 10};
}

void AfterStep(int step) {
    // The last two steps can take a while on a large catalogue; let the progress window repaint.
    if (step >= 9) QCoreApplication::processEvents();
}
} // namespace

bool DbWindowData::CheckDatabaseVersion() {
    UpgradeError.clear();
    const auto [major, minor] = TargetVersion(Config);
    const SchemaUpgrade::Result r =
        SchemaUpgrade::CheckDatabaseVersion(*UniDatabase, major, minor, AfterStep);
    if (r.verdict == SchemaUpgrade::Verdict::Failed)
        UpgradeError = QStringLiteral("%1: %2").arg(r.failedStep).arg(r.error);
    return r.Accepted();
}

void DbWindowData::UpgradeDatabase(const QString& majorVersion, const QString& minorVersion) {
    Q_UNUSED(majorVersion); // the step number comes from the minor version alone
    UpgradeError.clear();
    const auto [major, minor] = TargetVersion(Config);
    const SchemaUpgrade::Result r =
        SchemaUpgrade::UpgradeDatabase(*UniDatabase, minorVersion, major, minor, AfterStep);
    if (r.verdict == SchemaUpgrade::Verdict::Failed)
        UpgradeError = QStringLiteral("%1: %2").arg(r.failedStep).arg(r.error);
}
