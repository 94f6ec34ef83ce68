#pragma once

#include "models/farm/farm.h"
#include "models/tasks/base/miners_task.h"
#include "services/miners_service/miners_service.h"

#include <QCoro/QCoroTask>

// The scan of a command's addresses through a miners service of its own, without the
// periodic refresh afterwards. The service and its records go with this object, which must
// go before the engine's services.
class CliDiscovery {
public:
    explicit CliDiscovery(Farm farm) : _service(std::move(farm)) { }

    // The devices found, in the order the scan found them.
    QCoro::Task<MinersTask::Miners> discoverMiners();

private:
    MinersService _service;
};
