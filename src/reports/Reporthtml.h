#pragma once
// "Export do HTML": the film list of the database window as linked HTML pages from an export template, with
// a preview of the chosen template; "Odeslat na FTP" ends the export in the upload dialog. While an export
// runs the controls are disabled and the dialog cannot be closed.
#include <QDialog>
#include <QStringList>

class EmbeddedBrowser;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TFdb;
class TMyAppConfig;

class TFReporthtml : public QDialog {
    Q_OBJECT
public:
    TFReporthtml(QWidget* parent, TFdb& db, TMyAppConfig& config);

    QString TemplateFolder; // set by the caller before showing
    QString TemplateFile;
    QStringList TemplateNames;

    QListWidget* LBstyl1;
    EmbeddedBrowser* WBnahled;
    QSpinBox* SEow;
    QSpinBox* SEoh;
    QSpinBox* SEbw;
    QSpinBox* SEbh;
    QCheckBox* Checkvelikost;
    QSpinBox* SEpzaz;
    QLineEdit* Edirectory;
    QCheckBox* CheckOpen;
    QPushButton* SBstorno;
    QPushButton* SBedit;
    QPushButton* SBexport;
    QPushButton* SBexportftp;

    void FormShow();
    void LoadHtmlTemplateList();
    void LBstyl1ItemClick();
    void SBeditClick();
    // toFtp: the export ends in the upload dialog instead of the completion message.
    void SBexportClick(bool toFtp = false);
    void SBexportftpClick() { SBexportClick(true); }

    bool Running() const { return running_; }
    // What the last export handed to the upload (the tests read it).
    QStringList LastUploadList;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void StoreSettings();
    void SetControlsEnabled(bool on);
    TFdb& DbWindow;
    TMyAppConfig& config;
    bool running_ = false;
};
