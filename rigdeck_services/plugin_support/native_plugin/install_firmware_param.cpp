/*
 * Serialises the firmware installation parameters into the JSON object that NativePlugin sends for
 * both the real and the mock installation.
 */
#include "models/tasks/types/install_firmware_param.h"

Json InstallFirmwareParam::toJson() const
{
    return {
        {"ip", ip},
        {"sshPort", sshPort},
        {"firmwaresDirectory", firmwaresDirectory},
        {"firmwareName", firmwareName},
        {"firmwareVersion", firmwareVersion},
        {"forceModel", forceModel},
        {"connectionTimeoutSec", connectionTimeoutSec},
        {"installFwTimeoutSec", installFwTimeoutSec},
    };
}
