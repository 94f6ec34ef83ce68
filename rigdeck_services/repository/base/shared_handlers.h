#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/base/repository_action_handler.h"

#include <any>

class Miner;

// What several families do alike.
namespace shared_handlers {

// The unlock of families whose devices need no credentials (LuxOS, Braiins OS): it contacts
// nothing, stores a plain session and marks the device unlocked. Offered while locked.
RepositoryActionHandler<std::any, void, void> openUnlockHandler();

// After its firmware was removed, a device is another device: the next statistics update
// rediscovers it. Nothing to reboot or restart afterwards.
MinerRestartResult rescanAfterRemoval(Miner &miner);

} // namespace shared_handlers
