#pragma once

#include "models/tasks/base/notifiable_task.h"

// The step chained after a configuration change: reboots each device whose answer requires a
// reboot, else restarts mining where that is required. The command is fired and not waited
// for; its outcome is not part of this task. Its iteration parameter and result are the
// change's MinerRestartResult.
//
// It only runs chained inside a MultiTask; on its own it fails at start.
class ConditionalRebootRestartTask : public NotifiableTask {
public:
    // `iterations` are those of the command it follows.
    ConditionalRebootRestartTask(std::optional<Farm> farm, int iterations);

    // Always throws: the parameter only comes from the previous subtask.
    std::any getIterationParam(int iteration) override;

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;
};
