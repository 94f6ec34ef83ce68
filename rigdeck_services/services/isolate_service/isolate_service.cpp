#include "services/isolate_service/isolate_service.h"

#include "exceptions/app_exception.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace {
IsolateService *current = nullptr;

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

void logWarning(const QString &message, const std::optional<QString> &error = {})
{
    qWarning().noquote() << "[isolate]" << message << error.value_or(QString());
}

const char *typeName(IsolateResultMessageTypeEnum type)
{
    switch (type) {
    case IsolateResultMessageTypeEnum::result:
        return "result";
    case IsolateResultMessageTypeEnum::error:
        return "error";
    case IsolateResultMessageTypeEnum::callback:
        return "callback";
    }
    return "";
}
} // namespace

IsolateService::IsolateService(const IsolateSettings &settings)
    : _taskTimeout(settings.isolateTaskTimeoutDuration()), _timeouts([this](const QString &taskId) { handleTimeout(taskId); })
{
    // Workers only post; the messages are handled here on the main thread. The workers end
    // before this object does, so nothing is posted to it once it is gone.
    const QPointer<IsolateService> self(this);
    IsolateWorker::ResultSink sink = [self](IsolateResultMessage message) {
        QMetaObject::invokeMethod(
            self.data(), [self, message = std::move(message)]() mutable { self->handleResult(std::move(message)); },
            Qt::QueuedConnection);
    };
    // The settings do not bound the count; with no worker, work would have nowhere to go.
    const int count = std::max(1, settings.isolatesNumber);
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

    if (_pending.empty())
        return;
    const auto lost = std::make_exception_ptr(AppException(QStringLiteral("Isolate pool disposed before the task finished")));
    for (auto &[taskId, pending] : _pending) {
        logWarning(QStringLiteral("Removing uncompleted task: %1").arg(taskId));
        pending.task->fail(lost);
    }
}

void IsolateService::initialize(const IsolateSettings &settings)
{
    if (!current)
        current = new IsolateService(settings);
}

void IsolateService::dispose()
{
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
                                             std::optional<std::chrono::milliseconds> overrideTimeout)
{
    const int index = _nextIsolate;
    _nextIsolate = (_nextIsolate + 1) % isolatesNumber();

    QString taskId;
    do
        taskId = _taskIds.next(index, identity);
    while (_pending.contains(taskId));

    const auto timeout = _timeouts.add(taskId, overrideTimeout.value_or(_taskTimeout));
    _pending.emplace(taskId, Pending{std::move(task), timeout});
    _isolates[index]->run(taskId, std::move(action));

    return [self = QPointer<IsolateService>(this), index, taskId] {
        if (self)
            self->_isolates[index]->abort(taskId);
    };
}

void IsolateService::handleResult(IsolateResultMessage message)
{
    const auto found = _pending.find(message.taskId);
    if (found == _pending.end()) {
        logWarning(QStringLiteral("Handling result of disposed task. See details in error"),
                   QStringLiteral("{%1, %2}").arg(message.taskId, QLatin1String(typeName(message.type))));
        return;
    }
    switch (message.type) {
    case IsolateResultMessageTypeEnum::callback:
        try {
            found->second.task->deliver(std::move(message.data));
        } catch (...) {
            // The caller's callback failed; the work itself goes on.
            logWarning(QStringLiteral("Task callback failed: %1").arg(message.taskId),
                       exceptionText(std::current_exception()));
        }
        break;
    case IsolateResultMessageTypeEnum::result:
        takePending(message.taskId)->complete(std::move(message.data));
        break;
    case IsolateResultMessageTypeEnum::error:
        takePending(message.taskId)->fail(message.error);
        break;
    }
}

void IsolateService::handleTimeout(const QString &taskId)
{
    const auto found = _pending.find(taskId);
    if (found == _pending.end())
        return;
    // The deadline is already gone from the time-outs; only the entry remains.
    auto task = std::move(found->second.task);
    _pending.erase(found);
    task->fail(std::make_exception_ptr(AppException(QStringLiteral("Isolated task timeout reached"))));
    logWarning(QStringLiteral("Task timeout reached. Task id: %1").arg(taskId));
}

std::unique_ptr<PendingIsolatedTask> IsolateService::takePending(const QString &taskId)
{
    auto found = _pending.find(taskId);
    auto task = std::move(found->second.task);
    _timeouts.remove(found->second.timeout);
    _pending.erase(found);
    return task;
}
