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
        return std::tuple{
            kelvo_wire::field("dhcp", "dhcp", &KelvoInputNetworkConfFileDto::dhcp),
            kelvo_wire::field("dnsservers", "dnsservers", &KelvoInputNetworkConfFileDto::dnsservers),
            kelvo_wire::field("gateway", "gateway", &KelvoInputNetworkConfFileDto::gateway),
            kelvo_wire::field("hostname", "hostname", &KelvoInputNetworkConfFileDto::hostname),
            kelvo_wire::field("ipaddress", "ipaddress", &KelvoInputNetworkConfFileDto::ipaddress),
            kelvo_wire::field("netmask", "netmask", &KelvoInputNetworkConfFileDto::netmask),
            kelvo_wire::field("enable_network_check", "enableNetworkCheck",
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
