#pragma once

#include "util/uncaught_error.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// Runs an asynchronous action at most once at a time. A call made while a run is in flight
// only replaces the pending argument; when the run ends, exactly one more run follows with
// the latest of those arguments. T may be void (an action without argument).
//
// Every call made during a run leads to the repeat run, whatever its argument (an empty
// optional included): dropping such a call would leave its caller with a result computed
// before its change.
//
// A failed run returns the completion to idle: its failure reaches the caller of the `run`
// that started it, a pending argument still gets its repeat run, and later calls start runs
// as usual. A repeat run has no caller, so its failure is reported as uncaught.
//
// Used on one thread. The state is shared with the runs in flight, so the completion may
// be destroyed while one runs (the action itself must stay valid until it ends).
template <typename T, typename R = void>
class FutureThrottledCompletion {
    using Argument = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    using Action = std::conditional_t<std::is_void_v<T>, std::function<QCoro::Task<R>()>,
                                      std::function<QCoro::Task<R>(Argument)>>;

    explicit FutureThrottledCompletion(Action action) : _state(std::make_shared<State>(std::move(action))) { }

    // Completes when the run this call started has finished (failing as it failed), or at
    // once when a run was already in flight.
    QCoro::Task<void> run() requires std::is_void_v<T> { return runIn(_state, {}); }
    template <typename U = T>
    requires(!std::is_void_v<U>) QCoro::Task<void> run(U argument)
    {
        return runIn(_state, std::move(argument));
    }

    // The form handed to a stream as a listener: each value becomes a `run` that nobody
    // awaits, so its failure is reported as uncaught.
    auto listener()
    {
        if constexpr (std::is_void_v<T>)
            return [state = _state] { runDetached(state, {}); };
        else
            return [state = _state](const T &argument) { runDetached(state, argument); };
    }

private:
    struct State {
        explicit State(Action action) : action(std::move(action)) { }
        Action action;
        std::optional<Argument> pending;
        bool running = false;
    };

    static QCoro::Task<R> invoke(State &state, Argument argument)
    {
        if constexpr (std::is_void_v<T>)
            return state.action();
        else
            return state.action(std::move(argument));
    }

    static QCoro::Task<void> runIn(std::shared_ptr<State> state, Argument argument)
    {
        state->pending = std::move(argument);
        if (state->running)
            co_return;
        // Marked running before the action starts, so that a call the action makes before
        // its first suspension waits as pending instead of starting a second run.
        state->running = true;
        Argument current = std::move(*state->pending);
        state->pending.reset();
        std::exception_ptr failure;
        try {
            co_await invoke(*state, std::move(current));
        } catch (...) {
            failure = std::current_exception();
        }
        state->running = false;
        if (state->pending) {
            Argument next = std::move(*state->pending);
            state->pending.reset();
            runDetached(state, std::move(next));
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    // QCoro tasks start at once and finish on their own when their Task object is dropped.
    static void runDetached(std::shared_ptr<State> state, Argument argument)
    {
        [](std::shared_ptr<State> state, Argument argument) -> QCoro::Task<void> {
            try {
                co_await runIn(std::move(state), std::move(argument));
            } catch (...) {
                reportUncaughtError("FutureThrottledCompletion run", std::current_exception());
            }
        }(std::move(state), std::move(argument));
    }

    std::shared_ptr<State> _state;
};
