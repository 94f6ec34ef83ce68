/*
 * Serves one client connection: incoming bytes gather in a buffer, the protocol takes requests off
 * its front, and each reply is shaped by the device's behaviour, delayed if asked, and written.
 * `_replying` holds further requests back while a reply is waiting or a stream or closing has
 * taken the connection; `_silent` ends answering for good.
 */
#include "connection.h"

#include "reply_streamer.h"
#include "traffic_log.h"

#include <QTcpSocket>
#include <QTimer>
#include <utility>

Connection::Connection(QTcpSocket *socket, std::unique_ptr<Protocol> protocol, DeviceContext context,
                       TrafficLog *traffic)
    : _socket(socket), _protocol(std::move(protocol)), _context(context), _traffic(traffic)
{
    if (_traffic)
        _trafficConnection =
            _traffic->accepted(_context.device.address, _context.ports.port(_context.service),
                               _context.service == Service::https);
    _socket->setParent(this);
    connect(_socket, &QTcpSocket::readyRead, this, &Connection::readRequests);
    connect(_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (auto greeting = _protocol->greeting(_context))
        send(*greeting, {});
    // Bytes may have arrived before `readyRead` was connected, and no signal would come for them.
    readRequests();
}

void Connection::readRequests()
{
    _buffer += _socket->readAll();
    while (!_replying && !_silent) {
        const QByteArray unanswered = _buffer;
        const auto reply = _protocol->answer(_buffer, _context);
        if (!reply)
            return;
        // What the protocol removed from the front is the request: of 120 bytes with 20 left, the
        // first 100.
        const QByteArray request = unanswered.left(unanswered.size() - _buffer.size());
        if (_traffic)
            _request = request;
        send(*reply, request);
    }
    // Keeps the buffer from growing while the client goes on sending.
    if (_silent)
        _buffer.clear();
}

void Connection::send(const Reply &reply, const QByteArray &request)
{
    const Behaviour &behaviour = _context.device.behaviour;
    const auto shaped = misbehavesOn(behaviour, request) ? misbehave(reply, behaviour) : reply;
    if (!shaped) {
        _silent = true;
        return;
    }
    if (behaviour.latency.count() <= 0) {
        write(*shaped);
        return;
    }
    _replying = true;
    QTimer::singleShot(behaviour.latency, this, [this, shaped = *shaped] {
        // Cleared before writing, because `write` sets it again for a stream or a close.
        _replying = false;
        write(shaped);
        // Requests that came during the delay were only buffered, so they are taken up now.
        if (_socket->state() == QAbstractSocket::ConnectedState)
            readRequests();
    });
}

void Connection::write(const Reply &reply)
{
    if (_traffic)
        _traffic->replied(_trafficConnection, std::exchange(_request, {}));
    _socket->write(reply.bytes);
    if (reply.stream) {
        _replying = true; // the stream holds the connection from now on
        new ReplyStreamer(_socket, *reply.stream, reply.close);
        return;
    }
    if (reply.close) {
        _replying = true; // nothing more is answered on a connection being closed
        _socket->disconnectFromHost();
    }
}
