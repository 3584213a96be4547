#pragma once
// The mail sender: a small class that a caller strings together (server, TLS, connect, sender, message text,
// then per mail recipients, attachments and send, and at the end disconnect). Failures of connecting and
// sending are shown to the user as Czech message boxes; the operations are virtual so that a caller's test
// can stand in for the network.
#include "platform/net/MailMessage.h"
#include "platform/net/SmtpClient.h"

#include <QString>
#include <functional>

class QWidget;

class TMMemail {
public:
    static constexpr int MaxAttachments = 10;

    explicit TMMemail(QWidget* parent = nullptr);
    virtual ~TMMemail();
    TMMemail(const TMMemail&) = delete;
    TMMemail& operator=(const TMMemail&) = delete;

    // Connects (TLS from the first byte after UseTls) and logs in; on a failure the user is told why.
    virtual bool Connect();
    virtual void Disconnect(); // never reports
    virtual void ClearRecipients();
    virtual void AddRecipient(const QString& name, const QString& address);
    virtual void SetSender(const QString& name, const QString& address);
    // Subject and body in windows-1250; the body and every attachment are dropped first.
    virtual void SetMessage(const QString& subject, const QString& body);
    virtual void UseTls();
    virtual void SetServer(const QString& host, quint16 port, bool authRequired, const QString& user,
                           const QString& password);
    // An attachment read when the mail is sent; more than MaxAttachments are ignored.
    virtual void AddAttachment(const QString& path, const QString& contentType);
    // Sends over the open connection; on a failure the user is told why and the connection may be used on.
    virtual bool Send();

    // What the user is told about a failure.
    struct Notice {
        QString Caption;
        QString Text;
    };
    static Notice ConnectFailure(SmtpClient::Error error);
    static Notice SendFailure(SmtpClient::Error error);

    SmtpClient& Transport() { return smtp_; }
    const MailMessage& Message() const { return message_; }
    int AttachmentCount() const { return int(message_.Attachments.size()); }

private:
    // Runs a step of the transfer with a window that can stop it; its result.
    bool Transfer(const QString& text, const std::function<bool()>& step);
    QWidget* parent_;
    SmtpClient smtp_;
    MailMessage message_;
};
