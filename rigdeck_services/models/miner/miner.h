#pragma once

#include "models/farm/farm.h"
#include "models/miner/miner_fields.h"
#include "services/isolate_service/isolate_result.h"

#include <any>

class MinersTask;

// One device as the running system holds it: its fields, bound to the network group in which
// it was found. Tasks reach the device through runMinerTask.
//
// Only what the task framework needs is declared so far; the binding to the settings, the
// login session and the vendor repository comes with the repository contract.
class Miner : public MinerFields {
public:
    Miner(Farm farm, DeviceIpAddress ip, int range, FirmwareVendorEnum type)
        : MinerFields(type, std::move(ip), range), _farm(std::move(farm))
    {
    }
    virtual ~Miner() = default;
    Miner(const Miner &) = delete;
    Miner &operator=(const Miner &) = delete;

    const Farm &farm() const { return _farm; }

    // Runs iteration `iteration` of `task` on this device through the handler that its
    // vendor's repository has for the task's class. Throws at once when there is none (or
    // the repository refuses the request); the device work itself fails the result.
    virtual IsolateResult<std::any> runMinerTask(MinersTask &task, int iteration) = 0;

private:
    Farm _farm;
};
