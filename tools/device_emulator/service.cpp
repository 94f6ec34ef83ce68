/*
 * Looks up services in serviceTable and keeps a port for each, starting from the table's standard
 * ports.
 */
#include "service.h"

#include <stdexcept>

namespace {

const ServiceInfo &infoOf(Service service)
{
    // The enumerator's value is the index, so the table's rows must stay in the order of the enum.
    return serviceTable[static_cast<size_t>(service)];
}

} // namespace

QString serviceName(Service service)
{
    return QString::fromLatin1(infoOf(service).name);
}

std::optional<Service> serviceByName(const QString &name)
{
    for (const ServiceInfo &info : serviceTable) {
        if (name == QLatin1String(info.name))
            return info.service;
    }
    return std::nullopt;
}

QStringList serviceNames()
{
    QStringList names;
    for (const ServiceInfo &info : serviceTable)
        names << QString::fromLatin1(info.name);
    return names;
}

PortMap::PortMap()
{
    for (const ServiceInfo &info : serviceTable)
        _ports[static_cast<size_t>(info.service)] = info.standardPort;
}

quint16 PortMap::port(Service service) const
{
    return _ports[static_cast<size_t>(service)];
}

void PortMap::set(Service service, quint16 port)
{
    // Replaces the port outright; a shift made afterwards moves this one too.
    _ports[static_cast<size_t>(service)] = port;
}

void PortMap::shift(int offset)
{
    for (quint16 &port : _ports) {
        // The sum is an int, so it cannot wrap before the range check: 443 with offset 20000 gives
        // 20443, while 80 with 70000 gives 70080 and throws.
        const int shifted = port + offset;
        if (shifted < 1 || shifted > 65535)
            throw std::invalid_argument("port offset " + std::to_string(offset) + " moves port " +
                                        std::to_string(port) + " out of range");
        port = static_cast<quint16>(shifted);
    }
}
