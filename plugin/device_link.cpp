#include "device_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Socket {
public:
    Socket() : _fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        if (_fd < 0)
            throw std::runtime_error(std::strerror(errno));
    }
    ~Socket() { ::close(_fd); }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    int fd() const { return _fd; }

private:
    int _fd;
};

// Waits until `fd` is ready for `events` or the deadline passes.
void waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline, const char *what)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error(std::string(what) + " timed out");
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error(std::strerror(errno));
    }
}

} // namespace

std::string readSshIdentification(const std::string &ip, int port, std::chrono::milliseconds timeout)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 1 || port > 65535 || ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address and port");

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Socket socket;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            throw std::runtime_error(std::strerror(errno));
        waitFor(socket.fd(), POLLOUT, deadline, "connection");
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0)
            throw std::runtime_error(std::strerror(error));
    }

    // The identification line is short; servers may send other lines before it (RFC 4253).
    std::string line;
    for (;;) {
        waitFor(socket.fd(), POLLIN, deadline, "reading the SSH identification");
        char byte;
        const auto received = ::recv(socket.fd(), &byte, 1, 0);
        if (received == 0)
            throw std::runtime_error("connection closed before the SSH identification");
        if (received < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            throw std::runtime_error(std::strerror(errno));
        }
        if (byte != '\n') {
            if (line.size() > 255)
                throw std::runtime_error("no SSH identification");
            line += byte;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("SSH-", 0) == 0)
            return line;
        line.clear();
    }
}
