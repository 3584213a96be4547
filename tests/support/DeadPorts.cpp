#include "support/DeadPorts.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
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
    // connections wait in the backlog, completed by the kernel; only Clients() takes them, and answers none.
    if (kind == Silent && ::listen(fd_, 64) != 0) return;
    port_ = ntohs(a.sin_port);
}

DeadPort::~DeadPort() {
    for (int client : clients_)
        ::close(client);
    if (fd_ >= 0) ::close(fd_);
}

int DeadPort::Clients() {
    if (fd_ < 0 || port_ == 0) return 0;
    // Taken from the backlog as they are, which the client does not notice: the kernel completed them.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    for (int client; (client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
        clients_.push_back(client);
    int held = 0;
    for (int& client : clients_) {
        if (client < 0) continue;
        char bytes[4096];
        ssize_t got;
        while ((got = ::recv(client, bytes, sizeof bytes, 0)) > 0) {
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ++held;
        } else {
            ::close(client); // closed or reset by the client
            client = -1;
        }
    }
    return held;
}
