#pragma once
// Sending mail to an SMTP server over libcurl. Connect() opens the connection (greeting, EHLO, TLS and the
// login) and leaves it open; every Send() after it goes over the same connection (libcurl opens a new one by
// itself when the server has closed it, for example after a refused mail); Disconnect() ends it with QUIT.
//
// Security: with ImplicitTls the connection is TLS from the first byte; without it a login is sent only
// after STARTTLS, and a server that does not offer STARTTLS gets no password (Error::PlainLogin). The
// server's certificate and host name are always verified.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

class SmtpClient {
public:
    enum class Error {
        None,
        Timeout,      // no connection or no answer in time
        UnknownHost,  // the host name was not found
        Connect,      // refused, unreachable, or the connection broke
        Tls,          // the TLS handshake or the certificate check failed
        PlainLogin,   // a login was asked for, but the server offers no STARTTLS on a plain connection
        AuthRequired, // the server wants a login (530)
        LoginDenied,  // the server refused the name or the password (535 and kin)
        Rejected,     // the server refused a command (another reply code)
        NotConnected, // Send() without a successful Connect()
        BadAddress,   // a sender or recipient address that is not one plain address
        Cancelled,    // Cancel() stopped it
        Other,
    };

    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // ---- settings, read by Connect() ----
    QString Host;
    int Port = 25;
    bool ImplicitTls = false;
    bool Login = false; // send User and Password
    QString User;
    QString Password;
    int ConnectTimeoutMs = 20000;  // connecting, greeting, TLS and login together
    int ResponseTimeoutMs = 60000; // waiting for one answer of the server
    // A file of trusted certificates in place of the system's store (tests use their own authority).
    QString CaFile;

    bool Connect();
    // Sends the message bytes (CR LF lines, see MailMessage) from the sender to the recipients.
    bool Send(const QString& from, const QStringList& recipients, const QByteArray& message);
    void Disconnect();
    bool IsConnected() const { return curl_ != nullptr; }
    // Stops a running Connect() or Send() as soon as libcurl lets it; callable from any thread. The flag
    // stays set until ResetCancel(), so a call that starts after Cancel() stops at once too.
    void Cancel() { cancel_ = true; }
    void ResetCancel() { cancel_ = false; }

    // ---- the last failure ----
    Error LastError() const { return error_; }
    int ReplyCode() const { return reply_; }
    // A short technical description (never holds the password).
    QString ErrorText() const { return errorText_; }

private:
    bool Perform();
    void Prepare();
    void* curl_ = nullptr;
    std::atomic<bool> cancel_{false};
    Error error_ = Error::None;
    int reply_ = 0;
    QString errorText_;
    QByteArray url_, user_, password_, caFile_;
};
