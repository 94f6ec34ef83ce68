/*
 * Plays a device on port 4028: the bytes of each connection gather in a buffer of their own until
 * they parse as JSON, then the request is recorded, the scripted reply is computed, and the mode
 * decides whether it is sent, withheld or dripped out. Qt signals drive this, so the test must run
 * an event loop while the client waits.
 */
#include "fake_cgminer_device.h"

#include "util/json/json.h"

#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

FakeCgminerDevice::FakeCgminerDevice(const QString &address, Reply reply, Mode mode)
    : _reply(std::move(reply)), _mode(mode)
{
    if (!_server.listen(QHostAddress(address), 4028))
        ADD_FAILURE() << "cannot listen on " << address.toStdString()
                      << ":4028: " << _server.errorString().toStdString();
    QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection())
            accept(socket);
    });
}

void FakeCgminerDevice::accept(QTcpSocket *socket)
{
    socket->setParent(&_server);
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
        *received += socket->readAll();
        // A request may arrive in several reads. A prefix such as {"command": does not parse, so
        // the buffer is kept and the next readyRead adds to it.
        if (!Json::accept(received->constBegin(), received->constEnd()))
            return;
        _requests << *received;
        const QByteArray reply = _reply(*received);
        received->clear();
        switch (_mode) {
        case Mode::answer:
            socket->write(reply);
            socket->disconnectFromHost();
            break;
        case Mode::neverAnswer:
            break;
        case Mode::trickle: {
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket,
                             [socket, timer, reply, sent = qsizetype(0)]() mutable {
                                 // The close takes a tick of its own: a 3-byte reply is written at
                                 // about 50, 100 and 150 ms, and the socket closes at about 200
                                 // ms.
                                 if (sent == reply.size()) {
                                     timer->stop();
                                     socket->disconnectFromHost();
                                     return;
                                 }
                                 socket->write(reply.mid(sent++, 1));
                             });
            timer->start(50);
            break;
        }
        }
    });
}
