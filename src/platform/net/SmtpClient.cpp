/*
 * Runs an SMTP session on one libcurl handle, held in curl_; null means not connected. Connect
 * checks the host and port, makes the handle, lets Prepare set the lasting options and logs in
 * with a NOOP through Perform. Send then sets only what belongs to one mail and calls Perform on
 * the same handle. Connect and Send first clear the error fields, which Perform fills from
 * libcurl's result. Settings changed after Connect have no effect until the next Connect.
 */
#include "platform/net/SmtpClient.h"

#include "platform/net/CurlLibrary.h"
#include "platform/net/MailMessage.h"

namespace {
// Keeps out characters such as "/", "@" and "?", which would change the meaning of the URL that
// Prepare builds. The colon is for IPv6 addresses, which are given without brackets.
bool IsHostName(const QString& host) {
    if (host.isEmpty()) return false;
    for (QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char(':') || c == QLatin1Char('_')))
            return false;
    return true;
}

// The answer to NOOP is not wanted.
size_t Discard(char*, size_t size, size_t count, void*) {
    // libcurl takes any other count for a write error and would end the transfer.
    return size * count;
}

// Where Read stands in the message. The bytes are not owned: they belong to the caller of Send and
// must live until Perform returns.
struct Upload {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

// Hands out the next piece, at most what the buffer holds, and 0 at the end. A message of 100000
// bytes read through a buffer of 65536 goes as 65536 and 34464.
size_t Read(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype n = qMin(qsizetype(size * count), up->bytes->size() - up->offset);
    if (n <= 0) return 0;
    memcpy(buffer, up->bytes->constData() + up->offset, size_t(n));
    up->offset += n;
    return size_t(n);
}
} // namespace

SmtpClient::SmtpClient() = default;

SmtpClient::~SmtpClient() {
    Disconnect();
}

void SmtpClient::Prepare() {
    const CurlFunctions* api = Curl(); // loaded: Connect made the handle
    CURL* curl = static_cast<CURL*>(curl_);
    QString host = Host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = '[' + host + ']';
    url_ = (ImplicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8() + ':' +
           QByteArray::number(Port);
    api->curl_easy_setopt(curl, CURLOPT_URL, url_.constData());
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->curl_easy_setopt(curl, CURLOPT_PROXY, ""); // never the environment's proxy
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carries the host's name; a valid chain alone is not
    // enough.
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    caFile_ = CaFile.toUtf8();
    if (!caFile_.isEmpty()) api->curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.constData());
    if (ConnectTimeoutMs > 0) api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    if (ResponseTimeoutMs > 0) {
        // These options take whole seconds, so milliseconds are rounded up: 1500 gives 2. Rounding
        // down would turn a setting under one second into 0, which does not mean a short limit to
        // libcurl.
        api->curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((ResponseTimeoutMs + 999) / 1000));
        // A transfer that stalls (a big attachment to a server that stopped reading) ends as well.
        api->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((ResponseTimeoutMs + 999) / 1000));
    }
    if (Login) {
        user_ = User.toUtf8();
        password_ = Password.toUtf8();
        api->curl_easy_setopt(curl, CURLOPT_USERNAME, user_.constData());
        api->curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.constData());
        // The password leaves only inside TLS: implicit, or STARTTLS on a plain connection.
        if (!ImplicitTls) api->curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    // libcurl calls the progress function only when this is off, and Cancel works through that
    // function.
    api->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. The plus sign turns
    // the lambda into a plain function pointer, which a variadic call such as curl_easy_setopt
    // needs.
    api->curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            return static_cast<SmtpClient*>(self)->cancel_ ? 1 : 0;
        });
    api->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

bool SmtpClient::Perform() {
    const CurlFunctions* api = Curl();
    CURL* curl = static_cast<CURL*>(curl_);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    api->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode rc = api->curl_easy_perform(curl);
    // The buffer lives on this stack frame while the handle lives on, so libcurl must forget it
    // before the return.
    api->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    long code = 0;
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // Stays 0 when the server sent no reply at all.
    reply_ = int(code);
    if (rc == CURLE_OK) {
        error_ = Error::None;
        return true;
    }
    errorText_ = QString::fromUtf8(errorBuffer[0] ? errorBuffer : api->curl_easy_strerror(rc));
    // The order decides the result. 530 and 535 must come before the general test for 400 and
    // above, and that test comes before the broken-connection codes: CURLE_RECV_ERROR after a 550
    // reply is Rejected, but with no error reply it is Connect.
    if (rc == CURLE_ABORTED_BY_CALLBACK && cancel_)
        error_ = Error::Cancelled;
    else if (reply_ == 530)
        error_ = Error::AuthRequired;
    else if (reply_ == 535 || rc == CURLE_LOGIN_DENIED)
        error_ = Error::LoginDenied;
    else if (rc == CURLE_USE_SSL_FAILED)
        error_ = Error::PlainLogin;
    else if (rc == CURLE_COULDNT_RESOLVE_HOST)
        error_ = Error::UnknownHost;
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        error_ = Error::Timeout;
    else if (rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION ||
             rc == CURLE_SSL_CACERT_BADFILE || rc == CURLE_SSL_CERTPROBLEM || rc == CURLE_SSL_ISSUER_ERROR)
        error_ = Error::Tls;
    else if (reply_ >= 400)
        error_ = Error::Rejected;
    else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR ||
             rc == CURLE_GOT_NOTHING || rc == CURLE_WEIRD_SERVER_REPLY)
        error_ = Error::Connect;
    else
        error_ = Error::Other;
    return false;
}

bool SmtpClient::Connect() {
    // Frees the handle of an earlier Connect, so the new one starts with no options left over.
    Disconnect();
    error_ = Error::None;
    reply_ = 0;
    errorText_.clear();
    if (!IsHostName(Host.trimmed()) || Port <= 0 || Port > 65535) {
        error_ = Error::UnknownHost;
        errorText_ = QStringLiteral("no valid host and port");
        return false;
    }
    const CurlFunctions* api = Curl(&errorText_);
    if (!api) {
        error_ = Error::Other;
        return false;
    }
    curl_ = api->curl_easy_init();
    if (!curl_) {
        error_ = Error::Other;
        errorText_ = QStringLiteral("libcurl could not start");
        return false;
    }
    Prepare();
    // NOOP runs greeting, EHLO, TLS and the login; libcurl keeps the connection for the mails that follow.
    CURL* curl = static_cast<CURL*>(curl_);
    api->curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    api->curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    const bool ok = Perform();
    // Takes NOOP off the handle, or it would still be set when Send uses it.
    api->curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    // After a failure no handle is kept, so IsConnected is false and Send answers NotConnected.
    if (!ok) {
        api->curl_easy_cleanup(curl);
        curl_ = nullptr;
    }
    return ok;
}

bool SmtpClient::Send(const QString& from, const QStringList& recipients, const QByteArray& message) {
    error_ = Error::None;
    reply_ = 0;
    errorText_.clear();
    if (!curl_) {
        error_ = Error::NotConnected;
        errorText_ = QStringLiteral("not connected");
        return false;
    }
    // The sender may be empty (a null reverse path); every address goes into a command, so none may hold
    // anything that would end or add one.
    const QString sender = from.trimmed();
    if ((!sender.isEmpty() && !Mail::IsPlainAddress(sender)) || recipients.isEmpty()) {
        error_ = Error::BadAddress;
        errorText_ = QStringLiteral("no valid sender or recipient");
        return false;
    }
    // All recipients are checked before anything is sent, so one bad address stops the mail for
    // everyone.
    for (const QString& r : recipients)
        if (!Mail::IsPlainAddress(r)) {
            error_ = Error::BadAddress;
            errorText_ = QStringLiteral("recipient is not one plain address");
            return false;
        }
    const CurlFunctions* api = Curl();
    CURL* curl = static_cast<CURL*>(curl_);
    // An empty sender gives "<>".
    const QByteArray mailFrom = '<' + sender.toUtf8() + '>';
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go at the end of the statement.
    for (const QString& r : recipients)
        rcpt = api->curl_slist_append(rcpt, ('<' + Mail::NormalAddress(r).toUtf8() + '>').constData());
    Upload up;
    up.bytes = &message;
    api->curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    api->curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    api->curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    api->curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Read);
    api->curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    api->curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    const bool ok = Perform();
    // The handle outlives this call, but rcpt and up do not: their pointers are taken out before
    // the list is freed. A failed mail keeps the handle, so the next Send may try again.
    api->curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    api->curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    api->curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    api->curl_slist_free_all(rcpt);
    return ok;
}

void SmtpClient::Disconnect() {
    if (!curl_) return;
    // Curl() needs no null test here, since a handle exists only after the library was loaded.
    Curl()->curl_easy_cleanup(static_cast<CURL*>(curl_)); // says QUIT on an open connection
    curl_ = nullptr;
}
