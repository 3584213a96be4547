#pragma once
// The report window "Tisk, náhled a export reportů": the templates of one folder (only the standard ones,
// whose report name begins with "@", unless "Vše" is ticked), the chosen template's description, author line
// and picture, and its print, preview, design and export commands. Every command reads the template from its
// file again, so each starts from the template as stored.
#include "reports/ReportVariables.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TDockPanel;
class TFdb;
class TMyAppConfig;
class ProgressWindow;

namespace ReportModel {
struct Template;
}

class TFReport : public QDialog {
    Q_OBJECT
public:
    TFReport(QWidget* parent, TFdb& db, TMyAppConfig& config);
    ~TFReport() override;

    // The report's variables, set by the opener (the window's report component).
    ReportVariableSet Report;

    QString TemplateFolder; // set by the opener; ends in "/"
    QStringList TemplateFiles;
    QString TemplatePath;
    // The folder the last PDF, HTML or picture export of the run went to; empty until the first.
    static QString LastExportFolder;

    QListWidget* LBstyl1;
    QCheckBox* RBvse;
    QPlainTextEdit* Minfo;
    QLabel* Lautor;
    QLabel* Image1;
    QPushButton *SBstorno, *SBedit, *SBtisk, *SBnahled;
    QToolBar* ATBtisk;
    QToolButton *SBexportpdf, *SBexporthtml, *SBemail, *SBexportjpg, *SBexportgif, *SBexportbmp;
    QMenu* PMhlavni;
    ProgressWindow* SplashReport;

    void LoadReportList();
    void LBstyl1ItemClick();

    // The actions, each on TemplatePath.
    void SBtiskClick();
    void SBnahledClick();
    void SBeditClick();
    void SBexportpdfClick();
    void SBexporthtmlClick();
    void SBemailClick();
    void SBexportjpgClick();
    void SBexportgifClick();
    void SBexportbmpClick();

    int Execute();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void Export(const QString& kind);
    TFdb& DbWindow;
    TMyAppConfig& config_;
    TDockPanel* dock_ = nullptr;
    bool listed_ = false;
};
