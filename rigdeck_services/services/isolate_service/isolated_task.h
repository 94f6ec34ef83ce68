#pragma once

#include "runtime/isolate/isolate_result.h"

#include <any>
#include <exception>
#include <functional>
#include <memory>

// The pool's pending entry for one piece of work, without its value types.
class PendingIsolatedTask {
public:
    virtual ~PendingIsolatedTask() = default;
    virtual void complete(std::any value) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    // Hands a value the work sent to the caller's callback, if there is one.
    virtual void deliver(std::any value) = 0;
};

// One pending piece of work yielding T and sending values of type C.
template <typename T, typename C>
class IsolatedTask final : public PendingIsolatedTask {
public:
    IsolatedTask(std::shared_ptr<isolate_detail::IsolateResultState<T>> state,
                 std::function<void(C)> callback)
        : _state(std::move(state)), _callback(std::move(callback))
    { }

    void complete(std::any value) override
    {
        if constexpr (std::is_void_v<T>) {
            _state->complete();
        } else {
            try {
                _state->complete(std::any_cast<T>(std::move(value)));
            } catch (...) {
                fail(std::current_exception());
            }
        }
    }

    void fail(std::exception_ptr error) override { _state->fail(std::move(error)); }

    void deliver(std::any value) override
    {
        if (_callback)
            _callback(std::any_cast<C>(std::move(value)));
    }

private:
    std::shared_ptr<isolate_detail::IsolateResultState<T>> _state;
    std::function<void(C)> _callback;
};
