/*
 * Offers a stored TLS ticket to a socket through its configuration and stores the ticket a
 * connected socket holds. A hash finds tickets by endpoint, a list orders the endpoints by their
 * last storing, and one mutex guards both.
 */
#include "device_api/http_client/tls_sessions.h"

#include <QSslConfiguration>
#include <QSslSocket>

// Never destroyed: a worker thread may still end an exchange while the process exits.
TlsSessions &TlsSessions::instance()
{
    static auto *const sessions = new TlsSessions;
    return *sessions;
}

void TlsSessions::prepare(QSslSocket &socket, const QString &endpoint)
{
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    {
        const std::lock_guard lock(_mutex);
        if (const auto found = _sessions.constFind(endpoint); found != _sessions.constEnd())
            configuration.setSessionTicket(found->ticket);
    }
    socket.setSslConfiguration(configuration);
}

void TlsSessions::keep(const QSslSocket &socket, const QString &endpoint)
{
    const QByteArray ticket = socket.sslConfiguration().sessionTicket();
    if (ticket.isEmpty())
        return;
    const std::lock_guard lock(_mutex);
    // The old place goes first, so that the list names each endpoint once and the renewed one
    // becomes the newest.
    if (const auto found = _sessions.constFind(endpoint); found != _sessions.constEnd())
        _order.erase(found->place);
    _sessions.insert(endpoint, {ticket, _order.insert(_order.end(), endpoint)});
    // One call adds at most one entry, so dropping one is enough: the 4097th endpoint pushes out
    // the oldest.
    if (_order.size() > static_cast<size_t>(maxSessions)) {
        _sessions.remove(_order.front());
        _order.pop_front();
    }
}
