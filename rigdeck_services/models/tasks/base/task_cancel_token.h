#pragma once

#include "util/streams/stream_subject.h"

#include <functional>
#include <memory>
#include <vector>

// The cancellation of one task: cancelled once, with whether the user asked for it. Running
// iterations listen to it to abort their device work. Main thread only.
class TaskCancelToken {
public:
    TaskCancelToken() : _state(std::make_shared<State>()) {}

    bool isCancelled() const { return _state->cancelled; }
    // Meaningful once cancelled.
    bool byUser() const { return _state->byUser; }

    // Later calls change nothing.
    void cancel(bool byUser)
    {
        auto state = _state;
        if (state->cancelled)
            return;
        state->cancelled = true;
        state->byUser = byUser;
        for (auto &entry : std::exchange(state->listeners, {}))
            entry.second();
    }

    // Calls `listener` once at cancellation, or at once when that has happened already.
    [[nodiscard]] Subscription onCancel(std::function<void()> listener) const
    {
        if (_state->cancelled) {
            listener();
            return {};
        }
        const auto id = ++_state->nextId;
        _state->listeners.emplace_back(id, std::move(listener));
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                std::erase_if(state->listeners, [id](const auto &entry) { return entry.first == id; });
        });
    }

private:
    struct State {
        bool cancelled = false;
        bool byUser = false;
        quint64 nextId = 0;
        std::vector<std::pair<quint64, std::function<void()>>> listeners;
    };
    std::shared_ptr<State> _state;
};
