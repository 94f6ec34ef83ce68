#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>

// The parameters of the plugin's firmware restoration on a CVITEK control board.
struct RestoreCvitekFirmwareParam {
    QString ip; // IPv4 address without a port
    int sshPort = 22;
    std::optional<double> connectionTimeoutSec;
    double installFwTimeoutSec = 0;
    bool ignore = false;

    Json toJson() const;
};
