#pragma once
// HTTP and HTTPS requests over libcurl for the online service, the update checks and downloads and pictures
// from an address. One client runs one request at a time on the thread that calls it (a worker thread is
// fine); Cancel() may be called from any thread. Certificates are always verified, only http and https are
// spoken (also after a redirect), and the system's proxy variables are ignored: the proxy is what the
// settings say (TMyAppConfig::SetupHttpClient).
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

class HttpClient {
public:
    enum class Error {
        None,
        Cancelled, // Cancel() or the progress callback stopped it
        Timeout,   // connect or whole-request time-out
        Connect,   // host not found, refused, proxy or TLS failure
        Http,      // the server answered with a status outside 200-299 (StatusCode() tells which)
        File,      // the target file could not be written
        TooLarge,  // the body to be kept in memory is longer than MaxBodyBytes
        Redirect,  // a redirect would leave the host (RedirectsWithinHost) or there were too many
        Other,
    };

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // ---- settings of the following requests ----
    int ConnectTimeoutMs = 0; // 0: libcurl's own
    int TimeoutMs = 0;        // the whole request; 0: no limit
    bool UseProxy = false;
    QString ProxyHost;
    int ProxyPort = 3128;
    bool ProxyBasicAuth = false; // send ProxyUser and ProxyPassword with basic authentication
    QString ProxyUser;
    QString ProxyPassword;
    QString UserAgent;
    int MaxRedirects = 5;
    // Redirects are followed only while they stay on the host and port of the address asked for (or go
    // from http to https on the same host's usual ports); a redirect elsewhere fails with Error::Redirect
    // and is not requested. For addresses that carry the user's account, which another host must not see.
    bool RedirectsWithinHost = false;
    // The largest body Get and GetText keep in memory (after any content decoding); a longer answer fails
    // with Error::TooLarge. Downloads into a file are not limited.
    qint64 MaxBodyBytes = 16 * 1024 * 1024;

    // Called on the requesting thread while data arrives (total is 0 while unknown); returning false cancels.
    std::function<bool(qint64 received, qint64 total)> Progress;
    // The same while a form is sent (PostForm).
    std::function<bool(qint64 sent, qint64 total)> UploadProgress;

    // ---- requests; true on a 2xx answer ----
    bool Get(const QString& url, QByteArray* body);
    // The body decoded by the charset of the answer (UTF-8, or windows-1250 where the bytes are not UTF-8).
    bool GetText(const QString& url, QString* text);
    // Writes the body into the file through a temporary file; on any failure the file is left as it was.
    bool GetToFile(const QString& url, const QString& fileName);

    // One field of a multipart form: a plain value, or a file's contents when fileName is set.
    struct FormPart {
        QByteArray name;
        QByteArray data;
        QString fileName;       // the name the server sees; the data is sent from memory
        QByteArray contentType; // empty: libcurl's choice
    };
    // A multipart/form-data POST of the parts; the answer's body into memory (limited like Get).
    bool PostForm(const QString& url, const QList<FormPart>& parts, QByteArray* body);

    // Stops the running request as soon as libcurl lets it; callable from any thread. The flag stays set
    // until ResetCancel(), so a request that starts after Cancel() stops at once too.
    void Cancel() { cancel_ = true; }
    void ResetCancel() { cancel_ = false; }
    bool CancelRequested() const { return cancel_; }

    // ---- result of the last request ----
    Error LastError() const { return error_; }
    int StatusCode() const { return status_; }
    QString ContentType() const { return contentType_; }
    // A short technical description of the failure (never holds a password).
    QString ErrorText() const { return errorText_; }

    // Whether a redirect from one address to the other stays on its host, as RedirectsWithinHost asks.
    static bool SameHost(const QString& from, const QString& to);

private:
    struct Sink;
    bool Perform(const QString& url, Sink& sink, const QList<FormPart>* form = nullptr);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* user);
    static int ProgressCallback(void* user, qint64 dlTotal, qint64 dlNow, qint64 ulTotal, qint64 ulNow);

    std::atomic<bool> cancel_{false};
    Error error_ = Error::None;
    int status_ = 0;
    QString contentType_;
    QString errorText_;
};
