/*
 * Reads a network configuration from JSON, writes it back under the same keys, and derives a
 * changed copy without touching the current record.
 */
#include "dto/kelvo/kelvo_input_network_conf_file_dto.h"

#include "util/json/json_helpers.h"

KelvoInputNetworkConfFileDto KelvoInputNetworkConfFileDto::fromJson(const Json &json)
{
    using namespace json_helpers;
    // Only the DNS list has a fallback, an empty list, and only the network check may stay empty.
    return {
        .dhcp = required<bool>(json, "dhcp"),
        .dnsservers = valueOr<std::vector<QString>>(json, "dnsservers", {}),
        .gateway = required<QString>(json, "gateway"),
        .hostname = required<QString>(json, "hostname"),
        .ipaddress = required<QString>(json, "ipaddress"),
        .netmask = required<QString>(json, "netmask"),
        .enableNetworkCheck = optional<bool>(json, "enable_network_check"),
    };
}

Json KelvoInputNetworkConfFileDto::toJson() const
{
    return Json{{"dhcp", dhcp},
                {"dnsservers", dnsservers},
                {"gateway", gateway},
                {"hostname", hostname},
                {"ipaddress", ipaddress},
                {"netmask", netmask},
                {"enable_network_check", enableNetworkCheck}};
}

KelvoInputNetworkConfFileDto KelvoInputNetworkConfFileDto::copyWith(bool newDhcp, Changes changes) const
{
    // With only hostname given as "rig2", the other texts and the DNS list stay as they are. An
    // empty list or text that is given still replaces the old value.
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
