#pragma once
// An SMTP server for the mail tests: Python's aiosmtpd (tests/support/smtp_test_server.py) started on a free
// 127.0.0.1 port by the test and stopped when this object goes (its input is closed, then it is killed).
// Plain, implicit TLS or STARTTLS, with an optional login; every received mail comes back as the parser of
// the server's side reads it. TestCertificates makes a small authority and server certificates for TLS.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class SmtpTestServer {
public:
    struct Options {
        bool implicitTls = false;
        bool starttls = false;
        QString cert, key;         // for either kind of TLS
        bool authRequired = false; // 530 before a login
        QString user, password;    // the login the server accepts (others get 535)
    };

    // Why the server cannot run here (no /usr/bin/python3 or no aiosmtpd), empty when it can.
    static QString MissingReason();

    SmtpTestServer();
    explicit SmtpTestServer(const Options& options);
    ~SmtpTestServer();
    // Starts the server and waits (at most 15 s) until it listens; false with *why.
    bool Start(QString* why);
    int Port() const { return port_; }

    // The mails received so far, in order (see the script for the keys); "payload_b64" holds each part's
    // decoded bytes in Base64.
    QList<QJsonObject> Mails() const;
    int Connections() const;
    int AuthAttempts() const;

private:
    int Counter(const char* name) const;
    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A certificate authority and server certificates signed by it, made with the openssl program.
class TestCertificates {
public:
    // False with *why when openssl is missing or fails.
    bool Make(QString* why);
    QString CaFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    // For 127.0.0.1 (the address the tests connect to).
    QString GoodCert() const { return dir_.filePath(QStringLiteral("good.pem")); }
    QString GoodKey() const { return dir_.filePath(QStringLiteral("good.key")); }
    // Signed by the same authority, but for another name.
    QString WrongNameCert() const { return dir_.filePath(QStringLiteral("wrong.pem")); }
    QString WrongNameKey() const { return dir_.filePath(QStringLiteral("wrong.key")); }

private:
    bool Run(const QStringList& args, QString* why);
    QTemporaryDir dir_;
};

// Fails under CI and skips elsewhere when the SMTP test server cannot run on this machine.
#define TAVRINO_REQUIRE_SMTP()                                                                               \
    do {                                                                                                     \
        const QString smtpMissing = SmtpTestServer::MissingReason();                                         \
        if (!smtpMissing.isEmpty()) {                                                                        \
            if (TestEnv::UnderCi()) QFAIL(qPrintable(smtpMissing));                                          \
            QSKIP(qPrintable(smtpMissing));                                                                  \
        }                                                                                                    \
    } while (0)
