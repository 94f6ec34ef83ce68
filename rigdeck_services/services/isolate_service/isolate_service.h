#pragma once

#include "runtime/isolate/isolate_result.h"
#include "runtime/isolate/isolate_timeouts.h"
#include "services/isolate_service/app_isolate.h"
#include "services/isolate_service/isolate_task_id.h"
#include "services/isolate_service/isolated_task.h"
#include "services/settings_service/settings_service.h"

#include <QHash>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What a caller may add to a piece of pooled work.
template <typename C>
struct IsolateTaskOptions {
    // Receives, on the main thread and in order, every value the work sends.
    std::function<void(C)> callback;
    // Becomes part of the task id, which shows up in the pool's log lines.
    std::optional<QString> taskIdentity;
    // Replaces the pool's time-out for this piece of work.
    std::optional<std::chrono::milliseconds> overrideTaskTimeout;
    // Work of one affinity (a device's address) always runs on the same worker, where its
    // connections are kept; without one, the next worker in turn takes it.
    std::optional<quint32> affinity;
};

// The pool of worker threads that runs everything that blocks or takes long.
//
// A piece of work is a callable `action(IsolateAbortSignal, IsolateSender<C>)` returning
// `QCoro::Task<T>`. It runs on the event loop of the next worker in turn, interleaved with
// the other work there, so it must hold copies only: values, never pointers or references to
// main-thread objects. Its value, exception, and the values it sends come back to the main
// thread as queued calls; the caller gets an `IsolateResult<T>` that fails at the time-out,
// and the work that timed out is aborted in its worker, so that its connections close and
// its memory is freed instead of running on unseen.
//
// One service is the process-wide one (`initialize`/`dispose`/`instance`). Everything here
// runs on the main thread.
class IsolateService : public QObject {
public:
    // Starts as many workers as the current settings' `isolatesNumber` (at least one); work
    // fails after the settings' `isolateTaskTimeout` of the moment it starts, unless it says
    // otherwise.
    explicit IsolateService(std::shared_ptr<SettingsService> settingsService);
    // Stops the workers; work they finished meanwhile completes, work still pending fails at
    // once (it would never be answered).
    ~IsolateService() override;

    // Makes the process-wide service from `settingsService` unless one exists, and replaces
    // it whenever published settings change the worker count. Throws AppException, before
    // any worker starts, without a settings service.
    static void initialize(std::shared_ptr<SettingsService> settingsService);
    static void dispose();
    static bool exists();
    // The process-wide service; throws AppException when there is none.
    static IsolateService &instance();

    template <typename C = std::monostate, typename Action>
    auto runIsolatedTask(Action action, IsolateTaskOptions<C> options = {});

    // The value of `action` run in the pool, without callback, identity or time-out override.
    template <typename Action>
    auto runIsolated(Action action);

    int isolatesNumber() const { return static_cast<int>(_isolates.size()); }

    // The worker that runs the work of `affinity`.
    int isolateOf(quint32 affinity) const;

    // Makes `call` on the worker of `affinity`, after the work already handed to it has started.
    void callOn(quint32 affinity, std::function<void()> call);

private:
    struct Pending {
        std::shared_ptr<PendingIsolatedTask> task; // shared only to keep the entry copyable
        IsolateTimeouts::Handle timeout;
        int isolate; // the worker that runs it
    };

    // Queues the erased work on the next worker; returns its abort operation.
    std::function<void()> submit(IsolateAction action, std::unique_ptr<PendingIsolatedTask> task,
                                 const std::optional<QString> &identity,
                                 std::optional<std::chrono::milliseconds> overrideTimeout,
                                 std::optional<quint32> affinity);
    void handleResult(IsolateResultMessage message);
    void handleTimeout(const QString &taskId);
    using PendingMap = QHash<QString, Pending>;
    // Removes the entry with its time-out.
    std::shared_ptr<PendingIsolatedTask> takePending(PendingMap::iterator found);

    std::shared_ptr<SettingsService> _settingsService;
    IsolateMailbox<IsolateResultMessage> _results{
        this, [this](IsolateResultMessage message) { handleResult(std::move(message)); }};
    std::vector<std::unique_ptr<AppIsolate>> _isolates;
    PendingMap _pending;
    IsolateTimeouts _timeouts;
    IsolateTaskIdGenerator _taskIds;
    int _nextIsolate = 0;
};

template <typename C, typename Action>
auto IsolateService::runIsolatedTask(Action action, IsolateTaskOptions<C> options)
{
    using T = isolate_detail::AwaitedT<std::invoke_result_t<Action, IsolateAbortSignal, IsolateSender<C>>>;
    static_assert(isolate_detail::isTask<std::invoke_result_t<Action, IsolateAbortSignal, IsolateSender<C>>>,
                  "pooled work returns QCoro::Task<T>");

    // The closure lives in the worker's running frame for as long as the work runs, so the
    // captures of a coroutine lambda stay valid across its waits.
    IsolateAction erased = [action =
                                std::move(action)](IsolateAbortSignal signal,
                                                   IsolateSender<std::any> send) -> QCoro::Task<std::any> {
        // Values travel wrapped, even when C is std::any itself.
        IsolateSender<C> typedSend = [send = std::move(send)](C value) {
            send(std::make_any<C>(std::move(value)));
        };
        auto work = action(std::move(signal), std::move(typedSend)); // outside co_await: see IsolateWorker
        if constexpr (std::is_void_v<T>) {
            co_await work;
            co_return std::any();
        } else {
            co_return std::make_any<T>(co_await work);
        }
    };
    auto state = std::make_shared<isolate_detail::IsolateResultState<T>>();
    state->abort =
        submit(std::move(erased), std::make_unique<IsolatedTask<T, C>>(state, std::move(options.callback)),
               options.taskIdentity, options.overrideTaskTimeout, options.affinity);
    return IsolateResult<T>(std::move(state));
}

template <typename Action>
auto IsolateService::runIsolated(Action action)
{
    return [](auto result) -> QCoro::Task<typename decltype(result)::ValueType> {
        co_return co_await result;
    }(runIsolatedTask(std::move(action)));
}
