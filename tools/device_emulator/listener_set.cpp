/*
 * Accepts connections for many listening sockets through a single epoll descriptor. listen() opens
 * a socket and registers it with a pointer to its Listener; when the event loop sees the epoll
 * descriptor readable, acceptWaiting() follows those pointers and passes each new connection to
 * that listener's callback.
 */
#include "listener_set.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The system's reason for the last call's failure.
std::runtime_error systemError()
{
    return std::runtime_error(std::strerror(errno));
}

} // namespace

ListenerSet::ListenerSet() : _epoll(epoll_create1(EPOLL_CLOEXEC))
{
    if (_epoll < 0)
        throw std::runtime_error(std::string("cannot watch listeners: ") + std::strerror(errno));
    // An epoll descriptor becomes readable itself once a descriptor it watches is ready, so one
    // notifier covers every listener.
    _notifier = new QSocketNotifier(_epoll, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &ListenerSet::acceptWaiting);
}

ListenerSet::~ListenerSet()
{
    for (const auto &listener : _listeners)
        ::close(listener->descriptor);
    ::close(_epoll);
}

void ListenerSet::listen(const QHostAddress &address, quint16 port, int backlog, Accepted onAccepted)
{
    // Non-blocking mode is what ends the accept loop in acceptWaiting(): with an empty queue
    // accept4 fails at once instead of stalling the event loop.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        throw systemError();
    const int reuse = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address.toIPv4Address());
    // Allocated on its own so that its address, which epoll keeps, stays the same when the vector
    // grows.
    auto listener = std::make_unique<Listener>(Listener{descriptor, std::move(onAccepted)});
    epoll_event event{.events = EPOLLIN, .data = {.ptr = listener.get()}};
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
        ::listen(descriptor, backlog) != 0 || epoll_ctl(_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        // Read before close(), which may overwrite errno.
        const auto error = systemError();
        ::close(descriptor);
        throw error;
    }
    _listeners.push_back(std::move(listener));
}

// Takes what the ready listeners hold; a listener with more waiting than one turn takes is
// still ready at the next wake-up (the watch is level-triggered).
void ListenerSet::acceptWaiting()
{
    std::array<epoll_event, 256> ready{};
    // The zero timeout returns at once. A failure gives -1, which skips the loop. If 300 listeners
    // are ready, 256 are served now and the rest at a later wake-up.
    const int count = epoll_wait(_epoll, ready.data(), static_cast<int>(ready.size()), 0);
    for (int i = 0; i < count; ++i) {
        auto *listener = static_cast<Listener *>(ready[i].data.ptr);
        for (;;) {
            const int connection =
                accept4(listener->descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (connection < 0)
                break; // none waiting, or out of descriptors for now
            listener->onAccepted(connection);
        }
    }
}
