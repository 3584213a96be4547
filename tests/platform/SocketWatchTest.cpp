#include "platform/db/SocketWatch.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Both ends of a TCP connection on 127.0.0.1.
struct TcpPair {
    int server = -1, client = -1;
    TcpPair() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a);
        server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
    }
    ~TcpPair() {
        ::close(server);
        ::close(client);
    }
};

// Reads the client end until it ends or fails, as a client library waiting for its answer; how long it took.
qint64 ReadUntilEnd(int fd) {
    QElapsedTimer clock;
    clock.start();
    char buffer[64];
    while (clock.elapsed() < 30000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    return clock.elapsed();
}
} // namespace

class SocketWatchTest : public QObject {
    Q_OBJECT
private slots:
    // A silent peer is cut after the limit; a peer that keeps sending is not, however long it takes, and
    // once it falls silent the limit counts from its last data.
    void silenceEndsTheWait() {
        TcpPair silent;
        {
            SocketWatch watch(silent.client, 1000);
            const qint64 took = ReadUntilEnd(silent.client);
            QVERIFY(watch.Fired());
            QVERIFY2(took >= 900 && took < 10000, qPrintable(QString::number(took)));
        }

        TcpPair talking;
        std::thread peer([&] {
            for (int i = 0; i < 8; ++i) { // 2.4 s of data, then silence
                ::send(talking.server, "x", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
        SocketWatch watch(talking.client, 1000);
        const qint64 took = ReadUntilEnd(talking.client);
        peer.join();
        QVERIFY(watch.Fired());
        QVERIFY2(took >= 2800 && took < 12000, qPrintable(QString::number(took)));
    }

    // A wait that ends in time is never cut afterwards.
    void answeredInTime() {
        TcpPair pair;
        {
            SocketWatch watch(pair.client, 300);
            QVERIFY(!watch.Fired());
        }
        QTest::qWait(600);
        QCOMPARE(::send(pair.client, "x", 1, MSG_NOSIGNAL), ssize_t(1));
        char c = 0;
        QCOMPARE(::recv(pair.server, &c, 1, 0), ssize_t(1));
    }
};

TAVRINO_TEST(SocketWatchTest)
#include "SocketWatchTest.moc"
