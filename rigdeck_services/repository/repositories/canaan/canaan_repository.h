#pragma once

#include "repository/base/repository.h"

// The repository of Avalon devices on their stock firmware: unlock, reboot, pool change and the
// two statistics reads, over the devices' CGI pages (canaan_receivers, canaan_appliers). A pool
// change writes back the whole configuration a full read kept, with its working mode.
class CanaanRepository : public Repository {
public:
    CanaanRepository();

    QStringList repositoryLogTags() const override;
    // A pool change merged into the kept configuration; refused without one.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

// The one repository of the `canaan` family, made on first use.
const Repository &canaanRepository();
