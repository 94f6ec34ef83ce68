#pragma once

#include "device_context.h"
#include "protocols/protocol.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class QTcpSocket;
class TrafficLog;

// One client connection to one port of a device: gathers what the client sends, lets the port's
// protocol answer, and sends each answer the way the device behaves (late, cut, spoilt or never).
// It deletes itself when the connection ends. With a traffic log, it logs itself and every
// request it answers there.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(QTcpSocket *socket, std::unique_ptr<Protocol> protocol, DeviceContext context,
               TrafficLog *traffic = nullptr);

private:
    void readRequests();
    // `request`: what the reply answers, empty for a greeting.
    void send(const Reply &reply, const QByteArray &request);
    void write(const Reply &reply);

    QTcpSocket *_socket;
    std::unique_ptr<Protocol> _protocol;
    DeviceContext _context;
    QByteArray _buffer;
    bool _replying = false; // one reply at a time: requests after it wait in the buffer
    bool _silent = false;   // a device that never answers only reads from now on
    TrafficLog *_traffic;
    int _trafficConnection = 0;
    QByteArray _request; // the request being answered, while traffic is logged
};
