#include "services/miner_factory/miner_factory.h"

#include "models/miner/miner.h"
#include "services/miner_factory/family_miner_runtime.h"

MinerFactory::MinerFactory(std::shared_ptr<SettingsService> settingsService)
    : _runtime(std::make_shared<FamilyMinerRuntime>(std::move(settingsService)))
{ }

std::shared_ptr<Miner> MinerFactory::make(Farm farm, DeviceIpAddress ip, int range,
                                          FirmwareVendorEnum type) const
{
    return std::make_shared<Miner>(std::move(farm), std::move(ip), range, _runtime, type);
}
