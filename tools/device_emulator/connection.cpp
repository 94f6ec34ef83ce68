#include "connection.h"

#include <QTcpSocket>
#include <QTimer>

Connection::Connection(QTcpSocket *socket, std::unique_ptr<Protocol> protocol, DeviceContext context)
    : socket_(socket), protocol_(std::move(protocol)), context_(context)
{
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &Connection::readRequests);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (auto greeting = protocol_->greeting(context_))
        send(*greeting);
    readRequests();
}

void Connection::readRequests()
{
    buffer_ += socket_->readAll();
    while (!replying_ && !silent_) {
        const auto reply = protocol_->answer(buffer_, context_);
        if (!reply)
            return;
        send(*reply);
    }
    if (silent_)
        buffer_.clear();
}

void Connection::send(const Reply &reply)
{
    const Behaviour &behaviour = context_.device.behaviour;
    const auto shaped = misbehave(reply, behaviour.misbehaviour);
    if (!shaped) {
        silent_ = true;
        return;
    }
    if (behaviour.latency.count() <= 0) {
        write(*shaped);
        return;
    }
    replying_ = true;
    QTimer::singleShot(behaviour.latency, this, [this, shaped = *shaped] {
        replying_ = false;
        write(shaped);
        if (socket_->state() == QAbstractSocket::ConnectedState)
            readRequests();
    });
}

void Connection::write(const Reply &reply)
{
    socket_->write(reply.bytes);
    if (reply.close) {
        replying_ = true; // nothing more is answered on a connection being closed
        socket_->disconnectFromHost();
    }
}
