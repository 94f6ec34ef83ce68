#pragma once

#include "models/tasks/types/install_firmware_param.h"
#include "models/tasks/types/install_fw_force_model_enum.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// What a firmware installation takes: the device's SSH port, the folder of the firmware
// archives, the firmware name (may be empty) and version, and a model to force.
struct InstallFirmwareTaskParam {
    int port = 22;
    QString fwDir;
    QString fwName;
    QString fwVersion;
    std::optional<InstallFwForceModelEnum> forceModel;

    // Stock firmware dated after this day cannot be replaced.
    static QDateTime minStockVersion() { return QDateTime(QDate(2024, 2, 28), QTime(0, 0)); }

    // The native installer's parameters for the device at `host` (an address, maybe with a
    // port) on try `k`: each try waits longer. Missing time-outs take the default
    // update-connection and send time-outs; the install may take twice the send time-out.
    InstallFirmwareParam toFfiParam(const QString &host, int k,
                                    std::optional<std::chrono::milliseconds> sendTimeout,
                                    std::optional<std::chrono::milliseconds> connectTimeout) const;
};
