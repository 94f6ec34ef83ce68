/*
 * Queues requests per endpoint and keeps their finished sockets for reuse. `request` grants a free
 * endpoint at once or adds a waiter; `release` ends the turn, stores the socket it is given and
 * grants the first waiter, which may take that same socket. An endpoint is listed in `_idleOrder`
 * exactly while it keeps a socket, and keepIdle and takeIdle maintain that pairing. Entries with
 * no turn, socket or waiter are erased, so the map does not grow with every device ever contacted.
 */
#include "device_api/http_client/device_connections.h"

#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace {
thread_local DeviceConnections *installed = nullptr;

// Later, not at once: the connection may be the one whose signal is being handled.
void discard(QTcpSocket *socket)
{
    if (!socket)
        return;
    socket->abort();
    socket->deleteLater();
}

// The key of an endpoint starts with its host and a blank.
bool isOfHost(const QString &endpoint, const QString &host)
{
    return endpoint.size() > host.size() && endpoint.startsWith(host) && endpoint[host.size()] == u' ';
}
} // namespace

DeviceConnections::DeviceConnections()
{
    installed = this;
    // Checked every second, so an idle connection is closed about three seconds after its last use
    // at the latest, as long as the event loop runs.
    _expiry.setInterval(maxIdleTime / 2);
    QObject::connect(&_expiry, &QTimer::timeout, [this] { closeExpired(); });
}

DeviceConnections::~DeviceConnections()
{
    // A set created later on this thread may have taken the place and must stay installed.
    if (installed == this)
        installed = nullptr;
    // Kept sockets have no parent, so nothing else would delete them. Requests still waiting are
    // dropped without their grant being called.
    for (Endpoint &endpoint : _endpoints)
        delete endpoint.idle;
}

DeviceConnections *DeviceConnections::current()
{
    return installed;
}

std::uint64_t DeviceConnections::request(const QString &endpoint, bool mayReuse, Grant grant)
{
    // Comes before the lookup because it may erase entries, which could invalidate a reference
    // into the hash.
    closeExpired();
    Endpoint &state = _endpoints[endpoint];
    const std::uint64_t id = _nextId++;
    if (state.busy || !state.waiters.empty()) {
        state.waiters.push_back({id, mayReuse, std::move(grant)});
        return id;
    }
    grantTurn(state, mayReuse, grant);
    return id;
}

void DeviceConnections::cancel(std::uint64_t id)
{
    // The id does not tell its endpoint, so all queues are searched. A granted request is in none
    // of them.
    for (auto it = _endpoints.begin(); it != _endpoints.end(); ++it) {
        auto &waiters = it->waiters;
        const auto found = std::find_if(waiters.begin(), waiters.end(),
                                        [id](const Waiter &waiter) { return waiter.id == id; });
        if (found == waiters.end())
            continue;
        waiters.erase(found);
        forgetIfUnused(it.key());
        return;
    }
}

void DeviceConnections::release(const QString &endpoint, QTcpSocket *keep)
{
    const auto found = _endpoints.find(endpoint);
    if (found == _endpoints.end()) {
        discard(keep);
        return;
    }
    Endpoint &state = *found;
    state.busy = false;
    if (keep)
        keepIdle(endpoint, state, keep);
    if (!state.waiters.empty()) {
        // Taken out of the queue before the grant runs, since the grant may call back into this
        // set and change the queue.
        Waiter next = std::move(state.waiters.front());
        state.waiters.pop_front();
        grantTurn(state, next.mayReuse, next.grant);
        return;
    }
    forgetIfUnused(endpoint);
}

void DeviceConnections::adopt(const QString &endpoint, QTcpSocket *connected)
{
    Endpoint &state = _endpoints[endpoint];
    // An entry the lookup has just created is neither busy nor keeping a socket, so it always
    // takes the connection and is not left unused.
    if (state.busy || state.idle)
        discard(connected);
    else
        keepIdle(endpoint, state, connected);
}

void DeviceConnections::keepIdle(const QString &name, Endpoint &endpoint, QTcpSocket *keep)
{
    // Without this the socket would be destroyed together with its former parent.
    keep->setParent(nullptr);
    dropIdle(endpoint);
    endpoint.idle = keep;
    endpoint.idleSince = std::chrono::steady_clock::now();
    // Appending keeps the list sorted by age, which closeExpired and the limit below rely on. The
    // 257th connection pushes out the first in the list, never the one just added.
    endpoint.idleOrder = _idleOrder.insert(_idleOrder.end(), name);
    if (_idleOrder.size() > static_cast<size_t>(maxIdle)) {
        const QString oldest = _idleOrder.front();
        dropIdle(_endpoints[oldest]);
        forgetIfUnused(oldest);
    }
    if (!_expiry.isActive())
        _expiry.start();
}

void DeviceConnections::closeIdle(const QString &host)
{
    for (auto it = _idleOrder.begin(); it != _idleOrder.end();) {
        // Copied, and the iterator moved on, before dropIdle erases this list node.
        const QString endpoint = *it++;
        if (!isOfHost(endpoint, host))
            continue;
        dropIdle(_endpoints[endpoint]);
        forgetIfUnused(endpoint);
    }
}

void DeviceConnections::grantTurn(Endpoint &endpoint, bool mayReuse, const Grant &grant)
{
    // Set before the grant runs, so that a request made from inside it queues up.
    endpoint.busy = true;
    QTcpSocket *kept = takeIdle(endpoint);
    if (kept && !mayReuse) {
        discard(kept);
        kept = nullptr;
    }
    grant(kept);
}

// A kept connection serves only while the device has neither closed it nor sent anything.
QTcpSocket *DeviceConnections::takeIdle(Endpoint &endpoint)
{
    QTcpSocket *socket = std::exchange(endpoint.idle, nullptr);
    if (!socket)
        return nullptr;
    _idleOrder.erase(endpoint.idleOrder);
    // Bytes that arrived while idle belong to no request and would be taken for the start of the
    // next reply.
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
        return socket;
    discard(socket);
    return nullptr;
}

void DeviceConnections::dropIdle(Endpoint &endpoint)
{
    discard(takeIdle(endpoint));
}

void DeviceConnections::forgetIfUnused(const QString &name)
{
    const auto found = _endpoints.find(name);
    if (found != _endpoints.end() && !found->busy && !found->idle && found->waiters.empty())
        _endpoints.erase(found);
}

void DeviceConnections::closeExpired()
{
    const auto now = std::chrono::steady_clock::now();
    while (!_idleOrder.empty()) {
        const QString oldest = _idleOrder.front();
        Endpoint &endpoint = _endpoints[oldest];
        // The list is ordered by age, so everything after the first connection still young enough
        // is younger too.
        if (now - endpoint.idleSince < maxIdleTime)
            break;
        dropIdle(endpoint);
        forgetIfUnused(oldest);
    }
    if (_idleOrder.empty())
        _expiry.stop();
}
