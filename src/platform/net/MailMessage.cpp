/*
 * Builds an e-mail as one block of bytes. Compose writes the headers, the text part, one base64
 * part for each attachment and the closing delimiter, in that order. Text goes through Encode to
 * become bytes in the message's charset, then takes the form its place needs: quoted string,
 * encoded word, percent-encoded parameter or quoted-printable. The functions keep no state between
 * calls, and IsPlainAddress and NormalAddress also serve SmtpClient::Send.
 */
#include "platform/net/MailMessage.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

namespace Mail {
namespace {
QByteArray Encode(const QString& text, const QByteArray& charset) {
    if (charset.compare("windows-1250", Qt::CaseInsensitive) == 0) return ToWindows1250(text);
    QStringEncoder encoder(charset.constData());
    if (!encoder.isValid()) return text.toUtf8();
    return encoder.encode(text);
}

// Control characters, CR and LF among them, fail this test, so callers encode such text instead of
// writing it as it is.
bool IsPrintableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// Encoded words of at most 75 characters; the charset is single-byte, so any cut between bytes is safe.
QByteArray EncodedWords(const QString& text, const QByteArray& charset) {
    const QByteArray bytes = Encode(text, charset);
    const QByteArray head = "=?" + charset + "?B?";
    // Base64 turns 3 bytes into 4 characters, so the chunk is a multiple of 3 and padding appears
    // in the last word only. For windows-1250 the head has 17 characters: (75 - 17 - 2) / 4 = 14
    // groups, so 42 bytes give 56 characters and a word of exactly 75.
    const int chunk = 3 * ((75 - head.size() - 2) / 4);
    QByteArray out;
    for (int i = 0; i < bytes.size() || i == 0; i += chunk) {
        // A reader drops the white space between two neighbouring encoded words, so the fold adds
        // no blank to the text.
        if (i > 0) out += "\r\n ";
        out += head + bytes.mid(i, chunk).toBase64() + "?=";
        if (bytes.isEmpty()) break;
    }
    return out;
}

// A quoted-string for a MIME parameter or a display name (ASCII only).
QByteArray Quoted(const QString& text) {
    QByteArray out = "\"";
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += '\\';
        // The narrowing loses nothing because both callers have checked the text with
        // IsPrintableAscii.
        out += char(c.unicode());
    }
    return out + '"';
}

// The value of a file-name parameter: RFC 2231 for names that are not plain ASCII.
QByteArray FileNameParameter(const char* name, const QString& fileName, const QByteArray& charset) {
    if (IsPrintableAscii(fileName)) return QByteArray(name) + '=' + Quoted(fileName);
    // For "č.pdf" and the name "filename" in windows-1250 the result is
    // filename*=windows-1250''%E8.pdf; the language between the two quotes is left empty.
    QByteArray encoded = Encode(fileName, charset).toPercentEncoding();
    return QByteArray(name) + "*=" + charset + "''" + encoded;
}

QByteArray RfcDate(const QDateTime& date) {
    // Day and month names are English whatever the system language.
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc();
    // The sign is taken off before dividing, so neither part of the zone comes out negative:
    // -12600 seconds are 210 minutes, written as -0330.
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') +
           QByteArray::number(minutes % 60).rightJustified(2, '0');
}
} // namespace

bool IsPlainAddress(const QString& address) {
    const QString a = address.trimmed();
    if (!a.contains(QLatin1Char('@'))) return false;
    for (QChar c : a) {
        // The format category covers invisible characters such as zero-width joiners, which
        // isSpace does not report.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

QString NormalAddress(const QString& address) {
    return address.trimmed();
}

QByteArray EncodeHeaderText(const QString& text, const QByteArray& charset) {
    // Plain text holding "=?" is encoded too, since a reader could take it for an encoded word.
    if (IsPrintableAscii(text) && text.size() <= 70 && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    return EncodedWords(text, charset);
}

QByteArray EncodeMailbox(const MailAddress& mailbox, const QByteArray& charset) {
    const QByteArray address = "<" + NormalAddress(mailbox.Address).toUtf8() + ">";
    if (mailbox.Name.isEmpty()) return address;
    // The address goes on a continuation line of its own, so that a long name keeps the lines short.
    if (IsPrintableAscii(mailbox.Name) && mailbox.Name.size() <= 60 &&
        !mailbox.Name.contains(QLatin1String("=?")))
        return Quoted(mailbox.Name) + "\r\n " + address;
    return EncodedWords(mailbox.Name, charset) + "\r\n " + address;
}

QByteArray QuotedPrintable(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    QByteArray line;
    auto flush = [&](bool hard) {
        out += line;
        out += hard ? "\r\n" : "=\r\n";
        line.clear();
    };
    auto put = [&](const QByteArray& piece) {
        // One column is kept for the "=" of a soft break, so lines stay within 76 characters. A
        // piece is moved whole: with 73 characters in the line, "=E8" would make 76, so it starts
        // the next line and is never split.
        if (line.size() + piece.size() > 75) flush(false);
        line += piece;
    };
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A CR without an LF after it is not skipped: it falls through and is written as =0D.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue; // CR LF: the LF breaks
        if (c == '\n') {
            // A blank at the end of a line would be lost on the way: it is encoded.
            if (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t'))) {
                const char last = line.back();
                line.chop(1);
                // The blank gives back one column but its code takes three, so this may insert a
                // soft break first and leave "=20" alone on the last line.
                put(QByteArray("=") + hex[last >> 4] + hex[last & 15]);
            }
            flush(true);
            continue;
        }
        const bool literal = (c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t';
        // A dot alone at the start of a line is left to the SMTP layer's dot stuffing.
        if (literal)
            put(QByteArray(1, char(c)));
        else
            put(QByteArray("=") + hex[c >> 4] + hex[c & 15]);
    }
    // Text without a final line break gets one here. Text that ends with LF has an empty line by
    // now, so nothing is added twice.
    if (!line.isEmpty()) {
        if (line.endsWith(' ') || line.endsWith('\t')) {
            const char last = line.back();
            line.chop(1);
            put(QByteArray("=") + hex[last >> 4] + hex[last & 15]);
        }
        out += line;
        out += "\r\n";
    }
    return out;
}

QByteArray Base64Lines(const QByteArray& bytes) {
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    // 100 bytes give 136 characters, in lines of 76 and 60. Empty input gives no line at all.
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// *out is written only on success, so a failed call leaves it as it was. error may be null, out
// may not. The boundary must not occur at the start of a line of the encoded text after two
// dashes, or the part would end there.
bool Compose(const MailMessage& message, const QDateTime& date, const QByteArray& boundary, QByteArray* out,
             QString* error) {
    const QByteArray& cs = message.Charset;
    QByteArray m;
    m += "Date: " + RfcDate(date) + "\r\n";
    m += "From: " + EncodeMailbox(message.From, cs) + "\r\n";
    QByteArray to;
    for (const MailAddress& r : message.To) {
        if (!to.isEmpty()) to += ",\r\n ";
        to += EncodeMailbox(r, cs);
    }
    m += "To: " + to + "\r\n";
    m += "Subject: " + EncodeHeaderText(message.Subject, cs) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    m += "\r\nThis is a multi-part message in MIME format.\r\n";

    // The CR LF in front of the dashes belongs to the delimiter, so the part before it keeps its
    // own last line end.
    m += "\r\n--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=\"" + cs + "\"\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    m += QuotedPrintable(Encode(message.Body, cs));

    for (const MailAttachment& a : message.Attachments) {
        QFile file(a.Path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("%1: %2").arg(a.Path, file.errorString());
            return false;
        }
        const QByteArray data = file.readAll();
        // readAll reports no failure itself; without this test a file that broke off halfway would
        // be attached cut short.
        if (file.error() != QFileDevice::NoError) {
            if (error) *error = QStringLiteral("%1: %2").arg(a.Path, file.errorString());
            return false;
        }
        // Only the last part of the path goes into the mail, not the sender's folders.
        const QString name = QFileInfo(a.Path).fileName();
        QByteArray type = a.ContentType.toLatin1().trimmed();
        // The type comes from the file-name look-up; anything odd falls back to plain bytes.
        if (type.isEmpty() || type.contains('\r') || type.contains('\n') || type.contains(';'))
            type = "application/octet-stream";
        m += "\r\n--" + boundary + "\r\n";
        m += "Content-Type: " + type + ";\r\n " + FileNameParameter("name", name, cs) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment;\r\n " + FileNameParameter("filename", name, cs) + "\r\n\r\n";
        m += Base64Lines(data);
    }
    // The two dashes after the boundary mark the end of the last part.
    m += "\r\n--" + boundary + "--\r\n";
    *out = m;
    return true;
}

} // namespace Mail
