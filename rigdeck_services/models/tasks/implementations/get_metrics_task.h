#pragma once

#include "models/tasks/base/miners_task.h"
#include "models/tasks/types/get_metrics_task_param.h"

#include <chrono>

// Reads one device's metrics history for the device panel's charts; run directly on the
// device with iteration 0, never queued. The parameter is the GetMetricsTaskParam.
class GetMetricsTask : public MinersTask {
public:
    // Whole seconds of both durations count.
    GetMetricsTask(std::chrono::milliseconds slice, std::chrono::milliseconds step,
                   std::shared_ptr<Miner> miner)
        : MinersTask(
              {std::move(miner)},
              GetMetricsTaskParam{.metricsSlice = wholeSeconds(slice), .metricsStep = wholeSeconds(step)},
              true, QStringLiteral("Get metrics"))
    { }

private:
    static int wholeSeconds(std::chrono::milliseconds duration)
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    }
};
