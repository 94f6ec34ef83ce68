#pragma once

#include "runtime/isolate/isolate_abort_signal.h"
#include "runtime/isolate/isolate_result.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <any>
#include <functional>
#include <optional>

// The process-wide pool of workers as the layers below its service see it: a repository hands
// it a device's work this way. The service that runs the pool lives above them and registers
// here, when it starts, how work reaches it.
namespace worker_pool {

using Send = std::function<void(std::any)>;
// Runs on a worker's loop, so it holds copies only (see IsolateService).
using Work = std::function<QCoro::Task<std::any>(IsolateAbortSignal, Send)>;

struct Options {
    // Receives on the main thread, in order, every value the work sends.
    Send callback;
    // Part of the task id in the pool's log lines.
    std::optional<QString> taskIdentity;
    // Work of one affinity always runs on the same worker.
    std::optional<quint32> affinity;
};

using Runner = IsolateResult<std::any> (*)(Work work, Options options);

// How work reaches the pool; none until its service starts.
inline Runner runner = nullptr;

// The work's result, from a worker of the pool. Throws AppException while no pool has started.
IsolateResult<std::any> run(Work work, Options options);

} // namespace worker_pool
