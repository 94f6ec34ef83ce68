#pragma once

#include "models/tasks/base/miners_task.h"

#include <memory>

class NetworkGroupController;
class Task;

// The devices once per address, in the order given; a later record of an address takes the
// earlier one's place.
MinersTask::Miners minersByAddress(const MinersTask::Miners &miners);

// `first`, then a quiet reboot or restart of each device whose result in `first` asks for one,
// in the group's farm.
std::shared_ptr<Task> followedByConditionalRestart(std::shared_ptr<Task> first,
                                                   const NetworkGroupController *group);
