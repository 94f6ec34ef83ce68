#pragma once

#include "device_api/device_apis/auradine/auradine_device_interface.h"
#include "repository/base/repository.h"

// The repositories of Auradine devices. AuradineRepository, the one the vendor table names,
// hands every task of a device that is not logged in (but its unlock) to
// AuradineLockedRepository, which reads it through the cgminer API, and everything else to
// AuradineUnlockedRepository, which logs in and reads and commands it over HTTP. Both share
// the statistics handlers of BaseAuradineRepository, written against the device interface.

class BaseAuradineRepository : public Repository {
public:
    QStringList repositoryLogTags() const override;

protected:
    // The statistics handlers over `api`, after the repository's own `handlers`.
    BaseAuradineRepository(const AuradineDeviceInterface &api, Handlers handlers);
};

// Reads devices that are not logged in; offers no command.
class AuradineLockedRepository : public BaseAuradineRepository {
public:
    AuradineLockedRepository();
    // The cgminer client of the device (TCP port 4028).
    HttpClient createClient(const Miner &miner) const override;
};

// Logs in over HTTP, then reads, changes pools, restarts and reboots.
class AuradineUnlockedRepository : public BaseAuradineRepository {
public:
    AuradineUnlockedRepository();
    // A pool change merged with the device's current pools.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

class AuradineRepository : public Repository {
public:
    AuradineRepository();

    QStringList repositoryLogTags() const override;
    IsolateResult<std::any> runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                         int iteration) const override;
    // Renew and drop the clients of both repositories.
    void updateClient(const Miner &miner) const override;
    void disposeClient(const Miner &miner) const override;
};

// The one repository of the `auradine` family, made on first use.
const Repository &auradineRepository();
