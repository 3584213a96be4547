/*
 * Serves HTTP/1.1 on a loopback socket from a background thread, so that a test can block in its
 * client while answers are made. The constructor opens the socket before it starts the thread, so
 * the port is known once the object exists. Run accepts a connection and hands it to Serve, which
 * parses each request, records it and picks the answer. The test's thread sets routes, proxy value
 * and handler and reads the recorded requests under the same mutex that Serve takes. Each wait for
 * data lasts at most 50 ms before stop_ is looked at again, which lets the destructor join the
 * thread.
 */
#include "support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a client that has hung up
// into a false return; without it SIGPIPE would end the test process.
bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

QByteArray ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

// Relies on Serve having turned CRLF into plain newlines. The first matching line wins, letter
// case aside, and lines without a name before the colon are skipped. A missing header and an empty
// one both give an empty array.
QByteArray FakeHttpServer::Request::Header(const QByteArray& name) const {
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

FakeHttpServer::FakeHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname reads it back below, so tests
    // running side by side do not collide.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

FakeHttpServer::~FakeHttpServer() {
    stop_ = true;
    // Join before closing: the thread still polls and accepts on this descriptor until it has seen
    // stop_.
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

QString FakeHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

void FakeHttpServer::Route(const QByteArray& target, const Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[target] = response;
}

void FakeHttpServer::RequireProxyAuthorization(const QByteArray& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    proxyAuth_ = value;
}

void FakeHttpServer::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

QList<FakeHttpServer::Request> FakeHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeHttpServer::Run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        Serve(fd);
        ::close(fd);
    }
}

void FakeHttpServer::Serve(int fd) {
    // Keep-alive: answer requests on this connection until the client closes it or the server stops.
    QByteArray buffer;
    // The buffer outlives one request, because a read can bring the start of the next one along.
    while (!stop_) {
        int end;
        while ((end = buffer.indexOf("\r\n\r\n")) < 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                if (stop_) return;
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, n);
        }
        const QByteArray head = buffer.left(end);
        // Drops the head and its four-byte blank-line ending, so the buffer now starts with the
        // body.
        buffer.remove(0, end + 4);
        const int lineEnd = head.indexOf("\r\n");
        // "GET /a HTTP/1.1" gives method "GET" and target "/a"; parts that are not there come out
        // empty.
        const QList<QByteArray> requestLine = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
        Request r;
        r.method = requestLine.value(0);
        r.target = requestLine.value(1);
        r.headers = lineEnd < 0 ? QByteArray() : head.mid(lineEnd + 2);
        r.headers.replace("\r\n", "\n");
        // Without the header this is 0, and the request is taken to have no body.
        const qsizetype length = r.Header("Content-Length").toLongLong();
        // A client that asked for this go-ahead may hold its body back until it comes. If body
        // bytes are already here, it is not waiting.
        if (length > 0 && r.Header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0 &&
            buffer.isEmpty() && !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
            return;
        while (buffer.size() < length) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                if (stop_) return;
                continue;
            }
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, n);
        }
        r.body = buffer.left(length);
        buffer.remove(0, length);

        Response resp;
        resp.status = 404;
        resp.body = "not found";
        {
            // The lock is held while the handler runs, so a handler must not call this server's
            // Route, SetHandler or Requests: the mutex is not recursive and the thread would block
            // on itself.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.append(r);
            if (!proxyAuth_.isEmpty() && r.Header("Proxy-Authorization") != proxyAuth_) {
                resp.status = 407;
                resp.body = "proxy login";
                resp.headers.append(
                    qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"test\"")));
            } else if (routes_.contains(r.target)) {
                resp = routes_.value(r.target);
            } else if (handler_) {
                Response handled;
                if (handler_(r, handled)) resp = handled;
            }
        }
        // Returning makes Run close the connection. The request has been recorded by then.
        if (resp.closeWithoutAnswer) return;
        if (resp.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(resp.delayMs));
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + " " + ReasonOf(resp.status) + "\r\n";
        out += "Content-Type: " + resp.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
        for (const auto& h : resp.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        if (!SendAll(fd, out)) return;
        if (resp.chunkSize <= 0) {
            if (!SendAll(fd, resp.body)) return;
            continue;
        }
        // The header has already announced the full length, so the client keeps waiting for the
        // rest. A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2.
        for (qsizetype at = 0; at < resp.body.size() && !stop_; at += resp.chunkSize) {
            if (!SendAll(fd, resp.body.mid(at, resp.chunkSize))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(resp.chunkDelayMs));
        }
    }
}
