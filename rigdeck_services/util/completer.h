#pragma once

#include <QCoro/QCoroTask>
#include <QTimer>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

// A one-shot promise: completed once with a value or an error, awaited by any number of
// coroutines through `future()`. Completing twice is a logic error (see tryComplete in
// extensions/completer_extensions.h for the tolerant form).
//
// Used on one thread: completion and awaiting happen on the same event-loop thread. Awaiters
// resume on a later turn of that loop, never inside `complete`, so whoever completes
// finishes its own step first.
template <typename T>
class Completer {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Completer() : _state(std::make_shared<State>()) { }

    bool isCompleted() const { return _state->completed; }
    // Completed with an error.
    bool hasError() const { return _state->completed && _state->error; }

    void complete() requires std::is_void_v<T> { settle(std::monostate{}, nullptr); }
    template <typename V = T>
    requires(!std::is_void_v<T> && std::is_convertible_v<V, T>) void complete(V &&value)
    {
        settle(Stored(std::forward<V>(value)), nullptr);
    }
    void completeError(std::exception_ptr error)
    {
        if (!error)
            throw std::invalid_argument("Completer: completed with an empty error");
        settle(std::nullopt, std::move(error));
    }

    // Gives the value, or throws the error, once the completer is completed.
    QCoro::Task<T> future() const
    {
        auto state = _state;
        Awaiter awaiter{state};
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // Each awaiter gets a copy: QCoro moves from whatever lvalue is returned, which
            // would empty the stored value for the awaiters after this one.
            T value = *state->value;
            co_return value;
        }
    }

    // As future(), but the value is moved out to the awaiter instead of copied: for a value
    // handed over once (a large one), whose completer nobody awaits after this.
    QCoro::Task<T> take() const requires(!std::is_void_v<T>)
    {
        auto state = _state;
        Awaiter awaiter{state};
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        T value = std::move(*state->value);
        co_return value;
    }

private:
    struct State {
        bool completed = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> awaiters;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->completed; }
        void await_suspend(std::coroutine_handle<> handle) { state->awaiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    void settle(std::optional<Stored> value, std::exception_ptr error)
    {
        auto &state = *_state;
        if (state.completed)
            throw std::logic_error("Completer: already completed");
        state.completed = true;
        state.value = std::move(value);
        state.error = std::move(error);
        for (auto handle : std::exchange(state.awaiters, {}))
            QTimer::singleShot(0, [handle] { handle.resume(); });
    }

    std::shared_ptr<State> _state;
};
