#include "app/Hooks.h"

#include "db/Dbhlavni.h"

#include <QMutex>

namespace Hooks {
namespace {
QMutex& LogMutex() {
    static QMutex m;
    return m;
}
QString Arg(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QStringList& Log() {
    static QStringList log;
    return log;
}

void Reached(const QString& name) {
    QMutexLocker lock(&LogMutex()); // FetchSpyProgrammes reports from a worker thread
    Log() << name;
}

namespace Catalogue {
void ShowImportV5(QWidget*) {
    Reached(QStringLiteral("Catalogue::ShowImportV5"));
}
} // namespace Catalogue

namespace OnlineData {
QString FetchSpyProgrammes() {
    Reached(QStringLiteral("OnlineData::FetchSpyProgrammes"));
    return QString();
}
void ShowAlert(const QString& html) {
    Reached(QStringLiteral("OnlineData::ShowAlert(%1)").arg(html));
}
void HideAlert() {
    Reached(QStringLiteral("OnlineData::HideAlert"));
}
QString CheckSpyProgrammes() {
    Reached(QStringLiteral("OnlineData::CheckSpyProgrammes"));
    return QString();
}
void ShowSpyList() {
    Reached(QStringLiteral("OnlineData::ShowSpyList"));
}
void ShowSpyHelp() {
    Reached(QStringLiteral("OnlineData::ShowSpyHelp"));
}
void ShowExportKvl() {
    Reached(QStringLiteral("OnlineData::ShowExportKvl"));
}
void ShowImportKvl() {
    Reached(QStringLiteral("OnlineData::ShowImportKvl"));
}
void OpenServicePage(int page) {
    Reached(QStringLiteral("OnlineData::OpenServicePage(%1)").arg(page));
}
} // namespace OnlineData

namespace ImportConversion {
void ShowImportCsv(bool contactsMode) {
    Reached(QStringLiteral("ImportConversion::ShowImportCsv(%1)").arg(Arg(contactsMode)));
}
void ConvertVersion6Database(QWidget*) {
    Reached(QStringLiteral("ImportConversion::ConvertVersion6Database"));
}
} // namespace ImportConversion

namespace ReportsTools {
void ShowReportWindow(QWidget*, const QString& templateFolder) {
    Reached(QStringLiteral("ReportsTools::ShowReportWindow(%1)").arg(templateFolder));
}
void PreviewReportTemplate(QWidget*, const QString& templateFile) {
    Reached(QStringLiteral("ReportsTools::PreviewReportTemplate(%1)").arg(templateFile));
}
void DesignReport(QWidget*) {
    Reached(QStringLiteral("ReportsTools::DesignReport"));
}
void ShowStatistics() {
    Reached(QStringLiteral("ReportsTools::ShowStatistics"));
}
void ShowXlsTemplateExport(QWidget*, const QString& templateFolder) {
    Reached(QStringLiteral("ReportsTools::ShowXlsTemplateExport(%1)").arg(templateFolder));
}
void ShowBulkPictureExport() {
    Reached(QStringLiteral("ReportsTools::ShowBulkPictureExport"));
}
void ShowBulkChanges() {
    Reached(QStringLiteral("ReportsTools::ShowBulkChanges"));
}
} // namespace ReportsTools

namespace DatabaseCore {
// The code-list commands work on the database window itself; the record stays so the command table of the
// main window can still be checked.
void EditCodeList(QWidget* dbWindow, const QString& table, bool abbreviations, bool colour) {
    Reached(
        QStringLiteral("DatabaseCore::EditCodeList(%1,%2,%3)").arg(table, Arg(abbreviations), Arg(colour)));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->EditCodeList(table, abbreviations, colour);
}
void EditCountryCodeList(QWidget* dbWindow) {
    Reached(QStringLiteral("DatabaseCore::EditCountryCodeList"));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->EditCountryCodeList();
}
void OpenAudioLanguageQuery(QWidget* dbWindow) {
    Reached(QStringLiteral("DatabaseCore::OpenAudioLanguageQuery"));
    if (auto* db = qobject_cast<TFdb*>(dbWindow)) db->OpenAudioLanguageQuery();
}
} // namespace DatabaseCore

} // namespace Hooks
