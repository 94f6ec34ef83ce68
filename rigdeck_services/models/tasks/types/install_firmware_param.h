#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>

// The parameters of the plugin's firmware installation (real and simulated).
struct InstallFirmwareParam {
    QString ip; // IPv4 address without a port
    int sshPort = 0;
    std::optional<QString> firmwaresDirectory;
    std::optional<QString> firmwareName;
    std::optional<QString> firmwareVersion;
    std::optional<QString> forceModel;
    double connectionTimeoutSec = 0;
    double installFwTimeoutSec = 0;

    Json toJson() const;
};
