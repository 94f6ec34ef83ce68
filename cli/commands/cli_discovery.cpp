#include "commands/cli_discovery.h"

QCoro::Task<MinersTask::Miners> CliDiscovery::discoverMiners()
{
    co_await _service.discoverMiners({.runAutoUpdate = false});
    co_return _service.miners().records();
}
