#include "commands/cli_discovery.h"

// Nothing can be found until the engine discovers devices.
QCoro::Task<MinersTask::Miners> CliDiscovery::discoverMiners()
{
    co_return MinersTask::Miners{};
}
