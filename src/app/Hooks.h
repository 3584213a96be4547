#pragma once
// Operations of the parts of the program that are not built yet. The main window's commands already call them
// with what they will need; until its part is built each one only records that it was reached (tests read the
// record) and does nothing else. A part that is built replaces the bodies of its hooks (Hooks.cpp) with the
// real work and drops the recording.
#include <QString>
#include <QStringList>

class QWidget;

namespace Hooks {

// Every hook call, in order, as "Group::Operation" or "Group::Operation(argument)".
QStringList& Log();
void Reached(const QString& name);

// Catalogue views and search: operations of the active database window.
namespace Catalogue {
void ShowImportV5(QWidget* dbWindow);
} // namespace Catalogue

// Online film data and the TV reminders.
namespace OnlineData {
QString FetchSpyProgrammes();        // runs on the worker thread ThreadTVspion; today's programmes
void ShowAlert(const QString& html); // the alert window Alert
void HideAlert();
QString CheckSpyProgrammes();   // the 15-minute check, on the user-interface thread
void ShowSpyList();             // TFprogram
void ShowSpyHelp();             // "Jak to funguje?"
void ShowExportKvl();           // TFexportkvl, takes the active child as its database window
void ShowImportKvl();           // TFimportkvl, the same
void OpenServicePage(int page); // a page of the service by its code
} // namespace OnlineData

// Import and conversion.
namespace ImportConversion {
void ShowImportCsv(bool contactsMode); // TFimportcsv
void ConvertVersion6Database(QWidget* dbWindow);
} // namespace ImportConversion

// Reports, exports and tools.
namespace ReportsTools {
// The report window with its template list; the database window's report variables are set on it first.
void ShowReportWindow(QWidget* dbWindow, const QString& templateFolder);
// A template loaded, prepared and previewed without the report window (a missing file shows nothing).
void PreviewReportTemplate(QWidget* dbWindow, const QString& templateFile);
void DesignReport(QWidget* dbWindow);
void ShowStatistics();                                                        // TFstat
void ShowXlsTemplateExport(QWidget* dbWindow, const QString& templateFolder); // TFReportxls on the film list
void ShowBulkPictureExport();                                                 // TFseldirexport
void ShowBulkChanges();                                                       // TFhromadnezmeny
} // namespace ReportsTools

// Database core: the code-list editors of the database window (until the editors are built).
namespace DatabaseCore {
void EditCodeList(QWidget* dbWindow, const QString& table, bool abbreviations, bool colour);
void EditCountryCodeList(QWidget* dbWindow);
void OpenAudioLanguageQuery(QWidget* dbWindow);
} // namespace DatabaseCore

} // namespace Hooks
