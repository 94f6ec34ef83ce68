/*
 * Serialises the restore parameters into the JSON object that NativePlugin::restoreCvitekFirmware
 * sends to the plugin.
 */
#include "plugin_support/native_plugin/restore_cvitek_firmware_param.h"

Json RestoreCvitekFirmwareParam::toJson() const
{
    return {
        {"ip", ip},
        {"sshPort", sshPort},
        {"connectionTimeoutSec", connectionTimeoutSec},
        {"installFwTimeoutSec", installFwTimeoutSec},
        {"ignore", ignore},
    };
}
