#pragma once

#include "device_api/device_apis/auradine/auradine_device_interface.h"
#include "repository/base/repository.h"

// The repositories of Auradine devices. AuradineRepository, the one the vendor table names,
// logs in and reads and commands a device over HTTP; every task of a device that is not
// logged in (but its unlock) goes to AuradineLockedRepository, which reads it through the
// cgminer API and offers no command. Both
// share the statistics handlers of BaseAuradineRepository, written against the device
// interface.

class BaseAuradineRepository : public Repository {
public:
    QStringList repositoryLogTags() const override;

protected:
    // The statistics handlers over `api`, after the repository's own `handlers`.
    BaseAuradineRepository(const AuradineDeviceInterface &api, Handlers handlers);
    // The same, with the repository that reads the device while it is locked.
    BaseAuradineRepository(const AuradineDeviceInterface &api, Handlers handlers,
                           LockedReading lockedReading);

private:
    static Handlers withStatistics(const AuradineDeviceInterface &api, Handlers handlers);
};

// Reads devices that are not logged in; offers no command.
class AuradineLockedRepository : public BaseAuradineRepository {
public:
    AuradineLockedRepository();
    // The cgminer client of the device (TCP port 4028).
    HttpClient createClient(const Miner &miner) const override;
};

// Logs in over HTTP, then reads, changes pools, restarts and reboots.
class AuradineRepository : public BaseAuradineRepository {
public:
    AuradineRepository();
    // A pool change merged with the device's current pools.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

// The one repository of the `auradine` family, made on first use.
const Repository &auradineRepository();
