#include "backup/FillsBeside.h"

#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

struct FillsBeside::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    // Under mutex: the Send under way (each one a number of its own), while helpers may still join it.
    quint64 job = 0;
    bool open = false;
    bool quit = false;
    const QList<QByteArray>* settings = nullptr;
    const std::function<QByteArray(qsizetype)>* statement = nullptr;
    qsizetype count = 0;
    int busy = 0; // helpers at work on it
    Outcome outcome;
    // Each helper's socket as a descriptor of its own, so that it never names another socket that took the
    // number once the helper's connection closed its own; -1 while it has none.
    std::vector<int> sockets;

    std::atomic<qsizetype> next{0};  // the next statement no sender took yet
    std::atomic<qsizetype> taken{0}; // statements the server took
    std::atomic<bool> stop{false};

    void Refused(qsizetype index, const QString& why, bool lost) {
        const std::lock_guard<std::mutex> hold(mutex);
        if (outcome.failed < 0 || index < outcome.failed) outcome = Outcome{index, why, lost};
        stop = true;
    }
    // One sender's share: the next statement not yet taken, until none is left or one was refused (false
    // when this sender's was).
    bool SendShare(Connection& on, const std::function<QByteArray(qsizetype)>& statementOf,
                   const std::function<void()>& between) {
        while (!stop) {
            const qsizetype i = next++;
            if (i >= count) return true;
            if (!on.ExecBytes(statementOf(i))) {
                Refused(i, on.LastError(), on.IsLost());
                return false;
            }
            ++taken;
            if (between) between();
        }
        return true;
    }
};

FillsBeside::FillsBeside(Connection& conn, int helpers) : conn_(conn), shared_(std::make_shared<Shared>()) {
    shared_->sockets.assign(size_t(std::max(helpers, 0)), -1);
    const ConnectionParams params = conn.Params();
    const bool gateless = conn.Gateless();
    for (int k = 0; k < helpers; ++k) {
        threads_.emplace_back(QThread::create([shared = shared_, k, params, gateless] {
            Connection own;
            own.SetGateless(gateless);
            if (!own.Open(params) || !own.SetSessionModes() || !own.RefuseMultiStatements()) return;
            if (const int socket = ServerRows::Socket(&own); socket >= 0) {
                const std::lock_guard<std::mutex> hold(shared->mutex);
                shared->sockets[size_t(k)] = ::dup(socket);
            }
            qsizetype settingsSent = 0;
            quint64 seen = 0;
            for (bool ready = true; ready;) {
                const QList<QByteArray>* settings = nullptr;
                const std::function<QByteArray(qsizetype)>* statement = nullptr;
                {
                    std::unique_lock<std::mutex> hold(shared->mutex);
                    shared->changed.wait(
                        hold, [&] { return shared->quit || (shared->open && shared->job != seen); });
                    if (shared->quit) break;
                    seen = shared->job;
                    ++shared->busy;
                    settings = shared->settings;
                    statement = shared->statement;
                }
                for (; ready && settingsSent < settings->size(); ++settingsSent)
                    ready = own.ExecBytes((*settings)[settingsSent]);
                ready = ready && shared->SendShare(own, *statement, {});
                const std::lock_guard<std::mutex> hold(shared->mutex);
                --shared->busy;
                shared->changed.notify_all();
            }
            own.Close();
        }));
        threads_.back()->start();
    }
}

FillsBeside::~FillsBeside() {
    {
        const std::lock_guard<std::mutex> hold(shared_->mutex);
        shared_->quit = true;
        shared_->changed.notify_all();
    }
    for (const auto& thread : threads_)
        while (!thread->wait(20))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (const int socket : shared_->sockets)
        if (socket >= 0) ::close(socket);
}

FillsBeside::Outcome FillsBeside::Send(const QList<QByteArray>& settings, qsizetype count,
                                       const std::function<QByteArray(qsizetype)>& statement,
                                       const std::function<void(qsizetype taken)>& progress) {
    Shared& shared = *shared_;
    {
        const std::lock_guard<std::mutex> hold(shared.mutex);
        ++shared.job;
        shared.open = true;
        shared.settings = &settings;
        shared.statement = &statement;
        shared.count = count;
        shared.outcome = {};
        shared.next = 0;
        shared.taken = 0;
        shared.stop = false;
        shared.changed.notify_all();
    }
    qsizetype told = -1;
    auto tell = [&] {
        const qsizetype taken = shared.taken;
        if (progress && taken != told) progress(told = taken);
    };
    shared.SendShare(conn_, statement, tell);
    {
        const std::lock_guard<std::mutex> hold(shared.mutex);
        shared.open = false;
    }
    // The helpers at work end their statements. A connection given up gives up its helpers too: their
    // statements end with it, and the sessions they leave on the server are ended as a lost connection's are.
    bool givenUp = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(shared.mutex);
            if (shared.changed.wait_for(hold, std::chrono::milliseconds(20),
                                        [&] { return shared.busy == 0; }))
                break;
            if (!givenUp && conn_.IsLost()) {
                givenUp = true;
                shared.stop = true;
                for (const int socket : shared.sockets)
                    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
            }
        }
        tell();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    tell();
    const std::lock_guard<std::mutex> hold(shared.mutex);
    return shared.outcome;
}
