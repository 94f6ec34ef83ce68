/*
 * Carries the network settings, with addresses kept as plain text and fields() naming a key for
 * each member.
 */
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
        // The keys differ from KelvoNetworkStatusDto, which says `dns` and `ip` where this record
        // says `dnsservers` and `ipaddress`, so the two cannot stand in for each other.
        return std::tuple{wire_record::field("dhcp", &KelvoNetworkConfFileDto::dhcp),
                          wire_record::field("dnsservers", &KelvoNetworkConfFileDto::dnsservers),
                          wire_record::field("gateway", &KelvoNetworkConfFileDto::gateway),
                          wire_record::field("hostname", &KelvoNetworkConfFileDto::hostname),
                          wire_record::field("ipaddress", &KelvoNetworkConfFileDto::ipaddress),
                          wire_record::field("netmask", &KelvoNetworkConfFileDto::netmask)};
    }
    KELVO_WIRE_RECORD(KelvoNetworkConfFileDto)
};
