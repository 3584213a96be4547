#pragma once
// The e-mail export's dialog: the recipient, subject and text of the mail that carries the report as a PDF,
// and the server it goes through (taken from the mail settings; port 25 and a minute's wait when they name
// none).
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TMyAppConfig;

class TFReportEmail : public QDialog {
    Q_OBJECT
public:
    TFReportEmail(QWidget* parent, const TMyAppConfig& config, const QString& reportName);

    QLineEdit* EAdresa;
    QLineEdit* EPredmet;
    QPlainTextEdit* MText;
    QLineEdit* EOd;
    QLineEdit* EServer;
    QSpinBox* EPort;
    QSpinBox* ETimeout; // seconds
};

namespace ReportEmail {
// Sends the PDF file by the dialog's settings and the login of the mail settings; failures are shown to
// the user. True when the mail went.
bool Send(QWidget* parent, const TFReportEmail& dialog, const TMyAppConfig& config, const QString& pdfPath);
} // namespace ReportEmail
