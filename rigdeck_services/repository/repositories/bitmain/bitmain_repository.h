#pragma once

#include "repository/base/repository.h"

// The repository of Antminer devices with their maker's stock firmware. Unlocked devices are
// read and commanded through their web interface (BitmainDeviceApi); a device that is not
// unlocked is read through the cgminer API (the "Stock" cgminer repository). Installing the
// maker's firmware and restoring CVITEK control boards go to the native plugin, also while a
// device is locked.
class BitmainRepository : public Repository {
public:
    BitmainRepository();

    QStringList repositoryLogTags() const override;

    // An install on stock firmware dated after InstallFirmwareTaskParam::minStockVersion() is refused at once, without a
    // worker; everything else runs through the handler table.
    IsolateResult<std::any> runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                         int iteration) const override;
    // The base request with the payload prepared for the device (bitmain_request_preparation).
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

// The one repository of the `bitmain` family, made on first use.
const Repository &bitmainRepository();
