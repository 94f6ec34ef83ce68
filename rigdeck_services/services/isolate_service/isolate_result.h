#pragma once

#include "services/isolate_service/isolate_abort_signal.h"

#include <QCoro/QCoroTask>
#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace isolate_detail {

// Resumes `awaiting` on a later turn of the main loop, never inside whoever completed a
// result (the pool's bookkeeping, a disposal). Everything resumed by one turn shares one
// queued call. Main thread only.
void resumeLater(std::coroutine_handle<> awaiting);

// `void` results travel as an empty value.
template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename R>
struct Awaited {
    using type = R;
};
template <typename Y>
struct Awaited<QCoro::Task<Y>> {
    using type = Y;
};
// What a callable's result yields once awaited: Y for QCoro::Task<Y>, else the result itself.
template <typename R>
using AwaitedT = typename Awaited<R>::type;

template <typename R>
constexpr bool isTask = !std::is_same_v<AwaitedT<R>, R>;

// The outcome of one piece of work on the main thread and the coroutines waiting for it.
// Completion happens once; later attempts change nothing.
template <typename T>
class IsolateResultState {
public:
    bool isCompleted() const { return _outcome.index() != 0; }

    void complete(Stored<T> value)
    {
        if (isCompleted())
            return;
        _outcome.template emplace<1>(std::move(value));
        resumeAwaiting();
    }

    void fail(std::exception_ptr error)
    {
        if (isCompleted())
            return;
        _outcome.template emplace<2>(std::move(error));
        resumeAwaiting();
    }

    // The value, or the failure rethrown.
    const Stored<T> &storedValue() const
    {
        if (_outcome.index() == 2)
            std::rethrow_exception(std::get<2>(_outcome));
        return std::get<1>(_outcome);
    }

    void addAwaiting(std::coroutine_handle<> awaiting) { _awaiting.push_back(awaiting); }

    // Asks the work behind this result to stop; set by whoever creates the result.
    std::function<void()> abort;

private:
    void resumeAwaiting()
    {
        for (auto awaiting : std::exchange(_awaiting, {}))
            resumeLater(awaiting);
    }

    std::variant<std::monostate, Stored<T>, std::exception_ptr> _outcome;
    std::vector<std::coroutine_handle<>> _awaiting;
};

template <typename T, bool asStored>
struct ResultAwaiter {
    std::shared_ptr<IsolateResultState<T>> state;
    bool await_ready() const { return state->isCompleted(); }
    void await_suspend(std::coroutine_handle<> awaiting) { state->addAwaiting(awaiting); }
    auto await_resume() const
    {
        if constexpr (asStored || !std::is_void_v<T>)
            return state->storedValue();
        else
            state->storedValue();
    }
};

} // namespace isolate_detail

// The main thread's handle on a piece of work running in the worker pool (or on a
// continuation of one): `co_await` it for the value or the work's exception; `abort` asks
// the work to stop, after which it completes with whatever the work then reports.
//
// Copies share one outcome. Only ever used on the main thread.
template <typename T>
class IsolateResult {
public:
    using ValueType = T;
    using State = isolate_detail::IsolateResultState<T>;

    explicit IsolateResult(std::shared_ptr<State> state) : _state(std::move(state)) {}

    bool isFinished() const { return _state->isCompleted(); }

    void abort() const
    {
        if (_state->abort)
            _state->abort();
    }

    auto operator co_await() const { return isolate_detail::ResultAwaiter<T, false>{_state}; }

    // A result that, once this one has a value, runs `continuation(value, abortSignal)` on the
    // main thread (`continuation(abortSignal)` for void work) and yields what it returns,
    // awaiting it when it is a task. This result's failure passes through without calling the
    // continuation. Aborting the new result fires its own signal (seen by a continuation that
    // runs later) and aborts this one.
    template <typename Continuation>
    auto continueWith(Continuation continuation) const
    {
        using Returned = std::conditional_t<std::is_void_v<T>,
                                            std::invoke_result<Continuation, IsolateAbortSignal>,
                                            std::invoke_result<Continuation, T, IsolateAbortSignal>>;
        using Y = isolate_detail::AwaitedT<typename Returned::type>;

        auto next = std::make_shared<isolate_detail::IsolateResultState<Y>>();
        IsolateAbortController controller;
        next->abort = [controller, source = *this]() mutable {
            controller.abort();
            source.abort();
        };
        chain(*this, std::move(continuation), controller.signal(), next);
        return IsolateResult<Y>(next);
    }

    // The value converted to Y; from `std::any` a value of another type fails the result.
    template <typename Y>
    IsolateResult<Y> cast() const
    {
        return continueWith([](T value, IsolateAbortSignal) -> Y {
            if constexpr (std::is_same_v<T, std::any>)
                return std::any_cast<Y>(std::move(value));
            else
                return static_cast<Y>(std::move(value));
        });
    }

private:
    template <typename Continuation, typename Y>
    static QCoro::Task<void> chain(IsolateResult source, Continuation continuation, IsolateAbortSignal signal,
                                   std::shared_ptr<isolate_detail::IsolateResultState<Y>> next)
    {
        std::exception_ptr error;
        try {
            isolate_detail::ResultAwaiter<T, true> sourceValue{source._state}; // named: see IsolateWorker::runAction
            [[maybe_unused]] auto value = co_await sourceValue;
            auto call = [&] {
                if constexpr (std::is_void_v<T>)
                    return continuation(signal);
                else
                    return continuation(std::move(value), signal);
            };
            if constexpr (isolate_detail::isTask<decltype(call())>) {
                if constexpr (std::is_void_v<Y>) {
                    co_await call();
                    next->complete({});
                } else {
                    next->complete(co_await call());
                }
            } else if constexpr (std::is_void_v<Y>) {
                call();
                next->complete({});
            } else {
                next->complete(call());
            }
            co_return;
        } catch (...) {
            error = std::current_exception();
        }
        next->fail(error);
    }

    std::shared_ptr<State> _state;
};
