#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The network configuration as the settings document holds it.
struct KelvoNetworkConfFileDto {
    bool dhcp = false;
    std::vector<QString> dnsservers;
    QString gateway;
    QString hostname;
    QString ipaddress;
    QString netmask;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("dhcp", "dhcp", &KelvoNetworkConfFileDto::dhcp),
                          kelvo_wire::field("dnsservers", "dnsservers", &KelvoNetworkConfFileDto::dnsservers),
                          kelvo_wire::field("gateway", "gateway", &KelvoNetworkConfFileDto::gateway),
                          kelvo_wire::field("hostname", "hostname", &KelvoNetworkConfFileDto::hostname),
                          kelvo_wire::field("ipaddress", "ipaddress", &KelvoNetworkConfFileDto::ipaddress),
                          kelvo_wire::field("netmask", "netmask", &KelvoNetworkConfFileDto::netmask)};
    }
    KELVO_WIRE_RECORD(KelvoNetworkConfFileDto)
};
