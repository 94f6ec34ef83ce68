#pragma once

#include "extensions/completer_extensions.h"
#include "runtime/isolate/isolate_abort_signal.h"
#include "runtime/isolate/isolate_timeouts.h"
#include "util/completer.h"

#include <QCoro/QCoroTask>
#include <any>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace isolate_detail {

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

// The outcome of one piece of work on the main thread. It settles once; later outcomes
// (a late answer, a time-out after an answer) are dropped. Whoever makes a result without
// the pool (a fake device, say) settles it here.
template <typename T>
class IsolateResultState {
public:
    bool isCompleted() const { return _completer.isCompleted(); }
    template <typename... Value> // the value, none for void
    void complete(Value &&...value)
    {
        tryComplete(_completer, std::forward<Value>(value)...);
    }
    void fail(std::exception_ptr error) { tryCompleteError(_completer, std::move(error)); }
    QCoro::Task<T> future() const { return _completer.future(); }
    QCoro::Task<T> take() const { return _completer.take(); }

    // Asks the work behind the result to stop; set by whoever creates the result.
    std::function<void()> abort;

private:
    Completer<T> _completer;
};

// Awaits the completer's future, held here so that it lives as long as the wait.
template <typename T>
struct ResultAwaiter {
    explicit ResultAwaiter(QCoro::Task<T> future)
        : future(std::move(future)), inner(this->future.operator co_await())
    { }

    bool await_ready() { return inner.await_ready(); }
    void await_suspend(std::coroutine_handle<> awaiting) { inner.await_suspend(awaiting); }
    T await_resume() { return inner.await_resume(); }

    QCoro::Task<T> future;
    decltype(std::declval<const QCoro::Task<T> &>().operator co_await()) inner;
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

    explicit IsolateResult(std::shared_ptr<State> state) : _state(std::move(state)) { }

    bool isFinished() const { return _state->isCompleted(); }

    void abort() const
    {
        if (_state->abort)
            _state->abort();
    }

    auto operator co_await() const { return isolate_detail::ResultAwaiter<T>(_state->future()); }
    // As `co_await result`, once the task given is awaited, but the value is moved out instead
    // of copied: for the one awaiter of a result that nobody awaits after it. Name the task
    // before awaiting it.
    QCoro::Task<T> taken() const requires(!std::is_void_v<T>) { return _state->take(); }

    // A result that, once this one has a value, runs `continuation(value, abortSignal)` on the
    // main thread (`continuation(abortSignal)` for void work) and yields what it returns,
    // awaiting it when it is a task. This result's failure passes through without calling the
    // continuation. Aborting the new result fires its own signal (seen by a continuation that
    // runs later) and aborts this one.
    template <typename Continuation>
    auto continueWith(Continuation continuation) const
    {
        using Returned =
            std::conditional_t<std::is_void_v<T>, std::invoke_result<Continuation, IsolateAbortSignal>,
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

    // A result that settles as this one does, unless `limit` passes first: then it fails with
    // the exception `makeError()` gives and aborts this one. Aborting it aborts this one.
    template <typename MakeError>
    IsolateResult within(std::chrono::milliseconds limit, MakeError makeError) const
    {
        auto next = std::make_shared<State>();
        next->abort = [source = *this] { source.abort(); };
        auto deadline = std::make_shared<Deadline>();
        deadline->handle = IsolateTimeouts::mainThread().add(
            limit, [late = std::weak_ptr<State>(next), source = *this, makeError, deadline] {
                deadline->passed = true;
                if (const auto state = late.lock(); state && !state->isCompleted())
                    state->fail(makeError());
                source.abort();
            });
        forward(*this, next, std::move(deadline));
        return IsolateResult(std::move(next));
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
    struct Deadline {
        IsolateTimeouts::Handle handle;
        bool passed = false;
    };

    // Settles `next` as `source` settles, and then drops the deadline unless it has passed.
    static QCoro::Task<void> forward(IsolateResult source, std::shared_ptr<State> next,
                                     std::shared_ptr<Deadline> deadline)
    {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await source;
                next->complete();
            } else {
                next->complete(co_await source);
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (!deadline->passed)
            IsolateTimeouts::mainThread().remove(deadline->handle);
        if (error)
            next->fail(error);
    }

    template <typename Continuation, typename Y>
    static QCoro::Task<void> chain(IsolateResult source, Continuation continuation, IsolateAbortSignal signal,
                                   std::shared_ptr<isolate_detail::IsolateResultState<Y>> next)
    {
        std::exception_ptr error;
        try {
            std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
            if constexpr (std::is_void_v<T>)
                co_await source;
            else
                value.emplace(co_await source);
            auto call = [&] {
                if constexpr (std::is_void_v<T>)
                    return continuation(signal);
                else
                    return continuation(std::move(*value), signal);
            };
            if constexpr (isolate_detail::isTask<decltype(call())>) {
                auto running = call();
                if constexpr (std::is_void_v<Y>) {
                    co_await running;
                    next->complete();
                } else {
                    next->complete(co_await running);
                }
            } else if constexpr (std::is_void_v<Y>) {
                call();
                next->complete();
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
