#include "services/miner_discoverer/connect_sweep.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

ConnectSweep::ConnectSweep(const std::vector<Target> &targets,
                           std::optional<std::chrono::milliseconds> timeout,
                           const IsolateAbortSignal &abortSignal, Connected connected)
    : _connected(std::move(connected)), _waiting(targets.size(), -1)
{
    if (!abortSignal.isAborted())
        for (std::size_t i = 0; i < targets.size(); ++i)
            start(static_cast<int>(i), targets[i]);
    if (_pending == 0) {
        end();
        return;
    }
    _ready = std::make_unique<QSocketNotifier>(_epoll, QSocketNotifier::Read);
    QObject::connect(_ready.get(), &QSocketNotifier::activated, [this] { collectReady(); });
    if (timeout) {
        _timeout.setSingleShot(true);
        QObject::connect(&_timeout, &QTimer::timeout, [this] { end(); });
        _timeout.start(*timeout);
    }
    _abortSubscription = abortSignal.onAbort([this] { end(); });
}

ConnectSweep::~ConnectSweep()
{
    _abortSubscription.cancel();
    _ready.reset();
    closeWaiting();
    if (_epoll >= 0)
        ::close(_epoll);
}

QCoro::Task<void> ConnectSweep::finished() const
{
    return _done.future();
}

void ConnectSweep::start(int position, const Target &target)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return; // out of descriptors: nothing is known there, as when nothing answers
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(target.port);
    address.sin_addr.s_addr = htonl(target.ipCode);
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        _connected(position, descriptor);
        return;
    }
    if (errno != EINPROGRESS) {
        ::close(descriptor); // refused at once: nothing listens there
        return;
    }
    if (_epoll < 0)
        _epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{.events = EPOLLOUT, .data = {.u64 = static_cast<quint64>(position)}};
    if (_epoll < 0 || epoll_ctl(_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        ::close(descriptor);
        return;
    }
    _waiting[static_cast<std::size_t>(position)] = descriptor;
    ++_pending;
}

void ConnectSweep::collectReady()
{
    std::array<epoll_event, 64> events{};
    int ready = 0;
    while (_pending > 0 && (ready = epoll_wait(_epoll, events.data(), events.size(), 0)) > 0) {
        for (int i = 0; i < ready; ++i) {
            const int position = static_cast<int>(events[i].data.u64);
            const int descriptor = std::exchange(_waiting[static_cast<std::size_t>(position)], -1);
            epoll_ctl(_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
            --_pending;
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0)
                _connected(position, descriptor);
            else
                ::close(descriptor);
        }
    }
    if (_pending == 0)
        end();
}

// What has not connected by now never will for this sweep.
void ConnectSweep::end()
{
    if (_done.isCompleted())
        return;
    _timeout.stop();
    if (_ready)
        _ready->setEnabled(false);
    closeWaiting();
    _done.complete();
}

void ConnectSweep::closeWaiting()
{
    for (int &descriptor : _waiting)
        if (descriptor >= 0)
            ::close(std::exchange(descriptor, -1));
    _pending = 0;
}
