#pragma once
// FTP uploads over libcurl for the backups and the HTML export: log in, enter a remote folder, make folders
// and store files, on one control connection that stays open between the calls. Explicit TLS is tried first
// (certificates verified); a server without it is spoken to in plain FTP unless RequireTls is set. The
// error texts are Czech and carry the server's own answer; passwords never appear in them.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class FtpClient {
public:
    enum class Error {
        None,
        Connect,   // host not reachable, time-out, TLS refused where it is required
        Login,     // user name or password refused
        Folder,    // the remote folder cannot be entered
        Refused,   // the server refused to make the folder or store the file
        File,      // the local file cannot be read
        Cancelled, // Cancel() stopped it
        Other,
    };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    QString Host;
    int Port = 21;
    QString User;
    QString Password;
    bool Passive = true;
    bool RequireTls = false;
    int ConnectTimeoutMs = 1500;

    // Called while a file is sent; total is the file's size.
    std::function<void(qint64 sent, qint64 total)> Progress;

    // Connects and logs in; the remote folder is the one the login gives.
    bool Connect();
    // Enters the folder: relative to the login folder, or from the root when it starts with "/". "\" counts
    // as
    // "/". On failure the current folder stays.
    bool ChangeDir(const QString& folder);
    // Makes a folder (one level) in the current folder; a folder that is there already counts as made.
    bool MakeDir(const QString& name);
    // Sends the local file into the current folder under the name (a path below it with "/" may be given);
    // a remote file of that name is replaced.
    bool Store(const QString& localFile, const QString& remoteName);
    void Disconnect();
    // Stops a running call as soon as libcurl lets it; callable from any thread. The flag stays set until
    // ResetCancel(), so a call that starts after Cancel() stops at once too.
    void Cancel() { cancel_ = true; }
    void ResetCancel() { cancel_ = false; }

    // The current remote folder, relative to the login folder ("" right after login), with "/" separators.
    QString CurrentDir() const { return dir_; }

    Error LastError() const { return error_; }
    QString ErrorText() const { return errorText_; }

private:
    struct Handle;
    QString UrlFor(const QString& dir, const QString& file = QString()) const;
    bool Perform(const QString& url, const char* quote, class QFile* upload);
    // Sets the error and its text (in Czech, with the server's last answer).
    void SetError(Error error);
    std::unique_ptr<Handle> handle_;
    QString dir_;
    bool connected_ = false;
    std::atomic<bool> cancel_{false};
    qint64 uploadTotal_ = 0;
    bool uploading_ = false;
    Error error_ = Error::None;
    QString errorText_;
    QStringList replies_; // the server's reply lines of the last call
};
