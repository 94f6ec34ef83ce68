#pragma once

#include "dto/kelvo/kelvo_input_network_conf_file_dto.h"
#include "util/json/json.h"

#include <QString>
#include <array>
#include <optional>

// One wanted network change of a device: a line of the network-configuration CSV file
// (current address, host name, DHCP flag, address, mask, gateway, two DNS servers). Absent
// values keep the device's current ones.
struct MinerNetworkConfigChange {
    QString currentIp;
    std::optional<QString> hostname;
    bool dhcp = false;
    std::optional<QString> ip;
    std::optional<QString> netmask;
    std::optional<QString> gateway;
    std::array<std::optional<QString>, 2> dns;

    // `index` is the line's 0-based number in the file. Fails with an AppException naming
    // the 1-based line when the current address is missing or the DHCP flag is neither
    // "true" nor "false"; the other columns may be missing or empty.
    static MinerNetworkConfigChange fromCsvFileLine(const QString &line, int index);

    // The device's network configuration from `current` (its network settings as JSON, null
    // when they were never read) with this change applied; none without settings or when they
    // do not decode.
    std::optional<KelvoInputNetworkConfFileDto> toSettingsConfig(const Json &current) const;
};
