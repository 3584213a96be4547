#include "backup/FillsBeside.h"

#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace FillsBeside {

namespace {

// What the senders share.
struct Shared {
    std::atomic<qsizetype> next{0};  // the next statement no sender took yet
    std::atomic<qsizetype> taken{0}; // statements the server took
    std::atomic<bool> stop{false};
    std::mutex mutex;
    Outcome outcome; // under mutex: the first refusal
    // Under mutex: each helper's socket, a descriptor of its own (so that it never names another socket
    // that took the number once the helper's connection closed it), -1 while it has none.
    std::vector<int> sockets;

    void Refused(qsizetype index, const QString& why) {
        const std::lock_guard<std::mutex> hold(mutex);
        if (outcome.failed < 0 || index < outcome.failed) outcome = Outcome{index, why};
        stop = true;
    }
};

// One sender's share: the next statement not yet taken, until none is left or one was refused.
void SendShare(Connection& on, Shared& shared, qsizetype count,
               const std::function<QByteArray(qsizetype)>& statement, const std::function<void()>& between) {
    while (!shared.stop) {
        const qsizetype i = shared.next++;
        if (i >= count) return;
        if (!on.ExecBytes(statement(i))) {
            shared.Refused(i, on.LastError());
            return;
        }
        ++shared.taken;
        if (between) between();
    }
}

} // namespace

Outcome Send(Connection& conn, int helpers, const QList<QByteArray>& settings, qsizetype count,
             const std::function<QByteArray(qsizetype)>& statement,
             const std::function<void(qsizetype taken)>& progress) {
    auto shared = std::make_shared<Shared>();
    shared->sockets.assign(size_t(std::max(helpers, 0)), -1);
    const ConnectionParams params = conn.Params();
    const bool gateless = conn.Gateless();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int k = 0; k < helpers; ++k) {
        threads.emplace_back(QThread::create([shared, k, &params, gateless, &settings, count, &statement] {
            Connection own;
            own.SetGateless(gateless);
            bool ready = own.Open(params) && own.SetSessionModes() && own.RefuseMultiStatements();
            for (qsizetype s = 0; ready && s < settings.size(); ++s)
                ready = own.ExecBytes(settings[s]);
            if (ready) {
                const int socket = ServerRows::Socket(&own);
                const std::lock_guard<std::mutex> hold(shared->mutex);
                shared->sockets[size_t(k)] = socket >= 0 ? ::dup(socket) : -1;
            }
            if (ready) SendShare(own, *shared, count, statement, {});
            own.Close();
        }));
        threads.back()->start();
    }
    qsizetype told = -1;
    auto tell = [&] {
        const qsizetype taken = shared->taken;
        if (progress && taken != told) progress(told = taken);
    };
    SendShare(conn, *shared, count, statement, tell);
    // A connection given up gives up its helpers too: their statements end with it, and the sessions they
    // leave on the server are ended as a lost connection's are.
    bool givenUp = false;
    for (const auto& thread : threads) {
        while (!thread->wait(20)) {
            if (!givenUp && conn.IsLost()) {
                givenUp = true;
                shared->stop = true;
                const std::lock_guard<std::mutex> hold(shared->mutex);
                for (const int socket : shared->sockets)
                    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
            }
            tell();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    for (const int socket : shared->sockets)
        if (socket >= 0) ::close(socket);
    tell();
    return shared->outcome;
}

} // namespace FillsBeside
