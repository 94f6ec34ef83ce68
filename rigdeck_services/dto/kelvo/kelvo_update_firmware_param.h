#pragma once

#include "models/tasks/types/install_fw_force_model_enum.h"

#include <QString>
#include <optional>

// What a firmware update takes: the folder of the firmware archives, a stock firmware file
// (for devices on stock firmware), the firmware name and version, and a model to force.
struct KelvoUpdateFirmwareParam {
    std::optional<QString> firmwareDirectory;
    std::optional<QString> stockFirmware;
    // Empty: the device's own firmware name.
    QString firmwareName;
    QString firmwareVersion;
    std::optional<InstallFwForceModelEnum> forceModel;
};
