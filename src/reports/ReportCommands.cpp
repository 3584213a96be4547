/*
 * Opens the report, export and statistics dialogs and carries out the actions on a report
 * template. RunAction is the centre: it loads the template file, starts a preparation with the
 * database's data, lays out as many pages as the action needs and passes the result to the
 * preview, the printer, the mail or a file. The variables a report prints have to be collected
 * with SetReportVariables before that. Most of the other functions build a dialog on the stack and
 * run it modally, so it is gone when they return.
 */
#include "reports/ReportCommands.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "reports/BulkChanges.h"
#include "reports/PictureExport.h"
#include "reports/Report.h"
#include "reports/ReportEmail.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTemplate.h"
#include "reports/Reportdesigner.h"
#include "reports/Reporthtml.h"
#include "reports/Reportxls.h"
#include "reports/Simplexls.h"
#include "reports/Stat.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ReportCommands {
namespace {

// A name for a file made from a report name: what a file system may refuse is left out.
QString FileNameOf(const QString& reportName) {
    QString name = ReportModel::ShownName(reportName);
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    // Each bad character becomes an underscore, so "Filmy: A/Z" turns into "Filmy_ A_Z". Control
    // characters are replaced before trimming, so a tab at the end becomes an underscore and is
    // not cut off.
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    name = name.trimmed();
    // A leading dot would give a hidden file or a name like "..", so such names, like empty ones,
    // become "report".
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("report") : name;
}

// The documents folder, then the folder the last export of the run went to.
QString ExportFolder(const TMyAppConfig& config) {
    if (!TFReport::LastExportFolder.isEmpty()) return TFReport::LastExportFolder;
    return config.DocumentsFolder;
}

// The pointers refer to string literals, which live as long as the program, so a Target can be
// returned and copied freely.
struct Target {
    const char* caption;
    const char* filter;
    const char* suffix;
};

// Whatever is not one of the four tested words counts as "bmp", so a new file type needs its own
// line before the last return.
Target TargetOf(const QString& action) {
    if (action == QLatin1String("pdf")) return {"Export do PDF", "PDF (*.pdf)", "pdf"};
    if (action == QLatin1String("html")) return {"Export do HTML", "HTML (*.html *.htm)", "html"};
    if (action == QLatin1String("jpg")) return {"Export do JPG", "JPG (*.jpg *.jpeg)", "jpg"};
    if (action == QLatin1String("gif")) return {"Export do GIF", "GIF (*.gif)", "gif"};
    return {"Export do BMP", "BMP (*.bmp)", "bmp"};
}

// Asks for the file and writes the prepared report to it: "pdf", "html", "jpg", "gif" or "bmp". A PDF is
// written a page at a time when the preparation's pages are not needed afterwards (`stream`).
bool ExportPrepared(QWidget* parent, TMyAppConfig& config, ReportLayout::Preparation& preparation,
                    const QString& action, bool stream) {
    const ReportLayout::Report& prepared = preparation.Result();
    QString error;
    const Target target = TargetOf(action);
    // For a report shown as "Filmy" and the action "pdf", the dialog proposes "Filmy.pdf" in the
    // last used or the documents folder.
    const QString proposed =
        QDir(ExportFolder(config))
            .filePath(FileNameOf(prepared.Template.Name) + QLatin1Char('.') + QLatin1String(target.suffix));
    const QString path =
        Ui::SaveFile(parent, QString::fromUtf8(target.caption), proposed, QString::fromUtf8(target.filter));
    // Cancelling the dialog is no error, so there is no message.
    if (path.isEmpty()) return false;
    bool ok = false;
    if (action == QLatin1String("pdf"))
        ok = stream ? ReportOutput::WritePdf(preparation, path, &error)
                    : ReportOutput::WritePdf(prepared, path, &error);
    else if (action == QLatin1String("html"))
        ok = ReportOutput::WriteHtml(prepared, path, &error);
    else
        ok = ReportOutput::WriteImages(prepared, path, action.toUpper(), nullptr, &error);
    if (!ok) Ui::Message(parent, error, QStringLiteral("Chyba"), Ui::Icon::Warning);
    // Only a successful export moves the remembered folder; after a failure the next dialog starts
    // where this one did.
    if (ok) TFReport::LastExportFolder = QFileInfo(path).absolutePath();
    return ok;
}

} // namespace

// Fills the set from the current settings and database window. It is called at each opening, so a
// setting changed in between shows up in the next report.
void SetReportVariables(TFdb& db, ReportVariableSet& report) {
    const TMyAppConfig& config = db.Settings();
    report.IniFile = config.ReportIniFile;
    report.Set(ReportVariables::Collect(db, config, ReportVariables::ProgramVersionText()));
}

// Copies the program's templates, with their subfolders, into the user's report folder. Only files
// missing there are copied, so a template the user has changed stays, while one that was deleted
// comes back at the next call.
void InstallStandardTemplates(const TMyAppConfig& config) {
    const QString source = config.ProgramFolder + QStringLiteral("report/");
    // An empty ReportFolder would turn each target into a path relative to the current directory.
    if (config.ReportFolder.isEmpty() || !QFileInfo(source).isDir()) return;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        if (relative.startsWith(QLatin1String(".."))) continue;
        // Plain joining, so ReportFolder has to end with a slash: "report/a/b.fr3" in the program
        // folder becomes ReportFolder followed by "a/b.fr3".
        const QString target = config.ReportFolder + relative;
        if (QFileInfo::exists(target)) continue;
        // QFile::copy does not create folders, so a template in a subfolder could not be copied
        // without this. A copy that fails is passed over and tried again at the next call, as its
        // target is still missing.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

void ShowStatistics(QWidget* parent, TFdb& db, std::function<void()> printStatistics) {
    TFstat dialog(parent, db);
    // Set before the dialog runs, because RunModal returns only when it is closed.
    dialog.PrintStatistics = std::move(printStatistics);
    Ui::RunModal(dialog);
}

void ShowSimpleXlsExport(QWidget* parent, TFdb& db, TMyAppConfig& config) {
    TFsimplexls dialog(parent, db, config);
    Ui::RunModal(dialog);
}

void ShowXlsTemplateExport(QWidget* parent, TFdb& db, XlsExportList list) {
    TFReportxls dialog(parent, db, int(list));
    Ui::RunModal(dialog);
}

void ShowHtmlExport(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& templateFolder) {
    TFReporthtml dialog(parent, db, config);
    // The folder has to be known before FormShow, which is called by hand here ahead of the modal
    // run.
    dialog.TemplateFolder = templateFolder;
    dialog.FormShow();
    Ui::RunModal(dialog);
}

void ShowPictureExport(QWidget* parent, TFdb& db) {
    TFseldirexport dialog(parent, db);
    Ui::RunModal(dialog);
}

void ShowBulkChanges(QWidget* parent, TFdb& db) {
    TFhromadnezmeny dialog(parent, db);
    Ui::RunModal(dialog);
}

// The templates are installed first so that the window's first listing already finds them. Setting
// the variables and the folder after construction is early enough, since the window reads its
// folder only when shown by Execute.
void ShowReportWindow(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& folder) {
    InstallStandardTemplates(config);
    TFReport window(parent, db, config);
    SetReportVariables(db, window.Report);
    window.TemplateFolder = folder;
    window.Execute();
}

// Previews one template without the report window. Installing comes before the file test, because
// the wanted file may be one that is only now copied.
void PreviewTemplate(QWidget* parent, TFdb& db, TMyAppConfig& config, const QString& file) {
    InstallStandardTemplates(config);
    ReportVariableSet report;
    SetReportVariables(db, report);
    if (!QFileInfo(file).isFile()) return; // a missing file is no error: there is nothing to show
    RunAction(parent, db, config, report, file, QStringLiteral("preview"));
}

void DesignReport(QWidget* parent, TFdb& db, TMyAppConfig& config) {
    // Declared before the designer and so destroyed after it, which keeps the variables alive as
    // long as the designer.
    ReportVariableSet report;
    SetReportVariables(db, report);
    TFReportDesigner designer(parent, db, config, report);
    Ui::RunModal(designer);
}

// Returns false when the path is empty, when loading, preparing or writing fails, or when the user
// cancels the file or mail dialog. Preview, print and design return true once they have run,
// whatever the user did in them.
bool RunAction(QWidget* parent, TFdb& db, TMyAppConfig& config, const ReportVariableSet& report,
               const QString& templatePath, const QString& action) {
    if (templatePath.isEmpty()) return false;
    ReportModel::Template t;
    QString error;
    if (!ReportModel::Load(templatePath, &t, &error)) {
        Ui::Message(parent, error, QStringLiteral("Chyba"), Ui::Icon::Warning);
        return false;
    }
    // The designer opens the file itself and needs no data, so this branch ends before the
    // preparation. The load above has already shown that the template can be read.
    if (action == QLatin1String("design")) {
        TFReportDesigner designer(parent, db, config, report);
        if (!designer.OpenFile(templatePath, &error)) {
            Ui::Message(parent, error, QStringLiteral("Chyba"), Ui::Icon::Warning);
            return false;
        }
        Ui::RunModal(designer);
        return true;
    }
    ReportLayout::Preparation preparation;
    if (!StartPreparation(db, report, t, &preparation, &error)) {
        Ui::Message(parent, QStringLiteral("Report nelze připravit.\n") + error, QStringLiteral("Chyba"),
                    Ui::Icon::Warning);
        return false;
    }
    // The preview shows the first page while it lays out the rest; a PDF is written a page at a time once
    // the pages are counted; the other actions need every page.
    const bool streamed = action == QLatin1String("pdf") || action == QLatin1String("email");
    if (action == QLatin1String("preview"))
        preparation.LayOut(1);
    else if (streamed)
        preparation.CountPages();
    else
        preparation.LayOut();
    const ReportLayout::Report& prepared = preparation.Result();
    // What the report layer does not know is named, and the rest prints.
    if (!prepared.Problems.isEmpty()) ShowReportProblems(parent, prepared.Problems);

    if (action == QLatin1String("preview")) {
        TFReportPreview preview(parent, preparation);
        // The captured references stay valid because the preview runs modally inside this block.
        // The file dialog gets the preview as its parent so that it opens above it, and stream is
        // false because the preview still needs its pages.
        preview.Export = [&](const QString& kind) {
            ExportPrepared(&preview, config, preparation, kind, false);
        };
        Ui::RunModal(preview);
        return true;
    }
    if (action == QLatin1String("print")) {
        ReportOutput::Print(parent, prepared);
        return true;
    }
    if (action == QLatin1String("email")) {
        TFReportEmail dialog(parent, config, FileNameOf(t.Name));
        // The PDF is written only after the mail dialog was accepted, so cancelling leaves no file
        // behind.
        if (Ui::RunModal(dialog) != QDialog::Accepted) return false;
        QDir().mkpath(config.TempFolder);
        // Without a configured TempFolder the system's temporary folder is used.
        const QString pdf = QDir(config.TempFolder.isEmpty() ? QDir::tempPath() : config.TempFolder)
                                .filePath(FileNameOf(t.Name) + QStringLiteral(".pdf"));
        if (!ReportOutput::WritePdf(preparation, pdf, &error)) {
            Ui::Message(parent, error, QStringLiteral("Chyba"), Ui::Icon::Warning);
            return false;
        }
        const bool sent = ReportEmail::Send(parent, dialog, config, pdf);
        // The PDF is only a carrier for the mail and goes whether or not sending worked, so Send
        // must have finished with the file when it returns.
        QFile::remove(pdf);
        return sent;
    }
    // Reached by the actions that end in a file the user chooses. Since "email" has returned
    // above, streamed is true here only for "pdf".
    return ExportPrepared(parent, config, preparation, action, streamed);
}

// Hands the preparation the connection and the window's four lists as plain pointers. They still
// belong to db, which therefore has to stay alive while the preparation is in use. On false, error
// holds the text that RunAction shows.
bool StartPreparation(TFdb& db, const ReportVariableSet& report, const ReportModel::Template& t,
                      ReportLayout::Preparation* into, QString* error) {
    const QList<const DataSet*> lists = {db.UQfilm, db.UQmedium, db.UQkolekce, db.UQzakaznik};
    return into->Start(t, db.UniDatabase.get(), report, lists, error);
}

} // namespace ReportCommands
