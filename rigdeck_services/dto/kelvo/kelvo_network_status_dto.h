/*
 * Carries the network state that KelvoSystemInfoDto embeds, including the `mac` that
 * KelvoNetworkConfFileDto does not have.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The network status of the device.
struct KelvoNetworkStatusDto {
    // Three states: absent means that DHCP use was not given, which is not the same as false; the
    // settings record has a plain bool instead.
    std::optional<bool> dhcp;
    std::vector<QString> dns;
    QString gateway;
    QString hostname;
    QString ip;
    QString mac;
    QString netmask;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("dhcp", &KelvoNetworkStatusDto::dhcp),
                          wire_record::field("dns", &KelvoNetworkStatusDto::dns),
                          wire_record::field("gateway", &KelvoNetworkStatusDto::gateway),
                          wire_record::field("hostname", &KelvoNetworkStatusDto::hostname),
                          wire_record::field("ip", &KelvoNetworkStatusDto::ip),
                          wire_record::field("mac", &KelvoNetworkStatusDto::mac),
                          wire_record::field("netmask", &KelvoNetworkStatusDto::netmask)};
    }
    KELVO_WIRE_RECORD(KelvoNetworkStatusDto)
};
