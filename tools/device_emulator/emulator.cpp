/*
 * Opens a listener for each service of each device and connects accepted clients to that device.
 * The constructor takes over the records and loads the TLS set-up, listen() binds the ports, and
 * accepted descriptors then reach serve(). That hands SSH to the SSH sessions and gives the other
 * services a socket, a protocol and a Connection. Clients of one device share its record,
 * whichever port they came in on.
 */
#include "emulator.h"

#include "connection.h"
#include "device_certificate.h"
#include "families/family.h"
#include "protocols/cgminer_protocol.h"
#include "protocols/http_protocol.h"
#include "protocols/ssh_server.h"

#include <QSslSocket>
#include <stdexcept>
#include <unistd.h>

namespace {

std::unique_ptr<Protocol> protocolFor(Service service)
{
    switch (service) {
    case Service::http:
    case Service::https:
        return std::make_unique<HttpProtocol>();
    case Service::cgminer:
        return std::make_unique<CgminerProtocol>();
    case Service::ssh:
        break; // served by the SSH sessions, outside the connections of the other ports
    }
    // Only SSH gets here, and serve() branches off before asking for it, so no Connection is built
    // without a protocol.
    return nullptr;
}

} // namespace

Emulator::Emulator(std::vector<DeviceRecord> devices, const PortMap &ports, TrafficLog *traffic)
    : _ports(ports), _tls(deviceTlsConfiguration()), _traffic(traffic)
{
    _devices.reserve(devices.size());
    for (DeviceRecord &device : devices)
        _devices.push_back(std::make_unique<DeviceRecord>(std::move(device)));
}

int Emulator::listenerCount() const
{
    int count = 0;
    // Counts from the family each device has at the time of the call; ten devices with three
    // services each give 30. A later change of family can change this number but opens no
    // listener.
    for (const auto &device : _devices)
        count += static_cast<int>(device->family->services().size());
    return count;
}

void Emulator::listen()
{
    // Many clients connect at once during a scan; keep them waiting rather than refused.
    constexpr int backlog = 1024;
    for (const auto &device : _devices) {
        for (Service service : device->family->services()) {
            const quint16 port = _ports.port(service);
            try {
                // The callback outlives this loop, so it refers to the record on the heap, not to
                // the loop's pointer, and copies the service.
                _listeners.listen(device->address, port, backlog,
                                  [this, &device = *device, service](qintptr descriptor) {
                                      serve(descriptor, device, service);
                                  });
            } catch (const std::runtime_error &error) {
                throw std::runtime_error(QStringLiteral("cannot listen on %1:%2 (%3): %4")
                                             .arg(device->address.toString())
                                             .arg(port)
                                             .arg(serviceName(service), QString::fromLocal8Bit(error.what()))
                                             .toStdString());
            }
        }
    }
}

void Emulator::serve(qintptr descriptor, DeviceRecord &device, Service service)
{
    if (service == Service::ssh) {
        _sshSessions.serve(descriptor, DeviceContext{device, _ports, service}, _traffic);
        return;
    }
    QTcpSocket *socket = nullptr;
    if (service == Service::https) {
        auto *tls = new QSslSocket;
        tls->setSslConfiguration(_tls);
        socket = tls;
    } else {
        socket = new QTcpSocket;
    }
    // Once this succeeds the socket owns the descriptor; when it fails, the descriptor must still
    // be closed here.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    // The handshake can only start once the socket has its descriptor and its TLS configuration; a
    // plain socket fails the cast and skips it.
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        tls->startServerEncryption();
    auto *connection =
        new Connection(socket, protocolFor(service), DeviceContext{device, _ports, service}, _traffic);
    connection->setParent(this);
}
