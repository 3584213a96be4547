/*
 * Fetches web addresses and posts forms through libcurl, into memory or into a file. Get, PostForm
 * and GetToFile each set up a Sink for the body and call Perform, and GetText decodes what Get
 * brought. Perform uses a new easy handle per request, blocks until the transfer ends and sorts
 * the outcome into error_, status_, contentType_ and errorText_. Meanwhile WriteCallback and
 * ProgressCallback run with the Sink as their data and stop the transfer when cancel_ is set, a
 * limit is passed or a write fails.
 */
#include "platform/net/HttpClient.h"

#include "platform/TextEncoding.h"
#include "platform/net/CurlLibrary.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

namespace {
QString CharsetOf(const QString& contentType) {
    // 'text/html; charset="UTF-8"' gives "utf-8". The result is in lower case so that GetText can
    // compare it directly, and empty when the header names no charset.
    for (const QString& part : contentType.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString c = p.mid(8).trimmed();
            // The size check keeps a single quote mark from being taken as both the opening and
            // the closing one.
            if (c.size() >= 2 && c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"')))
                c = c.mid(1, c.size() - 2);
            return c.toLower();
        }
    }
    return QString();
}
} // namespace

// Where the body goes: memory or a file being written.
struct HttpClient::Sink {
    HttpClient* client = nullptr;
    // While the redirects are followed here, the body of a redirect answer is not the answer.
    const CurlFunctions* api = nullptr;
    // Set just while Perform follows the redirects itself; null means that the status is not
    // looked at during writing.
    CURL* curl = nullptr;
    QByteArray* bytes = nullptr;
    QSaveFile* file = nullptr;
    bool writeFailed = false;
    bool tooLarge = false;
    // Bytes handed to the file, compared with its size by GetToFile.
    qint64 written = 0;
};

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

size_t HttpClient::WriteCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->client->cancel_) return 0; // ends the transfer with a write error, read as cancelled
    if (sink->curl) {
        long status = 0;
        sink->api->curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
        // Reported as taken but thrown away, so the transfer goes on and the sink is still empty
        // when the final answer arrives.
        if (status >= 300 && status <= 399) return n;
    }
    if (sink->bytes) {
        // A small compressed answer may inflate to gigabytes; stop before it fills the memory.
        if (sink->client->MaxBodyBytes >= 0 &&
            qint64(sink->bytes->size()) + qint64(n) > sink->client->MaxBodyBytes) {
            sink->tooLarge = true;
            return 0;
        }
        sink->bytes->append(data, qsizetype(n));
    } else if (sink->file) {
        if (sink->file->write(data, qint64(n)) != qint64(n)) {
            sink->writeFailed = true;
            return 0;
        }
        sink->written += qint64(n);
    }
    return n;
}

int HttpClient::ProgressCallback(void* user, qint64 dlTotal, qint64 dlNow, qint64 ulTotal, qint64 ulNow) {
    auto* client = static_cast<Sink*>(user)->client;
    if (client->cancel_) return 1;
    // Asked only once there is something to send, so a plain GET does not call it. A false from
    // the callback is stored in cancel_, which makes Perform report Cancelled and also stops later
    // requests until ResetCancel().
    if (client->UploadProgress && (ulTotal > 0 || ulNow > 0) && !client->UploadProgress(ulNow, ulTotal)) {
        client->cancel_ = true;
        return 1;
    }
    if (client->Progress && !client->Progress(dlNow, dlTotal)) {
        client->cancel_ = true;
        return 1;
    }
    return 0;
}

bool HttpClient::Perform(const QString& url, Sink& sink, const QList<FormPart>* form) {
    // The results of the previous request are cleared first, so an early return cannot leave an
    // old status or content type behind.
    error_ = Error::None;
    status_ = 0;
    contentType_.clear();
    errorText_.clear();
    sink.client = this;
    if (cancel_) {
        error_ = Error::Cancelled;
        errorText_ = QStringLiteral("cancelled");
        return false;
    }

    const CurlFunctions* api = Curl(&errorText_);
    if (!api) {
        error_ = Error::Other;
        return false;
    }
    CURL* curl = api->curl_easy_init();
    if (!curl) {
        error_ = Error::Other;
        errorText_ = QStringLiteral("libcurl could not start");
        return false;
    }
    // libcurl writes its message here during the transfer, so the buffer has to live as long as
    // the handle. It starts out empty, which is how a missing message is recognised below.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = UserAgent.toUtf8();
    const QByteArray proxyHost = ProxyHost.toUtf8();
    const QByteArray proxyUser = ProxyUser.toUtf8();
    const QByteArray proxyPassword = ProxyPassword.toUtf8();

    api->curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    api->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM for name look-ups
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects that must stay on the host are followed here, one by one, so that none of them is
    // requested before it was looked at.
    const bool ownRedirects = RedirectsWithinHost && MaxRedirects > 0;
    if (ownRedirects) {
        sink.api = api;
        sink.curl = curl;
    }
    api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, MaxRedirects > 0 && !ownRedirects ? 1L : 0L);
    api->curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(MaxRedirects));
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api->curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (ConnectTimeoutMs > 0) api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    if (TimeoutMs > 0) api->curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(TimeoutMs));
    if (!agent.isEmpty()) api->curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());

    // A proxy switched on without a host name counts as no proxy.
    if (UseProxy && !proxyHost.isEmpty()) {
        api->curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
        api->curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(ProxyPort));
        api->curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        api->curl_easy_setopt(curl, CURLOPT_NOPROXY, ""); // the configured proxy applies to every host
        if (ProxyBasicAuth) {
            api->curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            api->curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            api->curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        api->curl_easy_setopt(curl, CURLOPT_PROXY, ""); // not the environment's proxy either
    }

    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    // A request without a form stays a GET, and mime and headers stay null.
    if (form) {
        mime = api->curl_mime_init(curl);
        for (const FormPart& part : *form) {
            curl_mimepart* field = api->curl_mime_addpart(mime);
            api->curl_mime_name(field, part.name.constData());
            api->curl_mime_data(field, part.data.constData(), size_t(part.data.size()));
            // libcurl keeps copies of the name, the data and the file name.
            if (!part.fileName.isNull()) api->curl_mime_filename(field, part.fileName.toUtf8().constData());
            if (!part.contentType.isEmpty()) api->curl_mime_type(field, part.contentType.constData());
        }
        api->curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        // The whole form at once: no round trip for "100 Continue" that some servers never answer.
        headers = api->curl_slist_append(headers, "Expect:");
        api->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }

    api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpClient::WriteCallback);
    api->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    api->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpClient::ProgressCallback);
    api->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

    // The callbacks run inside this call, on the same thread.
    CURLcode rc = api->curl_easy_perform(curl);
    long status = 0;
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    QString refused;
    // Each round looks at one redirect answer before asking for its target. With MaxRedirects 5
    // the rounds 0 to 4 follow, and a sixth redirect is refused. A 3xx answer without a target
    // leaves the loop and ends as Error::Http.
    for (int hops = 0; ownRedirects && rc == CURLE_OK && status >= 300 && status <= 399; ++hops) {
        char* next = nullptr;
        if (api->curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) break;
        // The text belongs to the handle and may change with the next transfer, so it is copied.
        const QByteArray nextUrl(next);
        if (hops >= MaxRedirects) {
            refused = QStringLiteral("too many redirects");
            break;
        }
        // Compared with the address first asked for, not with the previous hop, so a chain of
        // redirects cannot drift away step by step.
        if (!SameHost(url, QString::fromUtf8(nextUrl))) {
            refused = QStringLiteral("redirect to another host refused");
            break;
        }
        // A form is not sent again where a browser would ask for the new address with GET.
        if (form && (status == 301 || status == 302 || status == 303))
            api->curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        api->curl_easy_setopt(curl, CURLOPT_URL, nextUrl.constData());
        rc = api->curl_easy_perform(curl);
        status = 0;
        api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    // Stored before the outcome is judged, so that StatusCode() and ContentType() also describe a
    // failed answer.
    status_ = int(status);
    char* type = nullptr;
    if (api->curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        contentType_ = QString::fromLatin1(type);
    // The handle goes first because it still refers to the form and the header list. Both of the
    // following calls accept null.
    api->curl_easy_cleanup(curl);
    api->curl_mime_free(mime);
    api->curl_slist_free_all(headers);

    // Checked first: the transfer itself succeeded with a 3xx status, so the checks below would
    // call it an Http error.
    if (!refused.isEmpty()) {
        error_ = Error::Redirect;
        errorText_ = refused;
        return false;
    }
    if (rc != CURLE_OK) {
        errorText_ = QString::fromUtf8(errorBuffer[0] ? errorBuffer : api->curl_easy_strerror(rc));
        // A cancel comes first because WriteCallback ends a cancelled transfer with a plain write
        // error and sets no flag. It counts only with these two codes, so a time-out that happens
        // while cancel_ is set stays a time-out.
        if (cancel_ && (rc == CURLE_ABORTED_BY_CALLBACK || rc == CURLE_WRITE_ERROR))
            error_ = Error::Cancelled;
        else if (sink.writeFailed)
            error_ = Error::File;
        else if (sink.tooLarge) {
            error_ = Error::TooLarge;
            // Replaces libcurl's message, which would speak only of a failed write.
            errorText_ = QStringLiteral("answer longer than %1 bytes").arg(MaxBodyBytes);
        } else if (rc == CURLE_OPERATION_TIMEDOUT)
            error_ = Error::Timeout;
        else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST ||
                 rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_SSL_CONNECT_ERROR ||
                 rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR)
            error_ = Error::Connect;
        else
            error_ = Error::Other;
        return false;
    }
    if (status_ < 200 || status_ > 299) {
        error_ = Error::Http;
        errorText_ = QStringLiteral("HTTP %1").arg(status_);
        return false;
    }
    return true;
}

// From http on port 80 to https on port 443 of the same host is true, and the way back is false.
// So is http on 8080 to https on 8443, since a change of scheme is accepted just between the usual
// ports.
bool HttpClient::SameHost(const QString& from, const QString& to) {
    const QUrl a(from), b(to);
    if (!a.isValid() || !b.isValid() || a.host().isEmpty()) return false;
    if (a.host().compare(b.host(), Qt::CaseInsensitive) != 0) return false;
    auto defaultPort = [](const QUrl& u) {
        const QString scheme = u.scheme().toLower();
        // Port 443 written out equals an https address without a port. Another scheme gives -1, so
        // an address of that kind without a port does not pass.
        return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    };
    const QString schemeA = a.scheme().toLower(), schemeB = b.scheme().toLower();
    const int portA = a.port(defaultPort(a)), portB = b.port(defaultPort(b));
    // With the same scheme the ports must match, as another port may be another service on that
    // host.
    if (schemeA == schemeB) return portA == portB && portA > 0;
    // The usual move of a site to https.
    return schemeA == QLatin1String("http") && schemeB == QLatin1String("https") && portA == 80 &&
           portB == 443;
}

bool HttpClient::Get(const QString& url, QByteArray* body) {
    QByteArray bytes;
    Sink sink;
    sink.bytes = &bytes;
    const bool ok = Perform(url, sink);
    // On failure the caller's body is emptied, so neither old data nor the text of an error page
    // is taken for the answer.
    if (body) *body = ok ? bytes : QByteArray();
    return ok;
}

bool HttpClient::PostForm(const QString& url, const QList<FormPart>& parts, QByteArray* body) {
    QByteArray bytes;
    Sink sink;
    sink.bytes = &bytes;
    // The parts are used only during this call, so the caller's list need not live longer.
    const bool ok = Perform(url, sink, &parts);
    if (body) *body = ok ? bytes : QByteArray();
    return ok;
}

bool HttpClient::GetText(const QString& url, QString* text) {
    QByteArray bytes;
    const bool ok = Get(url, &bytes);
    if (!text) return ok;
    // contentType_ was set by the Get just above. After a failure bytes is empty, and so is the
    // text.
    const QString charset = CharsetOf(contentType_);
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) {
        *text = QString::fromUtf8(bytes);
    } else if (charset == QLatin1String("windows-1250") || charset == QLatin1String("cp1250")) {
        *text = FromWindows1250(bytes);
    } else if (!charset.isEmpty()) {
        // A charset that Qt has no decoder for is treated like a missing one, and the bytes
        // decide.
        QStringDecoder decoder(charset.toLatin1().constData());
        *text = decoder.isValid() ? QString(decoder.decode(bytes)) : DecodeUtf8OrWindows1250(bytes);
    } else {
        *text = DecodeUtf8OrWindows1250(bytes);
    }
    return ok;
}

bool HttpClient::GetToFile(const QString& url, const QString& fileName) {
    QSaveFile file(fileName);
    // Fails before anything is requested. Perform has not run, so status_ is cleared here to keep
    // an older one from showing.
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = Error::File;
        status_ = 0;
        errorText_ = file.errorString();
        return false;
    }
    Sink sink;
    // With bytes left null, MaxBodyBytes does not apply.
    sink.file = &file;
    if (!Perform(url, sink)) {
        // Also reached when an error page was written in full: the temporary file is dropped and
        // the target stays untouched.
        file.cancelWriting();
        return false;
    }
    // A full disk may take part of a write unnoticed; the size on disk must be what arrived.
    if (!file.flush() || file.size() != sink.written) {
        file.cancelWriting();
        error_ = Error::File;
        errorText_ = QStringLiteral("the file was not written whole");
        return false;
    }
    // Only here does the new file take the place of the old one. An empty 2xx answer passes the
    // check above with 0 equal to 0 and gives an empty file.
    if (!file.commit()) {
        error_ = Error::File;
        errorText_ = file.errorString();
        return false;
    }
    return true;
}
