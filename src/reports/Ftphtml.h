#pragma once
// "Kopírování exportu na FTP server": the folders and files one HTML export wrote, each with a progress cell,
// and their upload to the FTP server of the settings (which may be changed for this upload only).
#include "reports/HtmlExport.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QTableWidget;
class TInspector;
class TMyAppConfig;

class TFftphtml : public QDialog {
    Q_OBJECT
public:
    TFftphtml(QWidget* parent, TMyAppConfig& config);

    enum Column { ColTyp, ColPath, ColFile, ColPB };

    TInspector* Inspector;
    QTableWidget* Grid;
    QProgressBar* PB;
    QPushButton* SBstorno;
    QPushButton* SBstart;

    void FormShow();
    // Fills the grid from an export's upload list; lines leading out of the export folder are left out and
    // named in the dialog's problem list.
    void FillFromUploadList(const QStringList& uploadList, const QString& exportFolder);
    void SBstartClick();

    QList<HtmlExport::UploadRow> Rows;
    QStringList Refused;
    int CurrentRow = 0;

private:
    void SetRowProgress(int row, int percent);
    TMyAppConfig& config;
};
