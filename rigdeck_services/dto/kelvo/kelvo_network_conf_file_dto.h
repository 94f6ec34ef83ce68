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
        return std::tuple{
            wire_record::field("dhcp", "dhcp", &KelvoNetworkConfFileDto::dhcp),
            wire_record::field("dnsservers", "dnsservers", &KelvoNetworkConfFileDto::dnsservers),
            wire_record::field("gateway", "gateway", &KelvoNetworkConfFileDto::gateway),
            wire_record::field("hostname", "hostname", &KelvoNetworkConfFileDto::hostname),
            wire_record::field("ipaddress", "ipaddress", &KelvoNetworkConfFileDto::ipaddress),
            wire_record::field("netmask", "netmask", &KelvoNetworkConfFileDto::netmask)};
    }
    KELVO_WIRE_RECORD(KelvoNetworkConfFileDto)
};
