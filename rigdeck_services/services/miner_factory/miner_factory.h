#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "models/farm/farm.h"
#include "runtime/device_ip_address.h"

#include <memory>

class Miner;
class MinerRuntime;
class SettingsService;

// Makes the device records of the running system, each served by its family's repository
// under the settings of one settings service; all the records it makes share one runtime.
class MinerFactory {
public:
    // Throws AppException without a settings service.
    explicit MinerFactory(std::shared_ptr<SettingsService> settingsService);

    std::shared_ptr<Miner> make(Farm farm, DeviceIpAddress ip, int range, FirmwareVendorEnum type) const;

private:
    std::shared_ptr<const MinerRuntime> _runtime;
};
