#pragma once

#include "repository/base/repository.h"

// The repository of devices that run the Kelvo firmware: 23 task handlers over its REST
// interface under /api/v1 (kelvo_receivers make the requests, kelvo_appliers write the
// record, kelvo_request_preparation makes each device's payload). Locate and unlock are
// offered while a device is locked.
class KelvoRepository : public Repository {
public:
    KelvoRepository();

    QStringList repositoryLogTags() const override;
    // "http://<address>/api/v1" with the miner's update-connection, send and receive time-outs.
    HttpClient createClient(const Miner &miner) const override;
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

// The one repository of the `kelvo` family, made on first use.
const Repository &kelvoRepository();
