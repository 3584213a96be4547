/*
 * Runs a Python SMTP server as a child process and makes test certificates with openssl.
 * MissingReason tells whether the server can run on this machine; Start then launches it and
 * learns its port. Mails and counters come back as files in the temporary folder given to the
 * server. TestCertificates keeps its keys and certificates in a folder of its own.
 */
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
const char* const Python = "/usr/bin/python3"; // Debian's, which sees the python3-* packages

QString ScriptPath() {
    return QStringLiteral(TAVRINO_SOURCE_DIR "/tests/support/smtp_test_server.py");
}
} // namespace

QString SmtpTestServer::MissingReason() {
    // Worked out once per process and kept, so a package installed meanwhile goes unnoticed. A
    // null string means that nothing is missing.
    static const QString reason = [] {
        if (!QFileInfo(QString::fromLatin1(Python)).isExecutable())
            return QStringLiteral("/usr/bin/python3 is not installed");
        QProcess p;
        // The import is tried with the same interpreter that Start uses, so exit code 0 shows that
        // this Python finds the package.
        p.start(QString::fromLatin1(Python), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            // Matters for an import still running after 20 s; a process that has ended is not
            // affected.
            p.kill();
            p.waitForFinished(2000);
            return QStringLiteral("Python's aiosmtpd is not installed (package python3-aiosmtpd)");
        }
        return QString();
    }();
    return reason;
}

SmtpTestServer::SmtpTestServer() = default;

SmtpTestServer::SmtpTestServer(const Options& options) : options_(options) {}

SmtpTestServer::~SmtpTestServer() {
    if (!process_) return;
    // The server gets 3 s to end after its input closes, then it is killed, so that it does not
    // outlive the test.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

bool SmtpTestServer::Start(QString* why) {
    // The two TLS modes are separate flags, and the certificate and key are left out when empty.
    // Options reach the server only here, at its start.
    QStringList args = {ScriptPath(), QStringLiteral("--outdir"), dir_.path()};
    if (options_.implicitTls) args << QStringLiteral("--implicit-tls");
    if (options_.starttls) args << QStringLiteral("--starttls");
    if (!options_.cert.isEmpty()) args << QStringLiteral("--cert") << options_.cert;
    if (!options_.key.isEmpty()) args << QStringLiteral("--key") << options_.key;
    if (options_.authRequired) args << QStringLiteral("--auth-required");
    args << QStringLiteral("--user") << options_.user << QStringLiteral("--password") << options_.password;
    process_ = std::make_unique<QProcess>();
    // Keeps warnings out of the output searched for the READY line, and lets the failure message
    // quote the error channel alone.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(QString::fromLatin1(Python), args);
    if (!process_->waitForStarted(10000)) {
        *why = QStringLiteral("the SMTP test server did not start: ") + process_->errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    while (clock.elapsed() < 15000) {
        // Gives up before the 15 s only when the process has ended and no more output comes.
        if (!process_->waitForReadyRead(200) && process_->state() != QProcess::Running) break;
        out += process_->readAllStandardOutput();
        const int at = out.indexOf("READY ");
        // Without the newline a port cut short by a partial read could be taken for the whole one.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            port_ = out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
            return port_ > 0;
        }
    }
    *why = QStringLiteral("the SMTP test server did not come up: ") +
           QString::fromLocal8Bit(process_->readAllStandardError());
    return false;
}

QList<QJsonObject> SmtpTestServer::Mails() const {
    QList<QJsonObject> mails;
    // Files count from mail1.json, and the first number that cannot be opened ends the list, so a
    // mail after a gap would not be seen.
    for (int n = 1;; ++n) {
        QFile f(dir_.filePath(QStringLiteral("mail%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly)) break;
        mails << QJsonDocument::fromJson(f.readAll()).object();
    }
    return mails;
}

// A counter whose file does not exist yet reads as 0.
int SmtpTestServer::Counter(const char* name) const {
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toInt();
}

int SmtpTestServer::Connections() const {
    return Counter("connections");
}

int SmtpTestServer::AuthAttempts() const {
    return Counter("auth");
}

bool TestCertificates::Run(const QStringList& args, QString* why) {
    QProcess p;
    // Lets Make name its files without a path, as openssl reads and writes them in this folder.
    p.setWorkingDirectory(dir_.path());
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(10000)) {
        *why = QStringLiteral("the openssl program is not available");
        return false;
    }
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        *why = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// The order matters: the extension files and the authority must exist before the two certificates
// are signed. A failure at any step ends it with *why set.
bool TestCertificates::Make(QString* why) {
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    if (!write("good.ext", "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                           "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n") ||
        !write("wrong.ext", "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                            "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:other.invalid\n")) {
        *why = QStringLiteral("cannot write the certificate extensions");
        return false;
    }
    // Counted from the moment of signing, so the files are of no use to later runs.
    const QString days = QStringLiteral("2");
    // The authority signs itself. With -nodes the keys have no passphrase, so openssl does not
    // stop to ask for one.
    if (!Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", "ca.key", "-out", "ca.pem", "-days", days, "-subj", "/CN=Tavrino test authority",
              "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"},
             why))
        return false;
    for (const char* name : {"good", "wrong"}) {
        const QString n = QString::fromLatin1(name);
        // The first call makes the key and the request, the second signs it. The extensions come
        // from the .ext file at signing, as the request does not carry them.
        if (!Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  n + ".key", "-out", n + ".csr", "-subj", "/CN=" + n},
                 why) ||
            !Run({"x509", "-req", "-in", n + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                  "-out", n + ".pem", "-days", days, "-extfile", n + ".ext"},
                 why))
            return false;
    }
    return true;
}
