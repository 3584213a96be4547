#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client and of whatever downloads through it.
// It runs in its own thread (the client blocks the test thread), answers one connection at a time with the
// response registered for the request target, and records every request. Used as a forward proxy it sees
// absolute targets ("http://host/path"); register those to answer as the proxy.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class FakeHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers, e.g. Location
        int delayMs = 0;                              // before the answer
        int chunkSize = 0;                            // > 0: send the body in pieces of this size ...
        int chunkDelayMs = 0;                         // ... with this pause between them
        bool closeWithoutAnswer = false;              // drop the connection instead of answering
    };
    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray headers; // the raw header lines
        QByteArray body;    // by Content-Length
        QByteArray Header(const QByteArray& name) const;
    };

    FakeHttpServer();
    ~FakeHttpServer();

    quint16 Port() const { return port_; }
    QString Url(const QString& path) const; // "http://127.0.0.1:<port>" + path
    void Route(const QByteArray& target, const Response& response);
    // When set, a request whose Proxy-Authorization header differs gets 407.
    void RequireProxyAuthorization(const QByteArray& value);
    // Answers the requests no route names: fills the response and returns true, or false for 404. Runs on
    // the server's thread.
    using Handler = std::function<bool(const Request& request, Response& response)>;
    void SetHandler(Handler handler);
    QList<Request> Requests() const;

private:
    void Run();
    void Serve(int fd);

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QMap<QByteArray, Response> routes_;
    QByteArray proxyAuth_;
    Handler handler_;
    QList<Request> requests_;
};
