#pragma once
// Bounds a blocking wait on a socket that the code waiting cannot bound itself (a client library that polls
// its socket with no time-out): while a watch is armed, a helper thread shuts the socket down once nothing
// has come in on it for the given time, so the waiting call returns with an error instead of hanging; a
// long answer that keeps coming is not cut. The waiting thread keeps the socket
// open for as long as the watch lives, so the helper never touches a socket that was closed and reused.
#include <cstdint>

class SocketWatch {
public:
    // Arms the watch on socket fd for milliseconds of silence; fd < 0 or milliseconds <= 0 arm nothing.
    SocketWatch(int fd, int milliseconds);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;
    // Whether the time ran out and the socket was shut down. Once it says no, it never will (the watch is
    // disarmed by asking).
    bool Fired();

private:
    std::uint64_t id_ = 0;
    bool fired_ = false;
    bool done_ = false;
};
