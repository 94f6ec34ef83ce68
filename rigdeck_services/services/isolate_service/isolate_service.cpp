#include "services/isolate_service/isolate_service.h"

#include "exceptions/app_exception.h"
#include "runtime/isolate/worker_pool.h"
#include "services/logging_service/logging_service.h"

#include <QDateTime>
#include <QPointer>

namespace {
IsolateService *current = nullptr;

// Outlives each replacement of the process-wide service; ends with `dispose`.
Subscription settingsSubscription;

// Worker names carry their creation time, so that the workers of a replaced pool can be
// told apart from the new ones in a debugger.
QString isolateDebugName(int index)
{
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const auto time = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    return QStringLiteral("appIsolate-%1-%2.%3")
        .arg(index)
        .arg(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

void logWarning(const QString &message, std::optional<LogText> error = {})
{
    LoggingService::logger(LoggerNamesEnum::isolate).w(message, {.error = std::move(error)});
}

int workerCount(const AppSettings &settings)
{
    // The settings do not bound the count; with no worker, work would have nowhere to go.
    return std::max(1, settings.isolates.isolatesNumber);
}
} // namespace

IsolateService::IsolateService(std::shared_ptr<SettingsService> settingsService)
    : _settingsService(std::move(settingsService))
{
    // Workers only post; the messages are handled here on the main thread. The workers end
    // before this object does, so nothing is posted once it is gone.
    IsolateWorker::ResultSink sink = [results = &_results](IsolateResultMessage message) {
        results->post(std::move(message));
    };
    const int count = workerCount(_settingsService->settings());
    _isolates.reserve(count);
    for (int i = 0; i < count; ++i)
        _isolates.push_back(std::make_unique<AppIsolate>(isolateDebugName(i), sink));
}

IsolateService::~IsolateService()
{
    // Close all first so that the workers wind down together, then wait for each.
    for (auto &isolate : _isolates)
        isolate->close();
    _isolates.clear();
    // What the workers finished before they ended still counts.
    _results.deliver();

    if (_pending.isEmpty())
        return;
    const auto lost = std::make_exception_ptr(
        AppException(QStringLiteral("Isolate pool disposed before the task finished")));
    for (auto pending = _pending.begin(); pending != _pending.end(); ++pending) {
        logWarning(QStringLiteral("Removing uncompleted task: %1").arg(pending.key()));
        pending->task->fail(lost);
    }
}

void IsolateService::initialize(std::shared_ptr<SettingsService> settingsService)
{
    worker_pool::runner = [](worker_pool::Work work, worker_pool::Options options) {
        return instance().runIsolatedTask<std::any>(
            std::move(work), IsolateTaskOptions<std::any>{.callback = std::move(options.callback),
                                                          .taskIdentity = std::move(options.taskIdentity),
                                                          .affinity = options.affinity});
    };
    if (current)
        return;
    if (!settingsService)
        throw AppException(QStringLiteral("The worker pool needs the settings service"));
    current = new IsolateService(settingsService);
    // The stream first hands over its current value, which matches the new pool. A later
    // worker count replaces the whole pool at once, so the next piece of work goes to the
    // new one.
    std::weak_ptr<SettingsService> publisher = settingsService; // the stream must not own its service
    settingsSubscription = settingsService->stream().listen([publisher](const AppSettings &settings) {
        auto settingsService = publisher.lock();
        if (settingsService && current && workerCount(settings) != current->isolatesNumber()) {
            delete std::exchange(current, nullptr);
            current = new IsolateService(settingsService);
        }
    });
}

void IsolateService::dispose()
{
    settingsSubscription.cancel();
    delete std::exchange(current, nullptr);
}

bool IsolateService::exists()
{
    return current != nullptr;
}

IsolateService &IsolateService::instance()
{
    if (!current)
        throw AppException(QStringLiteral("Isolate service is not initialized"));
    return *current;
}

std::function<void()> IsolateService::submit(IsolateAction action, std::unique_ptr<PendingIsolatedTask> task,
                                             const std::optional<QString> &identity,
                                             std::optional<std::chrono::milliseconds> overrideTimeout,
                                             std::optional<quint32> affinity)
{
    int index = _nextIsolate;
    if (affinity)
        index = isolateOf(*affinity);
    else
        _nextIsolate = (_nextIsolate + 1) % isolatesNumber();

    QString taskId;
    Pending *pending = nullptr;
    while (!pending) {
        taskId = _taskIds.next(index, identity);
        if (!_pending.contains(taskId))
            pending = &_pending[taskId];
    }
    pending->task = std::move(task);
    pending->isolate = index;
    pending->timeout = _timeouts.add(
        overrideTimeout.value_or(_settingsService->settings().isolates.isolateTaskTimeoutDuration()),
        [this, taskId] { handleTimeout(taskId); });
    _isolates[index]->run(taskId, std::move(action));

    return [self = QPointer<IsolateService>(this), index, taskId] {
        if (self)
            self->_isolates[index]->abort(taskId);
    };
}

void IsolateService::callOn(quint32 affinity, std::function<void()> call)
{
    _isolates[isolateOf(affinity)]->call(std::move(call));
}

// Spread by the affinity's every bit: devices often stand at every n-th address, which would
// put them all on a few workers if only the low bits counted.
int IsolateService::isolateOf(quint32 affinity) const
{
    const quint32 mixed = affinity * 2654435761u; // 2^32 over the golden ratio, odd
    return static_cast<int>((static_cast<quint64>(mixed) * static_cast<quint64>(isolatesNumber())) >> 32);
}

void IsolateService::handleResult(IsolateResultMessage message)
{
    const auto found = _pending.find(message.taskId);
    if (found == _pending.end()) {
        logWarning(QStringLiteral("Handling result of disposed task. See details in error"),
                   QStringLiteral("{%1, %2}").arg(message.taskId, enumNameText(message.type)));
        return;
    }
    switch (message.type) {
    case IsolateResultMessageTypeEnum::callback:
        try {
            found->task->deliver(std::move(message.data));
        } catch (...) {
            // The caller's callback failed; the work itself goes on.
            logWarning(QStringLiteral("Task callback failed: %1").arg(message.taskId),
                       LogText::ofError(std::current_exception()));
        }
        break;
    case IsolateResultMessageTypeEnum::result:
        takePending(found)->complete(std::move(message.data));
        break;
    case IsolateResultMessageTypeEnum::error:
        takePending(found)->fail(message.error);
        break;
    }
}

void IsolateService::handleTimeout(const QString &taskId)
{
    const auto found = _pending.find(taskId);
    if (found == _pending.end())
        return;
    // The deadline is already gone from the time-outs; only the entry remains.
    auto task = std::move(found->task);
    const int isolate = found->isolate;
    _pending.erase(found);
    // Nobody waits for the work any longer: it stops, and its late answer is dropped.
    _isolates[isolate]->abort(taskId);
    task->fail(std::make_exception_ptr(AppException(QStringLiteral("Isolated task timeout reached"))));
    logWarning(QStringLiteral("Task timeout reached. Task id: %1").arg(taskId));
}

std::shared_ptr<PendingIsolatedTask> IsolateService::takePending(PendingMap::iterator found)
{
    auto task = std::move(found->task);
    _timeouts.remove(found->timeout);
    _pending.erase(found);
    return task;
}
