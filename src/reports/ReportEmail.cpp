/*
 * Builds the form for mailing a finished report and sends the mail from what the user left in it.
 * The constructor fills the fields from the mail settings; Send reads the widgets back, so edits
 * count for that one mail and the settings stay as they were. Send goes in a fixed order: check
 * the addresses, set up the connection, connect, compose, send, disconnect.
 */
#include "reports/ReportEmail.h"

#include "lending/MMemail.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

TFReportEmail::TFReportEmail(QWidget* parent, const TMyAppConfig& config, const QString& reportName)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FReportEmail"));
    setWindowTitle(QStringLiteral("Odeslat report emailem"));
    auto* form = new QFormLayout(this);
    auto line = [&](const char* name, const QString& label, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    EAdresa = line("EAdresa", QStringLiteral("Komu:"), QString());
    EPredmet = line("EPredmet", QStringLiteral("Předmět:"), reportName);
    MText = new QPlainTextEdit(this);
    MText->setObjectName(QStringLiteral("MText"));
    form->addRow(QStringLiteral("Text:"), MText);
    EOd = line("EOd", QStringLiteral("Od:"), config.SmtpEmail);
    EServer = line("EServer", QStringLiteral("SMTP server:"), config.SmtpHost);
    EPort = new QSpinBox(this);
    EPort->setObjectName(QStringLiteral("EPort"));
    // The range comes before the value: a spin box stops at 99 by default and would cut a port
    // such as 587 down to that.
    EPort->setRange(1, 65535);
    // Empty or non-numeric text converts to 0 and so falls to 25; a number above 65535 is held at
    // the top of the range.
    const int port = config.SmtpPort.trimmed().toInt();
    EPort->setValue(port > 0 ? port : 25);
    form->addRow(QStringLiteral("Port:"), EPort);
    ETimeout = new QSpinBox(this);
    ETimeout->setObjectName(QStringLiteral("ETimeout"));
    ETimeout->setRange(1, 3600);
    ETimeout->setValue(60);
    form->addRow(QStringLiteral("Časový limit (s):"), ETimeout);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

bool ReportEmail::Send(QWidget* parent, const TFReportEmail& d, const TMyAppConfig& config,
                       const QString& pdfPath) {
    const QString to = d.EAdresa->text().trimmed();
    const QString from = d.EOd->text().trimmed();
    // Checked on the trimmed texts before a connection is tried.
    if (!Mail::IsPlainAddress(to) || !Mail::IsPlainAddress(from)) {
        Ui::Message(parent, QStringLiteral("Zadejte platnou adresu příjemce i odesílatele."),
                    QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return false;
    }
    TMMemail mail(parent);
    // Server and port are the dialog's, the login is always the settings'.
    mail.SetServer(d.EServer->text().trimmed(), quint16(d.EPort->value()), config.UseSmtpPass,
                   config.SmtpUser, config.SmtpPassword);
    if (config.SmtpSsl) mail.UseTls();
    // Seconds to milliseconds, 60 giving 60000; the largest entry, 3600, still fits an int.
    mail.Transport().ResponseTimeoutMs = d.ETimeout->value() * 1000;
    mail.Transport().ConnectTimeoutMs = d.ETimeout->value() * 1000;
    if (!mail.Connect()) return false;
    mail.SetSender(config.SmtpSenderName, from);
    mail.ClearRecipients();
    mail.AddRecipient(QString(), to);
    mail.SetMessage(d.EPredmet->text(), d.MText->toPlainText());
    mail.AddAttachment(pdfPath, QStringLiteral("application/pdf"));
    // The result is kept so that the connection is closed after a failed send too.
    const bool sent = mail.Send();
    mail.Disconnect();
    return sent;
}
