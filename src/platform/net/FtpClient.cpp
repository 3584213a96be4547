/*
 * Makes folders and stores files on an FTP server, turning each step into one libcurl transfer run
 * by Perform. Connect, ChangeDir, MakeDir and Store build a URL with UrlFor and hand it over; a
 * transfer without a local file just logs in and enters the folders of the URL. The remote folder
 * is remembered in dir_ and spelled out again in the next URL, so no call depends on where the
 * last one left the server. The easy handle in handle_ carries the open connection from call to
 * call, while error_, errorText_ and replies_ hold the outcome for the caller.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {
// Folder names made of "\" or "/" parts, without empty and "." parts.
QStringList PartsOf(const QString& path) {
    // "\www\.\img//a" gives "www", "img" and "a". A ".." is kept, so a caller that must not climb
    // out of a folder has to look for it, as MakeDir and Store do.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList out;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".")) out << part;
    return out;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* user) {
    auto* file = static_cast<QFile*>(user);
    // A result of 0 at the end of the file tells libcurl that the upload is complete. A read error
    // aborts the transfer, which comes back as the same code as a cancelled one; Perform tells the
    // two apart by cancel_.
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Without a write function libcurl would print received data to the standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The server's reply lines reach the header callback; the last one is kept for the error text.
size_t KeepReply(char* buffer, size_t size, size_t count, void* user) {
    // libcurl passes one line at a time with its line end, which trimmed() removes. A blank line
    // is skipped but still counted as taken, because returning fewer bytes than were given would
    // end the transfer.
    const QString line = QString::fromUtf8(buffer, qsizetype(size * count)).trimmed();
    if (!line.isEmpty()) static_cast<QStringList*>(user)->append(line);
    return size * count;
}

// What the user reads when a call fails: what went wrong in Czech, then the server's own answer (its last
// reply, the refusal), without the password should a server echo it.
QString FailureText(FtpClient::Error error, const QString& host, int port, const QStringList& replies,
                    const QString& password) {
    QString text;
    // There is no default branch, so a compiler can warn when Error gains a value that has no text
    // here.
    switch (error) {
    case FtpClient::Error::Connect:
        text = QStringLiteral("Se serverem %1 (port %2) se nepodařilo spojit.").arg(host).arg(port);
        break;
    case FtpClient::Error::Login:
        text = QStringLiteral("Server odmítl přihlášení: zkontrolujte jméno a heslo.");
        break;
    case FtpClient::Error::Folder:
        text = QStringLiteral("Složku na serveru nelze otevřít.");
        break;
    case FtpClient::Error::Refused:
        text = QStringLiteral("Server soubor nebo složku nepřijal.");
        break;
    case FtpClient::Error::File:
        text = QStringLiteral("Soubor nelze přečíst.");
        break;
    case FtpClient::Error::Cancelled:
        text = QStringLiteral("Přenos byl zrušen.");
        break;
    case FtpClient::Error::None:
    case FtpClient::Error::Other:
        text = QStringLiteral("Přenos přerušila chyba spojení se serverem.");
        break;
    }
    // With Refused and a last reply of "550 Denied" the result is the Czech sentence, a new line,
    // and "Odpověď serveru: 550 Denied". Without replies the sentence stands alone.
    QString answer = replies.isEmpty() ? QString() : replies.last();
    if (!password.isEmpty()) answer.replace(password, QStringLiteral("***"));
    return answer.isEmpty() ? text : text + QStringLiteral("\nOdpověď serveru: ") + answer;
}
} // namespace

// Keeps the libcurl type out of the header. The constructor and destructor of FtpClient are
// defined below it because the unique_ptr needs the complete type there.
struct FtpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl) Curl()->curl_easy_cleanup(curl); // a handle exists: the library is loaded
    }
};

FtpClient::FtpClient() : handle_(std::make_unique<Handle>()) {}

FtpClient::~FtpClient() {
    Disconnect();
}

QString FtpClient::UrlFor(const QString& dir, const QString& file) const {
    // An IPv6 host is put in brackets, so that its colons are not read as the start of the port:
    // "::1" becomes "[::1]". For dir "/a b" and file "x/y.txt" the path is "%2Fa%20b/x/y.txt".
    QString url =
        QStringLiteral("ftp://%1:%2/")
            .arg(Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host)
            .arg(Port);
    // A path from the root is written with an encoded first "/" (a plain one is relative to the login
    // folder).
    if (dir.startsWith(QLatin1Char('/'))) url += QStringLiteral("%2F");
    // Each part is encoded by itself, so a "#", "?" or "%" in a name stays part of the name while
    // the "/" between parts keeps its meaning.
    for (const QString& part : PartsOf(dir))
        url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    // The last part gets no "/" and is what libcurl takes as the file name. With an empty file the
    // URL ends in "/" and names a folder.
    const QStringList fileParts = PartsOf(file);
    for (int i = 0; i < fileParts.size(); ++i)
        url += QString::fromLatin1(QUrl::toPercentEncoding(fileParts[i])) +
               (i + 1 < fileParts.size() ? QStringLiteral("/") : QString());
    return url;
}

bool FtpClient::Perform(const QString& url, const char* quote, QFile* upload) {
    error_ = Error::None;
    errorText_.clear();
    const CurlFunctions* api = Curl(&errorText_);
    if (!api) {
        error_ = Error::Other;
        return false;
    }
    // Created on first need and again after Disconnect(), so a call made without Connect() logs in
    // by itself.
    if (!handle_->curl) handle_->curl = api->curl_easy_init();
    CURL* c = handle_->curl;
    if (!c) {
        error_ = Error::Other;
        errorText_ = QStringLiteral("Knihovnu pro přenos (libcurl) nelze spustit.");
        return false;
    }
    // Reset clears the options only; the open control connection is kept for the next call.
    api->curl_easy_reset(c);
    const QByteArray u = url.toUtf8();
    const QByteArray user = User.toUtf8();
    const QByteArray password = Password.toUtf8();
    api->curl_easy_setopt(c, CURLOPT_URL, u.constData());
    api->curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    api->curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    api->curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    api->curl_easy_setopt(c, CURLOPT_USE_SSL, long(RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // "*" matches all hosts, so a proxy set in the environment is not used.
    api->curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    api->curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Zero or less falls back to 1500 ms, since libcurl would read 0 as its own, much longer
    // default.
    api->curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs > 0 ? ConnectTimeoutMs : 1500));
    // In seconds, for one reply of the server. The transfer as a whole has no limit, so a big file
    // may take as long as it needs.
    api->curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    api->curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    // Emptied before the transfer, so that an error text cannot quote a reply from an earlier
    // call.
    replies_.clear();
    api->curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, KeepReply);
    api->curl_easy_setopt(c, CURLOPT_HEADERDATA, &replies_);
    // Active mode: the server connects back for the data, and "-" lets libcurl name this machine's
    // own address.
    if (!Passive) api->curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_slist* quotes = nullptr;
    if (quote) quotes = api->curl_slist_append(quotes, quote);
    // These commands run after the folders of the URL have been entered, so an MKD with a bare
    // name works inside the current folder.
    if (quotes) api->curl_easy_setopt(c, CURLOPT_POSTQUOTE, quotes);

    qint64 total = 0;
    if (upload) {
        total = upload->size();
        api->curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        api->curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFromFile);
        api->curl_easy_setopt(c, CURLOPT_READDATA, upload);
        api->curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(total));
    } else {
        // No listing or file is fetched; success means that the login and the folder changes
        // worked.
        api->curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    }
    // Also while a silent server is awaited, so that Cancel() takes effect.
    api->curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api->curl_easy_setopt(
        c, CURLOPT_XFERINFOFUNCTION,
        +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) -> int {
            auto* ftp = static_cast<FtpClient*>(self);
            if (ftp->cancel_) return 1;
            // Calls that only enter or make a folder do not report progress.
            if (ftp->uploading_ && ftp->Progress) ftp->Progress(qint64(ulNow), ftp->uploadTotal_);
            return 0;
        });
    api->curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    uploading_ = upload != nullptr;
    uploadTotal_ = total;
    const CURLcode rc = api->curl_easy_perform(c);
    // libcurl does not copy the list, so it has to live until the transfer is over. The reset at
    // the start of the next call drops the pointer still held by the handle.
    if (quotes) api->curl_slist_free_all(quotes);
    if (rc == CURLE_OK) {
        // A closing report, so that a progress display reaches the end even if libcurl's last one
        // came earlier; an empty file reports 0 of 0.
        if (upload && Progress) Progress(total, total);
        return true;
    }
    long response = 0;
    api->curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
        // ReadFromFile and the progress callback both end up here; with cancel_ unset it was the
        // local file that failed.
        error_ = cancel_ ? Error::Cancelled : Error::File;
        break;
    case CURLE_LOGIN_DENIED:
        error_ = Error::Login;
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        error_ = Error::Folder;
        break;
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
        error_ = Error::Refused;
        break;
    case CURLE_READ_ERROR:
        error_ = Error::File;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        error_ = Error::Connect;
        break;
    default:
        error_ = Error::Other;
        break;
    }
    // A refusal the server said in words is its answer; a number alone stands in for one.
    if (replies_.isEmpty() && response > 0) replies_ << QString::number(response);
    SetError(error_);
    return false;
}

void FtpClient::SetError(Error error) {
    // The text is built from replies_, so a caller can name the same failure differently after
    // Perform and still quote the server's answer.
    error_ = error;
    errorText_ = FailureText(error_, Host, Port, replies_, Password);
}

bool FtpClient::Connect() {
    // Drops the old connection first, so the login is made anew with the present settings. The URL
    // without folders then leads to the login folder, matching the emptied dir_.
    Disconnect();
    dir_.clear();
    if (!Perform(UrlFor(QString()), nullptr, nullptr)) return false;
    connected_ = true;
    return true;
}

bool FtpClient::ChangeDir(const QString& folder) {
    const bool fromRoot = folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\'));
    // "\www\.\img" becomes "/www/img" and "www/" becomes "www". The result replaces dir_ and is
    // not appended to it: "b" after "a" means "b" in the login folder, and an empty name leads
    // back there.
    const QString next =
        (fromRoot ? QStringLiteral("/") : QString()) + PartsOf(folder).join(QLatin1Char('/'));
    if (!Perform(UrlFor(next), nullptr, nullptr)) {
        if (error_ == Error::Other) SetError(Error::Folder);
        return false;
    }
    dir_ = next;
    return true;
}

bool FtpClient::MakeDir(const QString& name) {
    const QStringList parts = PartsOf(name);
    // Exactly one real name is accepted: "a/b", an empty name, "." and ".." are turned away before
    // the server is asked.
    if (parts.size() != 1 || parts[0] == QLatin1String("..")) {
        error_ = Error::Refused;
        errorText_ = QStringLiteral("„%1“ není název složky.").arg(name);
        return false;
    }
    const QByteArray command = "MKD " + parts[0].toUtf8();
    if (Perform(UrlFor(dir_), command.constData(), nullptr)) return true;
    // Kept aside because the second Perform overwrites both.
    const Error why = error_;
    const QStringList replies = replies_;
    // A folder that exists already refuses MKD; it can be entered.
    const QString inside = dir_.isEmpty() ? parts[0] : dir_ + QLatin1Char('/') + parts[0];
    if (Perform(UrlFor(inside), nullptr, nullptr)) return true;
    // The refusal of MKD is the answer to tell.
    replies_ = replies;
    // The folder at fault is the one to be made, so Folder is told as Refused here.
    SetError(why == Error::Folder ? Error::Refused : why);
    return false;
}

bool FtpClient::Store(const QString& localFile, const QString& remoteName) {
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = Error::File;
        errorText_ = QStringLiteral("Soubor %1 nelze přečíst.").arg(localFile);
        return false;
    }
    // A ".." would lead out of the current folder. With dir_ "web", the name "img/1.png" is stored
    // as "web/img/1.png".
    if (PartsOf(remoteName).isEmpty() || PartsOf(remoteName).contains(QStringLiteral(".."))) {
        error_ = Error::Refused;
        errorText_ = QStringLiteral("„%1“ není název souboru.").arg(remoteName);
        return false;
    }
    if (Perform(UrlFor(dir_, remoteName), nullptr, &file)) return true;
    // Folder can come from a subfolder in remoteName that cannot be entered; to the caller the
    // file was not accepted.
    if (error_ == Error::Folder || error_ == Error::Other) SetError(Error::Refused);
    return false;
}

void FtpClient::Disconnect() {
    // Dropping the handle closes the control connection (libcurl says QUIT first).
    if (handle_ && handle_->curl) {
        Curl()->curl_easy_cleanup(handle_->curl);
        handle_->curl = nullptr;
    }
    // dir_ is left as it is; Connect() is what empties it.
    connected_ = false;
}
