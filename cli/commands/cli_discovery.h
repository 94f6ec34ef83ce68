#pragma once

#include "models/farm/farm.h"
#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>

// The scan of a command's addresses.
class CliDiscovery {
public:
    explicit CliDiscovery(Farm farm) : _farm(std::move(farm)) {}

    // The devices found, in address order.
    QCoro::Task<MinersTask::Miners> discoverMiners();

private:
    Farm _farm;
};
