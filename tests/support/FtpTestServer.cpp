/*
 * Runs a Python FTP server as a child process and waits until it prints its port. Set the user,
 * password and read-only folders before Start, which hands them over once as arguments; Client
 * needs the port that Start stored. The served root and the command log share one temporary
 * folder.
 */
#include "support/FtpTestServer.h"

#include "platform/net/FtpClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

FtpTestServer::FtpTestServer() {
    QDir(dir_.path()).mkpath(QStringLiteral("root"));
}

FtpTestServer::~FtpTestServer() {
    if (!process_) return;
    // Only a server still running 3 s after its input closes is killed; waiting here ends it
    // before its folder is removed.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

QString FtpTestServer::Root() const {
    return dir_.filePath(QStringLiteral("root"));
}

bool FtpTestServer::Start(QString* why) {
    QStringList args = {QStringLiteral(TAVRINO_SOURCE_DIR "/tests/support/ftp_test_server.py"),
                        QStringLiteral("--root"),
                        Root(),
                        QStringLiteral("--user"),
                        user,
                        QStringLiteral("--password"),
                        password};
    for (const QString& f : readOnlyFolders)
        args << QStringLiteral("--readonly") << f;
    process_ = std::make_unique<QProcess>();
    process_->start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_->waitForStarted(10000)) {
        *why = QStringLiteral("the FTP test server did not start: ") + process_->errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    while (clock.elapsed() < 15000) {
        // Silence for 200 ms is no failure while the process runs.
        if (!process_->waitForReadyRead(200) && process_->state() != QProcess::Running) break;
        out += process_->readAllStandardOutput();
        const int at = out.indexOf("READY ");
        // Output may arrive in pieces, so the port waits for its newline: "READY 40123\n" has it
        // at 11, and 11 - 0 - 6 leaves five digits.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            port_ = out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
            return port_ > 0;
        }
    }
    *why = QStringLiteral("the FTP test server did not come up: ") +
           QString::fromLocal8Bit(process_->readAllStandardError());
    return false;
}

QStringList FtpTestServer::Commands() const {
    QFile f(dir_.filePath(QStringLiteral("commands")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::unique_ptr<FtpClient> FtpTestServer::Client(bool passive, const QString& password) const {
    auto ftp = std::make_unique<FtpClient>();
    ftp->Host = QStringLiteral("127.0.0.1");
    ftp->Port = port_;
    ftp->User = user;
    // Null, not empty: an explicit "" is used as an empty password.
    ftp->Password = password.isNull() ? this->password : password;
    ftp->Passive = passive;
    return ftp;
}
