#pragma once

#include <QHash>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>

class QTcpSocket;

// The HTTP connections of one thread's device requests (a pool worker's, which runs every piece
// of work of a device): at most one connection to each endpoint (scheme, host and port) at a
// time, kept open between requests so that a device's requests follow one another on it, and
// only TLS-handshaken once.
//
// A request first asks for its endpoint's turn; once it has it, it sends on the connection kept
// from before, when there is one it may take, or opens one; when done it gives the connection
// back, to be kept when the reply leaves it reusable, and the next request in line gets its
// turn. Bounded: a few hundred kept in all (each holds a descriptor here and a connection on the
// device), each for a short idle time (devices close idle connections after a few seconds); one
// the device closed or wrote to while idle is dropped when found. The connections of a device
// whose work has ended are closed at once (`closeIdle`).
//
// Lives on its thread, which installs it for as long as it exists; everything runs there.
class DeviceConnections {
public:
    static constexpr int maxIdle = 256;
    static constexpr std::chrono::seconds maxIdleTime{2};

    DeviceConnections();
    ~DeviceConnections();
    DeviceConnections(const DeviceConnections &) = delete;
    DeviceConnections &operator=(const DeviceConnections &) = delete;

    // The calling thread's set; none on threads that installed none.
    static DeviceConnections *current();

    // Called with the connection to use once it is the request's turn: a kept one (the caller
    // owns it from then on), or none, when the caller opens its own.
    using Grant = std::function<void(QTcpSocket *kept)>;

    // Asks for `endpoint`'s turn; `grant` may run before this returns. A request that must not be
    // sent twice (`mayReuse` false) never gets a kept connection: it is closed for a new one.
    // Gives an id that `cancel` takes while the turn has not come.
    std::uint64_t request(const QString &endpoint, bool mayReuse, Grant grant);
    // Leaves the queue; nothing happens once the turn has come.
    void cancel(std::uint64_t id);
    // Ends the turn of the request that has it: `keep` (none when the connection is not fit for
    // another request) is kept and owned from now on.
    void release(const QString &endpoint, QTcpSocket *keep);

    // Keeps `connected`, a connection opened elsewhere, for the endpoint's next request (it is
    // owned from now on); it is closed instead when the endpoint is in use or keeps one already.
    void adopt(const QString &endpoint, QTcpSocket *connected);

    // Closes the kept connections of every endpoint of `host`.
    void closeIdle(const QString &host);

private:
    struct Waiter {
        std::uint64_t id;
        bool mayReuse;
        Grant grant;
    };
    struct Endpoint {
        bool busy = false;
        QTcpSocket *idle = nullptr;
        std::list<QString>::iterator idleOrder; // in `_idleOrder`, while `idle` is set
        std::chrono::steady_clock::time_point idleSince;
        std::deque<Waiter> waiters;
    };

    // Gives the turn to the request, with the kept connection when it may take it.
    void grantTurn(Endpoint &endpoint, bool mayReuse, const Grant &grant);
    void keepIdle(const QString &name, Endpoint &endpoint, QTcpSocket *keep);
    QTcpSocket *takeIdle(Endpoint &endpoint);
    void dropIdle(Endpoint &endpoint);
    void forgetIfUnused(const QString &name);
    void closeExpired();

    QHash<QString, Endpoint> _endpoints;
    std::list<QString> _idleOrder; // the endpoints with a kept connection, the oldest first
    std::uint64_t _nextId = 1;
    QTimer _expiry;
};
