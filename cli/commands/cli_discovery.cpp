#include "commands/cli_discovery.h"

QCoro::Task<MinersTask::Miners> CliDiscovery::discoverMiners()
{
    // Named, not braced inside the co_await expression: GCC 12 destroys such an aggregate twice.
    MinersService::DiscoverOptions options{.runAutoUpdate = false};
    co_await _service.discoverMiners(std::move(options));
    co_return _service.miners().records();
}
