#pragma once
// The text of an e-mail as it goes to the SMTP server: headers, a multipart/mixed body with the text part and
// the attached files. Subject, display names and text are sent in one 8-bit character set (windows-1250 for
// the mails of this program); headers carry non-ASCII text as RFC 2047 encoded words, so nothing typed into
// a subject or a name can start a header line of its own.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct MailAddress {
    QString Name;    // display name, may be empty
    QString Address; // the address itself
};

struct MailAttachment {
    QString Path;        // read when the mail is composed
    QString ContentType; // "application/pdf"
};

struct MailMessage {
    QByteArray Charset = "windows-1250";
    MailAddress From;
    QList<MailAddress> To;
    QString Subject;
    QString Body;
    QList<MailAttachment> Attachments;
};

namespace Mail {

// True for one plain address: after trimming it contains "@" and no blank, control character (CR, LF, tab
// ...), comma, semicolon or angle bracket, so it can neither become several addresses nor change an SMTP
// command or a header.
bool IsPlainAddress(const QString& address);
// The trimmed address (call IsPlainAddress first).
QString NormalAddress(const QString& address);

// A header value: the text itself when it is short printable ASCII, otherwise encoded words in the charset
// ("=?windows-1250?B?...?="), folded onto continuation lines.
QByteArray EncodeHeaderText(const QString& text, const QByteArray& charset);
// "Name <address>", the name quoted or encoded as it needs; the bare address when there is no name.
QByteArray EncodeMailbox(const MailAddress& mailbox, const QByteArray& charset);
// Quoted-printable body text with CR LF line ends.
QByteArray QuotedPrintable(const QByteArray& bytes);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray Base64Lines(const QByteArray& bytes);

// The whole message. The boundary and the date are parameters so that tests get a fixed text. False with
// *error when an attached file cannot be read.
bool Compose(const MailMessage& message, const QDateTime& date, const QByteArray& boundary, QByteArray* out,
             QString* error);

} // namespace Mail
