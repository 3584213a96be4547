/*
 * Relays bytes between clients on a loopback port and a database server, on one thread that alone
 * touches the connection pairs while it runs. The caller's methods only leave orders: atomics,
 * which the thread reads at the start of a round, and words under a mutex, which it checks at each
 * read from a client. Restart and the orders sent through Change wait until the thread has carried
 * them out; Pause, Resume, LoseEveryRequest and Carry return at once. The ScopedWaitLimit at the
 * end is separate and sets the limit on Connection itself.
 */
#include "support/StallProxy.h"
#include "platform/db/Connection.h"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The steady clock, so that a change of the system's time neither shortens nor stretches a pause.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One send may take only part of the data, so it repeats until all is gone. MSG_NOSIGNAL turns a
// write to a closed peer into an error return; without it SIGPIPE would end the whole test
// program.
bool SendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}
} // namespace

StallProxy::StallProxy(const QString& host, int port) : host_(host), targetPort_(port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return;
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays zero, so the kernel picks a free one at bind and getsockname reads it back.
    // When a step fails, port_ stays 0 and no thread starts.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
}

StallProxy::~StallProxy() {
    stop_ = true;
    // The join must come before the closing: until then the relay thread may still use the pairs
    // and their sockets.
    if (thread_.joinable()) thread_.join();
    for (const Pair& p : pairs_) {
        if (p.client >= 0) ::close(p.client);
        ::close(p.server);
    }
    if (listener_ >= 0) ::close(listener_);
}

bool StallProxy::Open(Connection& connection, ConnectionParams params) const {
    // params is a copy, so the caller's own parameters keep the real server.
    params.server = QStringLiteral("127.0.0.1");
    params.port = port_;
    for (int attempt = 0;; ++attempt) {
        if (connection.Open(params)) return true;
        // Four attempts in all (0 to 3) with three waits of 500 ms between them; the connection
        // keeps the state of the last failure.
        if (attempt == 3) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

void StallProxy::Pause(int atMostMs) {
    pausedUntilMs_ = NowMs() + atMostMs;
}

void StallProxy::Resume() {
    pausedUntilMs_ = 0;
}

void StallProxy::Restart() {
    restart_ = true;
    // Done by the relay thread; wait for it, so that what the caller does next meets closed connections.
    while (restart_ && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void StallProxy::Cut() {
    Change(Mode::Cut);
}

void StallProxy::LoseNextAnswer() {
    Change(Mode::LoseAnswer);
}

void StallProxy::LoseAnswerTo(const QByteArray& words) {
    Change(Mode::LoseAnswer, words);
}

void StallProxy::LoseRequest(const QByteArray& words) {
    Change(Mode::LoseRequest, words);
}

void StallProxy::LoseEveryRequest(const QByteArray& words, bool silently) {
    const std::lock_guard<std::mutex> lock(lostMutex_);
    lostWords_ = words;
    lostSilently_ = silently;
}

void StallProxy::Carry() {
    const std::lock_guard<std::mutex> lock(lostMutex_);
    lostWords_.clear();
}

void StallProxy::Change(Mode mode, const QByteArray& words) {
    // The words must be in place before newMode_ is stored: that store is what shows them to the
    // relay thread. Waiting until newMode_ is negative again also keeps the next call from writing
    // newWords_ while the thread copies it.
    newWords_ = words;
    newMode_ = int(mode);
    while (newMode_ >= 0 && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void StallProxy::BreakClient(Pair* pair) {
    ::close(pair->client);
    // -1 marks the end as closed, so that Restart and the destructor do not close a descriptor
    // number that may by then belong to another socket.
    pair->client = -1;
    pair->answering = false;
    pair->mode = Mode::Cut;
}

void StallProxy::Run() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* target = nullptr;
    // The server's address is looked up once and serves every later connection; it is freed when
    // the loop ends.
    if (::getaddrinfo(host_.toUtf8().constData(), QByteArray::number(targetPort_).constData(), &hints,
                      &target) != 0)
        return;
    char buffer[65536];
    while (!stop_) {
        if (restart_) {
            for (const Pair& p : pairs_) {
                if (p.client >= 0) ::close(p.client);
                ::close(p.server);
            }
            pairs_.clear();
            restart_ = false;
        }
        if (newMode_ >= 0) {
            // Only pairs still relaying take the new mode. A cut pair may have lost its client's
            // end and must not come back to life, and one already waiting for its request keeps
            // its own order.
            for (Pair& p : pairs_)
                if (p.mode == Mode::Relay) {
                    p.mode = Mode(newMode_.load());
                    p.words = newWords_;
                }
            // Releases the caller waiting in Change, so it comes after every pair has been set.
            newMode_ = -1;
        }
        const long long until = pausedUntilMs_;
        if (until != 0 && NowMs() >= until) pausedUntilMs_ = 0;
        const bool paused = pausedUntilMs_ != 0;
        // Rebuilt each round: the listener at 0, then pair i's client at 1 + 2i and its server at
        // 2 + 2i. Cut pairs keep their two places, as otherwise the later pairs would no longer
        // match their entries. Two pairs give five entries, and (5 - 1) / 2 = 2 pairs to look at.
        std::vector<pollfd> fds;
        if (!paused) {
            fds.push_back({listener_, POLLIN, 0});
            // A cut connection is left alone on both ends: -1 is not polled.
            for (const Pair& p : pairs_) {
                const bool cut = p.mode == Mode::Cut;
                fds.push_back({cut ? -1 : p.client, POLLIN, 0});
                fds.push_back({cut ? -1 : p.server, POLLIN, 0});
            }
        }
        // Empty only during a pause, as the listener is otherwise there.
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // The 20 ms limit lets the loop notice stop, restart, mode and pause orders even when no
        // data comes.
        if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            // A server busy with other clients may refuse a connection for a moment: try a few times before
            // the client sees a refusal no real outage caused.
            int server = -1;
            // Up to five attempts with 100 ms between them; the other pairs wait meanwhile, as the
            // same thread serves them.
            for (int attempt = 0; client >= 0 && server < 0 && attempt < 5; ++attempt) {
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                server = ::socket(AF_INET, SOCK_STREAM, 0);
                if (server >= 0 && ::connect(server, target->ai_addr, target->ai_addrlen) != 0) {
                    ::close(server);
                    server = -1;
                }
            }
            if (server >= 0) {
                pairs_.push_back({client, server, Mode::Relay, {}, false});
            } else if (client >= 0) {
                ::close(client);
            }
        }
        std::vector<size_t> ended;
        // Only the pairs polled above: one accepted meanwhile waits for the next round.
        const size_t polled = (fds.size() - 1) / 2;
        for (size_t i = 0; i < polled; ++i) {
            Pair& p = pairs_[i];
            const pollfd& c = fds[1 + 2 * i];
            const pollfd& s = fds[2 + 2 * i];
            bool open = true;
            // A hang-up or an error is read too: recv then returns 0 or less, which ends the pair
            // below.
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    const std::lock_guard<std::mutex> lock(lostMutex_);
                    // The check for empty words is needed because every text contains the empty
                    // one. Here empty means no request is meant, while in p.words it means any.
                    if (!lostWords_.isEmpty() &&
                        QByteArray::fromRawData(buffer, size_t(n)).contains(lostWords_)) {
                        // Never reaches the server, which keeps its end as it is.
                        ++lost_;
                        if (lostSilently_)
                            p.mode = Mode::Cut;
                        else
                            BreakClient(&p);
                        continue;
                    }
                }
                // A request is what one recv returned, and the words are looked for within it.
                // Once answering is set, further data from the client passes without being matched
                // again.
                const bool meant =
                    n > 0 && (p.mode == Mode::LoseAnswer || p.mode == Mode::LoseRequest) && !p.answering &&
                    (p.words.isEmpty() || QByteArray::fromRawData(buffer, size_t(n)).contains(p.words));
                if (meant && p.mode == Mode::LoseRequest) {
                    // Broken in the request's place: the server never sees it.
                    BreakClient(&p);
                    continue;
                }
                open = n > 0 && SendAll(s.fd, buffer, n);
                // The request is on its way; its answer is swallowed once the server gives it.
                if (open && meant) p.answering = true;
            }
            // Skipped when the client's side has just failed: the pair is about to be closed.
            if (open && (s.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
                if (n > 0 && p.answering) {
                    // The server has done what was asked; the client's end breaks before the answer
                    // comes back.
                    BreakClient(&p);
                    continue;
                }
                open = n > 0 && SendAll(c.fd, buffer, n);
            }
            if (!open) ended.push_back(i);
        }
        // From the back, so that the positions still to be erased stay right: with 1 and 3 ended,
        // erasing 1 first would move pair 3 to place 2.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            ::close(pairs_[*it].client);
            ::close(pairs_[*it].server);
            pairs_.erase(pairs_.begin() + long(*it));
        }
    }
    ::freeaddrinfo(target);
}

ScopedWaitLimit::ScopedWaitLimit(int seconds) {
    Connection::SetWaitLimitSeconds(seconds);
}

// Sets 0 rather than the limit that held before, so the end of a nested one lifts the outer one's
// limit too.
ScopedWaitLimit::~ScopedWaitLimit() {
    Connection::SetWaitLimitSeconds(0);
}
