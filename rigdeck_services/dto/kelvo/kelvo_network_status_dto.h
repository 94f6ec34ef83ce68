#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The network status of the device.
struct KelvoNetworkStatusDto {
    std::optional<bool> dhcp;
    std::vector<QString> dns;
    QString gateway;
    QString hostname;
    QString ip;
    QString mac;
    QString netmask;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("dhcp", "dhcp", &KelvoNetworkStatusDto::dhcp),
                          kelvo_wire::field("dns", "dns", &KelvoNetworkStatusDto::dns),
                          kelvo_wire::field("gateway", "gateway", &KelvoNetworkStatusDto::gateway),
                          kelvo_wire::field("hostname", "hostname", &KelvoNetworkStatusDto::hostname),
                          kelvo_wire::field("ip", "ip", &KelvoNetworkStatusDto::ip),
                          kelvo_wire::field("mac", "mac", &KelvoNetworkStatusDto::mac),
                          kelvo_wire::field("netmask", "netmask", &KelvoNetworkStatusDto::netmask)};
    }
    KELVO_WIRE_RECORD(KelvoNetworkStatusDto)
};
