#include "support/DeadPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

DeadPort::DeadPort(Kind kind) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    // Bound but not listening, the port stays taken and a connection to it is refused. Listening, the
    // connections wait in the backlog, completed by the kernel; nobody ever accepts them.
    if (kind == Silent && ::listen(fd_, 64) != 0) return;
    port_ = ntohs(a.sin_port);
}

DeadPort::~DeadPort() {
    if (fd_ >= 0) ::close(fd_);
}
