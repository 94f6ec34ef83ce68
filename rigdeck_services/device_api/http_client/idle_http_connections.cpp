#include "device_api/http_client/idle_http_connections.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace {

// An idle connection has nothing to read; anything there (the device's close, a reset, stray
// bytes) makes it unfit for a request.
bool isQuiet(int descriptor)
{
    pollfd watch{.fd = descriptor, .events = POLLIN | POLLRDHUP, .revents = 0};
    return ::poll(&watch, 1, 0) == 0;
}

} // namespace

// Never destroyed: a worker thread may still end an exchange while the process exits, and the
// descriptors close with the process.
IdleHttpConnections &IdleHttpConnections::instance()
{
    static auto *const connections = new IdleHttpConnections;
    return *connections;
}

int IdleHttpConnections::take(const QString &endpoint)
{
    const std::lock_guard lock(_mutex);
    closeExpired();
    for (auto it = _idle.end(); it != _idle.begin();) {
        --it;
        if (it->endpoint != endpoint)
            continue;
        const int descriptor = it->descriptor;
        it = _idle.erase(it);
        if (isQuiet(descriptor))
            return descriptor;
        ::close(descriptor);
    }
    return -1;
}

void IdleHttpConnections::put(const QString &endpoint, int descriptor)
{
    const std::lock_guard lock(_mutex);
    closeExpired();
    const auto sameDevice = [&](const Idle &idle) { return idle.endpoint == endpoint; };
    if (std::count_if(_idle.begin(), _idle.end(), sameDevice) >= maxPerDevice) {
        const auto oldest = std::find_if(_idle.begin(), _idle.end(), sameDevice);
        ::close(oldest->descriptor);
        _idle.erase(oldest);
    }
    if (static_cast<int>(_idle.size()) >= maxTotal) {
        ::close(_idle.front().descriptor);
        _idle.pop_front();
    }
    _idle.push_back({endpoint, descriptor, std::chrono::steady_clock::now()});
}

void IdleHttpConnections::closeExpired()
{
    const auto now = std::chrono::steady_clock::now();
    while (!_idle.empty() && now - _idle.front().since >= maxIdle) {
        ::close(_idle.front().descriptor);
        _idle.pop_front();
    }
}
