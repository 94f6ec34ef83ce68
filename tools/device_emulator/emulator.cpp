#include "emulator.h"

#include "connection.h"
#include "device_certificate.h"
#include "families/family.h"
#include "protocols/cgminer_protocol.h"
#include "protocols/http_protocol.h"
#include "protocols/ssh_server.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <stdexcept>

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
        break; // served by SshServer, outside the connections of the other ports
    }
    return nullptr;
}

} // namespace

Emulator::Emulator(std::vector<DeviceRecord> devices, const PortMap &ports)
    : _ports(ports), _tls(deviceTlsConfiguration())
{
    _devices.reserve(devices.size());
    for (DeviceRecord &device : devices)
        _devices.push_back(std::make_unique<DeviceRecord>(std::move(device)));
}

int Emulator::listenerCount() const
{
    int count = 0;
    for (const auto &device : _devices)
        count += static_cast<int>(device->family->services().size());
    return count;
}

void Emulator::listen()
{
    for (const auto &device : _devices) {
        for (Service service : device->family->services()) {
            QTcpServer *server = createServer(service, *device);
            // Many clients connect at once during a scan; keep them waiting rather than refused.
            server->setListenBacklogSize(1024);
            server->setMaxPendingConnections(1024);
            const quint16 port = _ports.port(service);
            if (!server->listen(device->address, port))
                throw std::runtime_error(QStringLiteral("cannot listen on %1:%2 (%3): %4")
                                             .arg(device->address.toString())
                                             .arg(port)
                                             .arg(serviceName(service), server->errorString())
                                             .toStdString());
            acceptConnections(server, *device, service);
        }
    }
}

QTcpServer *Emulator::createServer(Service service, DeviceRecord &device)
{
    if (service == Service::ssh)
        return new SshServer(device, _ports, this);
    if (service != Service::https)
        return new QTcpServer(this);
    auto *server = new QSslServer(this);
    server->setSslConfiguration(_tls);
    return server;
}

void Emulator::acceptConnections(QTcpServer *server, DeviceRecord &device, Service service)
{
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server, &device, service] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            auto *connection =
                new Connection(socket, protocolFor(service), DeviceContext{device, _ports, service});
            connection->setParent(server);
        }
    });
}
