#pragma once

#include "runtime/isolate/isolate_abort_signal.h"

#include <functional>

// The cancellation of one task: cancelled once, with whether the user asked for it. Running
// iterations listen to it to abort their device work. Main thread only.
class TaskCancelToken {
public:
    bool isCancelled() const { return _controller.signal().isAborted(); }
    // Meaningful once cancelled.
    bool byUser() const { return _byUser; }

    // Later calls change nothing.
    void cancel(bool byUser)
    {
        if (isCancelled())
            return;
        _byUser = byUser;
        _controller.abort();
    }

    // Calls `listener` once at cancellation, or at once when that has happened already.
    [[nodiscard]] Subscription onCancel(std::function<void()> listener) const
    {
        return _controller.signal().onAbort(std::move(listener));
    }

private:
    IsolateAbortController _controller;
    bool _byUser = false;
};
