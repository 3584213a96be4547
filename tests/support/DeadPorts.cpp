#include "support/DeadPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A socket bound to a free port of 127.0.0.1; the port through *port.
int BoundSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}
} // namespace

SilentPort::SilentPort() {
    fd_ = BoundSocket(&port_);
    // The connections wait in the backlog, completed by the kernel; nobody ever accepts them.
    if (fd_ >= 0 && ::listen(fd_, 64) != 0) port_ = 0;
}

SilentPort::~SilentPort() {
    if (fd_ >= 0) ::close(fd_);
}

// Bound but not listening: the port stays taken, and a connection to it is refused.
ClosedPort::ClosedPort() {
    fd_ = BoundSocket(&port_);
}

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
}
