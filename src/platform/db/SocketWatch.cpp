#include "platform/db/SocketWatch.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    int fd;
    std::chrono::milliseconds limit;
    Clock::time_point deadline;
    bool fired = false;
};

// How long ago the socket last received data; unknown for a socket that is not TCP.
std::optional<std::chrono::milliseconds> SinceLastData(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    return std::chrono::milliseconds(info.tcpi_last_data_recv);
}

// One helper thread for every watch of the program; it sleeps until the nearest deadline.
class Watcher {
public:
    ~Watcher() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    std::uint64_t Arm(int fd, std::chrono::milliseconds after) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        const std::uint64_t id = ++last_;
        const Clock::time_point deadline = Clock::now() + after;
        entries_.emplace(id, Entry{fd, after, deadline});
        // The helper wakes by itself at the deadline it sleeps until; only an earlier one needs it now. A
        // server's statements come one after another with the same limit, so most arm without a wake-up.
        if (deadline < sleepsUntil_) {
            sleepsUntil_ = deadline;
            wake_.notify_all();
        }
        return id;
    }

    // Removes the watch; whether it had fired. After this the helper no longer knows the socket.
    bool Disarm(std::uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(id);
        if (it == entries_.end()) return false;
        const bool fired = it->second.fired;
        entries_.erase(it);
        return fired;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [id, e] : entries_) {
                if (e.fired) continue;
                if (e.deadline <= now) {
                    // A long result still coming in is no server that stopped answering: the limit counts
                    // from the last data received.
                    const auto since = SinceLastData(e.fd);
                    if (since && *since < e.limit) e.deadline = now + (e.limit - *since);
                }
                if (e.deadline <= now) {
                    // Both ways: the library's poll wakes, its next read sees the end and it reports the
                    // connection broken.
                    ::shutdown(e.fd, SHUT_RDWR);
                    e.fired = true;
                } else if (e.deadline < next) {
                    next = e.deadline;
                }
            }
            sleepsUntil_ = next;
            if (next == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t last_ = 0;
    // The deadline the helper sleeps until (max: until woken; min: not asleep yet).
    Clock::time_point sleepsUntil_ = Clock::time_point::min();
    bool stop_ = false;
    std::thread thread_;
};

Watcher& TheWatcher() {
    static Watcher watcher;
    return watcher;
}

} // namespace

SocketWatch::SocketWatch(int fd, int milliseconds) {
    if (fd >= 0 && milliseconds > 0) id_ = TheWatcher().Arm(fd, std::chrono::milliseconds(milliseconds));
}

SocketWatch::~SocketWatch() {
    Fired();
}

bool SocketWatch::Fired() {
    if (!done_) {
        done_ = true;
        fired_ = id_ != 0 && TheWatcher().Disarm(id_);
    }
    return fired_;
}
