#pragma once
// The report commands of the database window and of the main window: each sets the window's report variables
// and opens the report window on its folder of templates, or prepares one named template and shows its
// preview, or opens the designer. Besides them, the whole-catalogue jobs the main menu opens on the database
// window: statistics, exports, bulk changes, backup and restore.
#include <QString>
#include <functional>

class QWidget;
class TFdb;
class TMyAppConfig;
class ReportVariableSet;

namespace ReportModel {
struct Template;
}
namespace ReportLayout {
class Preparation;
}

namespace ReportCommands {

// Sets the 43 variables of the window on the report (and the report layer's settings file).
void SetReportVariables(TFdb& db, ReportVariableSet& report);

// The report window on the folder, shown modally and deleted afterwards.
void ShowReportWindow(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& folder);
// One template prepared and previewed without the window; a missing or unreadable file shows nothing more
// than the reason.
void PreviewTemplate(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& file);
// The designer, modal, on an empty report with the window's variables.
void DesignReport(QWidget* parent, TFdb& db, TMyAppConfig& config);

// "Statistika": the statistics window, modally; printStatistics is its print command.
void ShowStatistics(QWidget* parent, TFdb& db, std::function<void()> printStatistics);

// "Export filmů do Excelu (jednoduchý)": the film list into a plain sheet, modally.
void ShowSimpleXlsExport(QWidget* parent, TFdb& db, TMyAppConfig& config);

// The lists of the database window that the template export writes into a workbook.
enum class XlsExportList { Films, Media, Collections, Contacts, LoanedFilms, LoanedMedia };
// "Export do excelu": a list, as filtered and sorted in the window, into a copy of a template workbook.
void ShowXlsTemplateExport(QWidget* parent, TFdb& db, XlsExportList list);

// "Export filmů do HTML": the film list through a template of the folder, modally.
void ShowHtmlExport(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& templateFolder);

// "Hromadný export obrázků", modally.
void ShowPictureExport(QWidget* parent, TFdb& db);

// "Hromadné změny", modally.
void ShowBulkChanges(QWidget* parent, TFdb& db);

// The shipped standard templates (the "report" folder beside the program) copied into the settings' report
// folders where a file of that name is missing; a template the user changed is never replaced.
void InstallStandardTemplates(const TMyAppConfig& config);

// The action of the report window or of a direct preview on a template file: "print", "preview", "pdf",
// "html", "email", "jpg", "gif", "bmp". Every action reads the file again. False when the template could
// not be read or prepared (the user was told why) or the user cancelled.
bool RunAction(QWidget* parent, TFdb& db, TMyAppConfig& config, const ReportVariableSet& report,
               const QString& templatePath, const QString& action);

// Starts preparing the template on the window's connection (its queries run, nothing is laid out yet); a
// query of one of the window's lists takes the rows the list holds instead of reading them again.
bool StartPreparation(TFdb& db, const ReportVariableSet& report, const ReportModel::Template& t,
                      ReportLayout::Preparation* into, QString* error);

} // namespace ReportCommands
