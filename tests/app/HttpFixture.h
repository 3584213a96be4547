#pragma once
// A small web server on 127.0.0.1 for the update tests: Python's http.server over a temporary folder. The
// paths it was asked for are read from its log.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class HttpFixture {
public:
    HttpFixture() {
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.start("/usr/bin/python3",
                      {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir_.path()});
        if (!server_.waitForStarted(10000)) return;
        QElapsedTimer timer;
        timer.start();
        static const QRegularExpression re("port (\\d+)");
        while (port_ == 0 && timer.elapsed() < 10000) {
            server_.waitForReadyRead(200);
            out_ += server_.readAllStandardOutput();
            const auto m = re.match(QString::fromUtf8(out_));
            if (m.hasMatch()) port_ = m.captured(1).toInt();
        }
    }
    ~HttpFixture() {
        server_.kill();
        server_.waitForFinished();
    }
    bool Running() const { return port_ != 0; }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString Folder() const { return dir_.path(); }
    // Writes a file the server then serves at "/" + path.
    void Put(const QString& path, const QByteArray& data) const {
        const QString file = dir_.path() + "/" + path;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(data);
    }
    // The paths requested so far, in order ("GET /tavr2011/help.inf" ...).
    QStringList Requests() {
        // The server logs a request after answering it.
        QTest::qWait(150);
        log_ += QString::fromUtf8(server_.readAllStandardError());
        QStringList out;
        static const QRegularExpression re("\"GET ([^ ]+) HTTP");
        for (auto it = re.globalMatch(log_); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QByteArray out_;
    QString log_;
    int port_ = 0;
};
