#pragma once
// Only one copy of the program runs for a user. The first start claims a lock and listens on a local socket;
// a later start finds the lock, tells the running copy to come forward, hands it its command line and ends.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class TAppInstance : public QObject {
    Q_OBJECT
public:
    // The notification a rejected start sends: show yourself.
    static constexpr int ShowNotification = 100;

    // key: names the lock and the socket; the default is one per user (tests use their own).
    explicit TAppInstance(const QString& key = DefaultKey(), QObject* parent = nullptr);
    ~TAppInstance() override;

    // True when this process is the first and now listens for later starts; false when another copy runs.
    bool Claim();
    // In a rejected start: sends the code and the command line to the running copy. True when delivered.
    bool Notify(int code, const QStringList& commandLine, int timeoutMs = 3000);

    // One key per user, or TAVRINO_INSTANCE_KEY when set.
    static QString DefaultKey();

signals:
    // In the running copy, for every later start, in this order.
    void UserNotify(int code);
    void CmdLineReceived(const QStringList& commandLine);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    QString SocketPath() const;

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// The rule for files dropped on the main window: a catalogue database is a file whose name ends in ".kvl7",
// in any letter case. Names that merely contain it (backups such as "film.kvl7.bak") are not catalogues.
bool IsCatalogueFileName(const QString& path);

// Whether the desktop has a notification area; tests decide it themselves.
bool TrayAvailable();
void SetTrayAvailableForTests(std::optional<bool> available);
