#include "app/Instance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSystemTrayIcon>
#include <QThread>
#include <unistd.h>

namespace {
constexpr quint32 kMagic = 0x54415652; // "TAVR"
// A start sends a code and its command line; anything larger is not one of ours.
constexpr qint64 kMaxMessage = 64 * 1024;

// The user's runtime folder where the session has one; the socket is open to this user only either way.
QString RuntimeFolder() {
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::tempPath();
}
} // namespace

TAppInstance::TAppInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

TAppInstance::~TAppInstance() {
    if (server_) server_->close();
}

QString TAppInstance::DefaultKey() {
    const QString fromEnv = qEnvironmentVariable("TAVRINO_INSTANCE_KEY");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QStringLiteral("tavrino2011-%1").arg(::getuid());
}

QString TAppInstance::SocketPath() const {
    return RuntimeFolder() + QLatin1Char('/') + key_ + QStringLiteral(".sock");
}

bool TAppInstance::Claim() {
    if (server_) return true;
    // The lock decides who is first; the socket alone cannot, because a crashed copy leaves its socket file
    // behind. A lock whose process is gone is taken over.
    lock_ = std::make_unique<QLockFile>(RuntimeFolder() + QLatin1Char('/') + key_ + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            return false;
        }
        // The lock cannot be made at all (no writable folder): run rather than refuse to start.
        lock_.reset();
        return true;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption); // only this user's processes may talk to us
    QLocalServer::removeServer(SocketPath());
    if (!server_->listen(SocketPath())) {
        // Without the socket later starts cannot reach us; this copy still runs.
        qWarning("Single instance: cannot listen on %s", qPrintable(SocketPath()));
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &TAppInstance::OnNewConnection);
    return true;
}

bool TAppInstance::Notify(int code, const QStringList& commandLine, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    // The running copy may have claimed the lock a moment ago and not be listening yet.
    for (;;) {
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(std::max<qint64>(1, timeoutMs - timer.elapsed()))) break;
        if (timer.elapsed() >= timeoutMs) return false;
        QThread::msleep(50);
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << qint32(code) << commandLine;
    }
    socket.write(message);
    const bool written = socket.waitForBytesWritten(std::max<qint64>(1, timeoutMs - timer.elapsed()));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return written;
}

void TAppInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void TAppInstance::OnReadyRead(QLocalSocket* socket) {
    if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 magic = 0;
    qint32 code = 0;
    QStringList commandLine;
    in >> magic >> code >> commandLine;
    if (!in.commitTransaction()) return; // the rest is still on its way
    socket->disconnectFromServer();
    if (magic != kMagic) return;
    emit UserNotify(code);
    emit CmdLineReceived(commandLine);
}

bool IsCatalogueFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".kvl7"), Qt::CaseInsensitive);
}

namespace {
std::optional<bool> trayForTests;
}

bool TrayAvailable() {
    return trayForTests ? *trayForTests : QSystemTrayIcon::isSystemTrayAvailable();
}

void SetTrayAvailableForTests(std::optional<bool> available) {
    trayForTests = available;
}
