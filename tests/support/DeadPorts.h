#pragma once
// A port on 127.0.0.1 for connections that cannot reach their server. It holds its port until destroyed, so
// no other program takes it meanwhile.
//   Silent  listens and never answers: the kernel completes the connection, nothing is ever sent (a server
//           that hangs, a firewall that lets the connection through and drops the rest).
//   Closed  accepts nothing: a connection is refused at once.
#include <vector>

class DeadPort {
public:
    enum Kind { Silent, Closed };
    explicit DeadPort(Kind kind);
    ~DeadPort();
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    int Port() const { return port_; }
    // Silent: how many of the connections made to the port their client still holds (it has not closed
    // them). What a client sent is read and dropped.
    int Clients();

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};
