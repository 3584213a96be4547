#pragma once
// Ports on 127.0.0.1 for connections that cannot reach their server. Both hold their port until destroyed,
// so no other program takes it meanwhile.
//   SilentPort  listens and never answers: the kernel completes the connection, nothing is ever sent (a
//               server that hangs, a firewall that lets the connection through and drops the rest).
//   ClosedPort  accepts nothing: a connection is refused at once.

class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};
