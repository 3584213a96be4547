#pragma once
// An FTP server for the upload tests (tests/support/ftp_test_server.py), started on a free 127.0.0.1 port and
// stopped when this object goes. It serves Root() to one user; folders named as read-only refuse MKD and
// STOR. Commands() gives the commands it received, in order (passwords left out).
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class FtpClient;

class FtpTestServer {
public:
    QString user = QStringLiteral("tester");
    QString password = QStringLiteral("tajne");
    QStringList readOnlyFolders;

    FtpTestServer();
    ~FtpTestServer();
    // False with *why when python3 is missing or the server does not come up in 15 s.
    bool Start(QString* why);
    int Port() const { return port_; }
    QString Root() const; // the served folder, without a final "/"
    QStringList Commands() const;
    // A client for this server, not connected yet; the server's own password unless another is given.
    std::unique_ptr<FtpClient> Client(bool passive, const QString& password = QString()) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};
