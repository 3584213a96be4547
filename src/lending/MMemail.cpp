#include "lending/MMemail.h"

#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitWindow.h"

#include <QStringList>
#include <QUuid>

namespace {
const char* const ConnectCaption = "Chyba připojení na SMTP server";
const char* const SendCaption = "Chyba při odesílání emailu";
const char* const AuthRequiredText = "SMTP vyžaduje ověření jména a hesla.";
const char* const LoginDeniedText = "Nesprávné jméno a heslo pro ověření SMTP.";
const char* const ConnectText = "Nepodařilo se připojit na SMTP server pro odeslání emailů.";

void Show(QWidget* parent, const TMMemail::Notice& notice) {
    Ui::Message(parent, notice.Text, notice.Caption, Ui::Icon::Critical);
}
} // namespace

TMMemail::TMMemail(QWidget* parent) : parent_(parent) {}

TMMemail::~TMMemail() = default;

TMMemail::Notice TMMemail::ConnectFailure(SmtpClient::Error error) {
    const QString caption = QString::fromUtf8(ConnectCaption);
    switch (error) {
    case SmtpClient::Error::Timeout:
        return {caption, QString::fromUtf8("Nesprávně vyplněný SMTP port nebo vypršel čas pro spojení.")};
    case SmtpClient::Error::UnknownHost:
        return {caption,
                QString::fromUtf8("Nesprávně vyplněný SMTP host či port nebo vypršel čas pro spojení.")};
    // The login happens while connecting, so its refusals can come here already.
    case SmtpClient::Error::AuthRequired:
        return {caption, QString::fromUtf8(AuthRequiredText)};
    case SmtpClient::Error::LoginDenied:
        return {caption, QString::fromUtf8(LoginDeniedText)};
    case SmtpClient::Error::PlainLogin:
        return {caption,
                QString::fromUtf8("SMTP server nenabízí šifrované spojení (STARTTLS), jméno a heslo by "
                                  "se posílaly nezašifrované. Zapněte SSL zabezpečení nebo použijte "
                                  "jiný server; nic nebylo odesláno.")};
    case SmtpClient::Error::Tls:
        return {caption, QString::fromUtf8(ConnectText) + QLatin1Char('\n') +
                             QString::fromUtf8("Zabezpečené spojení se nepodařilo navázat nebo certifikát "
                                               "serveru neprošel ověřením.")};
    default:
        return {caption, QString::fromUtf8(ConnectText)};
    }
}

TMMemail::Notice TMMemail::SendFailure(SmtpClient::Error error) {
    const QString caption = QString::fromUtf8(SendCaption);
    switch (error) {
    case SmtpClient::Error::AuthRequired:
        return {caption, QString::fromUtf8(AuthRequiredText)};
    case SmtpClient::Error::LoginDenied:
        return {caption, QString::fromUtf8(LoginDeniedText)};
    default:
        return {caption, QString::fromUtf8("Nepodařilo se odeslat email.")};
    }
}

bool TMMemail::Transfer(const QString& text, const std::function<bool()>& step) {
    // Beside the window: a server that accepts and never answers holds the program up no longer than the
    // user wants.
    smtp_.ResetCancel();
    bool ok = false;
    Ui::Wait wait;
    wait.text = text;
    wait.work = [&] { ok = step(); };
    wait.stop = [this] { smtp_.Cancel(); };
    Ui::WaitFor(parent_, wait);
    return ok;
}

bool TMMemail::Connect() {
    if (Transfer(QString::fromUtf8("Připojuji se k SMTP serveru…"), [this] { return smtp_.Connect(); }))
        return true;
    // Stopped by the user: nothing failed that needs telling.
    if (smtp_.LastError() != SmtpClient::Error::Cancelled) Show(parent_, ConnectFailure(smtp_.LastError()));
    return false;
}

void TMMemail::Disconnect() {
    smtp_.Disconnect();
}

void TMMemail::ClearRecipients() {
    message_.To.clear();
}

void TMMemail::AddRecipient(const QString& name, const QString& address) {
    message_.To.append({name, address});
}

void TMMemail::SetSender(const QString& name, const QString& address) {
    message_.From = {name, address};
}

void TMMemail::SetMessage(const QString& subject, const QString& body) {
    message_.Charset = "windows-1250";
    message_.Attachments.clear();
    message_.Subject = subject;
    message_.Body = body;
}

void TMMemail::UseTls() {
    smtp_.ImplicitTls = true;
}

void TMMemail::SetServer(const QString& host, quint16 port, bool authRequired, const QString& user,
                         const QString& password) {
    smtp_.Login = authRequired;
    smtp_.Host = host;
    smtp_.Port = port;
    smtp_.User = user;
    smtp_.Password = password;
}

void TMMemail::AddAttachment(const QString& path, const QString& contentType) {
    if (message_.Attachments.size() < MaxAttachments) message_.Attachments.append({path, contentType});
}

bool TMMemail::Send() {
    QByteArray bytes;
    QString error;
    const QByteArray boundary = "=_tavrino_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    if (!Mail::Compose(message_, Clock::Now(), boundary, &bytes, &error)) {
        Show(parent_, SendFailure(SmtpClient::Error::Other));
        return false;
    }
    QStringList recipients;
    for (const MailAddress& r : message_.To)
        recipients << r.Address;
    if (Transfer(QString::fromUtf8("Odesílám email…"),
                 [&] { return smtp_.Send(message_.From.Address, recipients, bytes); }))
        return true;
    if (smtp_.LastError() != SmtpClient::Error::Cancelled) Show(parent_, SendFailure(smtp_.LastError()));
    return false;
}
