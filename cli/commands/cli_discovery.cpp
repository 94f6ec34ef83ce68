/*
 * Scans the farm's addresses once and returns the records the service then holds.
 */
#include "commands/cli_discovery.h"

QCoro::Task<MinersTask::Miners> CliDiscovery::discoverMiners()
{
    MinersService::DiscoverOptions options{.runAutoUpdate = false};
    co_await _service.discoverMiners(std::move(options));
    co_return _service.miners().records();
}
