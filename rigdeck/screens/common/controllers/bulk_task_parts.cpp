/*
 * Prepares miners and tasks for bulk jobs: one helper leaves a single miner per address, the other
 * puts a conditional restart after a task.
 */
#include "screens/common/controllers/bulk_task_parts.h"

#include "models/miner/miner.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "screens/common/controllers/network_group_controller.h"

#include <unordered_map>

// A repeated address keeps its first place but takes the last miner: A1, B, A2 becomes A2, B when
// A1 and A2 share an address.
MinersTask::Miners minersByAddress(const MinersTask::Miners &miners)
{
    MinersTask::Miners unique;
    std::unordered_map<DeviceIpAddress, std::size_t> places;
    for (const auto &miner : miners) {
        const auto [place, isNew] = places.try_emplace(miner->ip(), unique.size());
        if (isNew)
            unique.push_back(miner);
        else
            unique[place->second] = miner;
    }
    return unique;
}

std::shared_ptr<Task> followedByConditionalRestart(std::shared_ptr<Task> first,
                                                   const NetworkGroupController *group)
{
    // Read before first is moved away below; first must not be null.
    const int iterations = first->iterations();
    auto restart = std::make_shared<ConditionalRebootRestartTask>(
        group ? std::optional(group->model()) : std::nullopt, iterations);
    return std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{std::move(first), restart},
                                       std::set<int>{1});
}
