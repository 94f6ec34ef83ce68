#include "services/miner_factory/miner_factory.h"

#include "models/miner/miner.h"
#include "services/miner_factory/family_miner_runtime.h"
#include "util/deletion_in_stretches.h"

MinerFactory::MinerFactory(std::shared_ptr<SettingsService> settingsService)
    : _runtime(std::make_shared<FamilyMinerRuntime>(std::move(settingsService)))
{ }

std::shared_ptr<Miner> MinerFactory::make(Farm farm, DeviceIpAddress ip, int range,
                                          FirmwareVendorEnum type) const
{
    // The records of a large group often go together, with the scan or the list that held them.
    return std::shared_ptr<Miner>(new Miner(std::move(farm), std::move(ip), range, _runtime, type),
                                  DeletionInStretches<Miner>());
}
