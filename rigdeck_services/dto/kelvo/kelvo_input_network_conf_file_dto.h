#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// A device's network configuration as a network change writes it.
struct KelvoInputNetworkConfFileDto {
    bool dhcp = false;
    std::vector<QString> dnsservers;
    QString gateway;
    QString hostname;
    QString ipaddress;
    QString netmask;
    std::optional<bool> enableNetworkCheck;

    // "dhcp", "gateway", "hostname", "ipaddress" and "netmask" are required; a missing
    // "dnsservers" is an empty list. Throws on a missing or mistyped value.
    static KelvoInputNetworkConfFileDto fromJson(const Json &json);
    Json toJson() const;

    // Changes of a network change: `dhcp` always, every other given value; the network check
    // is switched off.
    struct Changes {
        std::optional<std::vector<QString>> dnsservers;
        std::optional<QString> gateway;
        std::optional<QString> hostname;
        std::optional<QString> ipaddress;
        std::optional<QString> netmask;
    };
    KelvoInputNetworkConfFileDto copyWith(bool newDhcp, Changes changes) const;

    bool operator==(const KelvoInputNetworkConfFileDto &) const = default;
};
