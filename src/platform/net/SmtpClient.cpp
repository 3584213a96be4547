#include "platform/net/SmtpClient.h"

#include "platform/net/MailMessage.h"

#include <curl/curl.h>
#include <mutex>

namespace {
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
    return size * count;
}

struct Upload {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

size_t Read(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype n = qMin(qsizetype(size * count), up->bytes->size() - up->offset);
    if (n <= 0) return 0;
    memcpy(buffer, up->bytes->constData() + up->offset, size_t(n));
    up->offset += n;
    return size_t(n);
}
} // namespace

SmtpClient::SmtpClient() {
    GlobalInit();
}

SmtpClient::~SmtpClient() {
    Disconnect();
}

void SmtpClient::Prepare() {
    CURL* curl = static_cast<CURL*>(curl_);
    QString host = Host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = '[' + host + ']';
    url_ = (ImplicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8() + ':' +
           QByteArray::number(Port);
    curl_easy_setopt(curl, CURLOPT_URL, url_.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // never the environment's proxy
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    caFile_ = CaFile.toUtf8();
    if (!caFile_.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.constData());
    if (ConnectTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    if (ResponseTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((ResponseTimeoutMs + 999) / 1000));
        // A transfer that stalls (a big attachment to a server that stopped reading) ends as well.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((ResponseTimeoutMs + 999) / 1000));
    }
    if (Login) {
        user_ = User.toUtf8();
        password_ = Password.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.constData());
        // The password leaves only inside TLS: implicit, or STARTTLS on a plain connection.
        if (!ImplicitTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
}

bool SmtpClient::Perform() {
    CURL* curl = static_cast<CURL*>(curl_);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    reply_ = int(code);
    if (rc == CURLE_OK) {
        error_ = Error::None;
        return true;
    }
    errorText_ = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    if (reply_ == 530)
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
    Disconnect();
    error_ = Error::None;
    reply_ = 0;
    errorText_.clear();
    if (!IsHostName(Host.trimmed()) || Port <= 0 || Port > 65535) {
        error_ = Error::UnknownHost;
        errorText_ = QStringLiteral("no valid host and port");
        return false;
    }
    curl_ = curl_easy_init();
    if (!curl_) {
        error_ = Error::Other;
        errorText_ = QStringLiteral("libcurl could not start");
        return false;
    }
    Prepare();
    // NOOP runs greeting, EHLO, TLS and the login; libcurl keeps the connection for the mails that follow.
    CURL* curl = static_cast<CURL*>(curl_);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    const bool ok = Perform();
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (!ok) {
        curl_easy_cleanup(curl);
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
    for (const QString& r : recipients)
        if (!Mail::IsPlainAddress(r)) {
            error_ = Error::BadAddress;
            errorText_ = QStringLiteral("recipient is not one plain address");
            return false;
        }
    CURL* curl = static_cast<CURL*>(curl_);
    const QByteArray mailFrom = '<' + sender.toUtf8() + '>';
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + Mail::NormalAddress(r).toUtf8() + '>').constData());
    Upload up;
    up.bytes = &message;
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    const bool ok = Perform();
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(rcpt);
    return ok;
}

void SmtpClient::Disconnect() {
    if (!curl_) return;
    curl_easy_cleanup(static_cast<CURL*>(curl_)); // says QUIT on an open connection
    curl_ = nullptr;
}
