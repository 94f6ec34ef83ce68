#pragma once

#include "util/streams/stream_subject.h"

#include <coroutine>
#include <functional>
#include <memory>

class QNetworkReply;

// The "stop now" signal a piece of pooled work receives.
//
// It fires once, on the thread that owns it (a worker for pooled work, the main thread for
// continuations), and is never touched from another thread: an abort requested elsewhere
// travels to the owner as a queued call. Work watches it by polling `isAborted`, by a
// listener, by `co_await signal.aborted()`, or by handing it its network replies, which are
// then aborted with it so that their awaiting code fails at once.
class IsolateAbortSignal {
public:
    class Awaiter;

    // A signal that never fires.
    IsolateAbortSignal();

    bool isAborted() const;

    // Calls `listener` when the signal fires, or at once when it already has.
    [[nodiscard]] Subscription onAbort(std::function<void()> listener) const;

    // Aborts `reply` when the signal fires (at once when it already has). A reply deleted
    // meanwhile is left alone.
    void cancelOnAbort(QNetworkReply *reply) const;

    // Awaitable that completes when the signal fires.
    Awaiter aborted() const;

private:
    friend class IsolateAbortController;
    struct State;
    explicit IsolateAbortSignal(std::shared_ptr<State> state) : _state(std::move(state)) { }

    std::shared_ptr<State> _state;
};

class IsolateAbortSignal::Awaiter {
public:
    explicit Awaiter(IsolateAbortSignal signal) : _signal(std::move(signal)) { }
    bool await_ready() const { return _signal.isAborted(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        _subscription = _signal.onAbort([awaiting] { awaiting.resume(); });
    }
    void await_resume() { _subscription.cancel(); }

private:
    IsolateAbortSignal _signal;
    Subscription _subscription;
};

// The firing side of one signal.
class IsolateAbortController {
public:
    IsolateAbortController();

    IsolateAbortSignal signal() const { return IsolateAbortSignal(_state); }

    // Fires the signal; later calls change nothing.
    void abort();

private:
    std::shared_ptr<IsolateAbortSignal::State> _state;
};
