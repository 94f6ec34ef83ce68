#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The kinds of port an emulated device listens on.
enum class Service { http, https, cgminer, ssh };

struct ServiceInfo {
    Service service;
    const char *name;
    quint16 standardPort;
};

inline constexpr std::array<ServiceInfo, 4> serviceTable{{
    {Service::http, "http", 80},
    {Service::https, "https", 443},
    {Service::cgminer, "cgminer", 4028},
    {Service::ssh, "ssh", 22},
}};

QString serviceName(Service service);
std::optional<Service> serviceByName(const QString &name);
QStringList serviceNames();

// The port of each service: the standard ones, which need root, or shifted and overridden ones
// for runs without it. Devices that name their own ports (a redirect to their TLS port) read it here.
class PortMap {
public:
    PortMap();

    quint16 port(Service service) const;
    void set(Service service, quint16 port);
    // Shifts every port; throws std::invalid_argument when one would leave 1..65535.
    void shift(int offset);

private:
    std::array<quint16, serviceTable.size()> _ports{};
};
