#include "repository/base/shared_handlers.h"

#include "models/miner/miner.h"

namespace shared_handlers {

RepositoryActionHandler<std::any, void, void> openUnlockHandler()
{
    return {
        .dataReceiver = [](DeviceApiRequest<std::any>) -> QCoro::Task<void> { co_return; },
        .dataApplier =
            [](const DeviceApiRequest<std::any> &, Miner &miner) {
                miner.apiSession = std::make_shared<const ApiSession>();
                miner.unlocked = true;
            },
        .availableWhenLocked = true,
    };
}

MinerRestartResult rescanAfterRemoval(Miner &miner)
{
    miner.flags.rescan = true;
    return {miner.shared_from_this(), MinerRestartResponse{.rebootRequired = false, .restartRequired = false}};
}

} // namespace shared_handlers
