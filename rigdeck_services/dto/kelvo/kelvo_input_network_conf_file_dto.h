#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// A device's network configuration as a network change writes it: the whole body of the
// POST, at the top level.
struct KelvoInputNetworkConfFileDto {
    bool dhcp = false;
    std::vector<QString> dnsservers;
    QString gateway;
    QString hostname;
    QString ipaddress;
    QString netmask;
    std::optional<bool> enableNetworkCheck;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("dhcp", &KelvoInputNetworkConfFileDto::dhcp),
                          wire_record::field("dnsservers", &KelvoInputNetworkConfFileDto::dnsservers),
                          wire_record::field("gateway", &KelvoInputNetworkConfFileDto::gateway),
                          wire_record::field("hostname", &KelvoInputNetworkConfFileDto::hostname),
                          wire_record::field("ipaddress", &KelvoInputNetworkConfFileDto::ipaddress),
                          wire_record::field("netmask", &KelvoInputNetworkConfFileDto::netmask),
                          wire_record::field("enable_network_check", "enableNetworkCheck",
                                             &KelvoInputNetworkConfFileDto::enableNetworkCheck)};
    }
    KELVO_WIRE_RECORD(KelvoInputNetworkConfFileDto)

    // The values a network change gives besides `dhcp`; an absent one keeps the current value.
    struct Changes {
        std::optional<std::vector<QString>> dnsservers;
        std::optional<QString> gateway;
        std::optional<QString> hostname;
        std::optional<QString> ipaddress;
        std::optional<QString> netmask;
    };
    // A new record with `dhcp`, every given value, and the network check switched off.
    KelvoInputNetworkConfFileDto copyWith(bool newDhcp, Changes changes) const
    {
        return {
            .dhcp = newDhcp,
            .dnsservers = changes.dnsservers.value_or(dnsservers),
            .gateway = changes.gateway.value_or(gateway),
            .hostname = changes.hostname.value_or(hostname),
            .ipaddress = changes.ipaddress.value_or(ipaddress),
            .netmask = changes.netmask.value_or(netmask),
            .enableNetworkCheck = false,
        };
    }
};
