#include "repository/base/repository.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/base/miners_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "runtime/isolate/worker_pool.h"
#include "runtime/logging/named_logger.h"
#include "util/class_name.h"
#include "util/finally.h"
#include "util/sharded_hash.h"

#include <QHash>

namespace {

bool isStatisticsRead(const MinersTask &task)
{
    return typeid(task) == typeid(RefreshStatisticsTask) || typeid(task) == typeid(UpdateStatisticsTask);
}

// The one process-wide cache of device clients, shared by all repositories; main thread only.
// It holds a client per device seen, so it grows with the largest group scanned.
ShardedHash<QString, HttpClient> &clientCache()
{
    static ShardedHash<QString, HttpClient> cache;
    return cache;
}

// The work of one iteration in a worker: the receiver on a copy of the request that carries
// the work's abort signal as its cancellation and sends its progress and log lines back.
QCoro::Task<std::any>
receiveInWorker(std::function<QCoro::Task<std::any>(DeviceApiRequest<std::any>)> receive,
                DeviceApiRequest<std::any> request, IsolateAbortSignal signal, worker_pool::Send send)
{
    auto running =
        receive(request.copyWith({.callback = DeviceApiCallback(std::move(send)), .cancelToken = signal}));
    co_return co_await running;
}

} // namespace

QStringList Repository::repositoryLogTags() const
{
    return {QStringLiteral("repository")};
}

AppLogger Repository::logger()
{
    return namedLogger(LoggerNamesEnum::api);
}

QString Repository::name() const
{
    return classNameOf(*this);
}

IsolateResult<std::any> Repository::runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                                 int iteration) const
{
    if (_lockedReading && !miner->unlocked &&
        (isStatisticsRead(task) || (_lockedReading->readerOnly && typeid(task) != typeid(UnlockTask))))
        return _lockedReading->reader.runMinerTask(task, miner, iteration);
    const AppLogger log = logger();
    const auto trace = [&](const char *line) {
        if (log.takes(LogLevel::trace))
            log.t(QString::fromLatin1(line).arg(classNameOf(task), name()),
                  {.ip = miner->ip(), .tags = taskLogTags(task)});
    };
    const auto found = _handlers.find(typeid(task));
    if (found == _handlers.end()) {
        trace("%1 task is not supported by repository %2");
        throw AppException(QStringLiteral("error.unsupported"));
    }
    trace("Handling task %1 with repository %2");

    const RepositoryHandler &handler = found->second;
    auto request = getDeviceBaseApiRequest(task, *miner, iteration);
    // The worker's lines that nothing here would write are not even made there.
    request.reportedFrom = log.lowestTaken();
    auto work = worker_pool::run(
        [receive = handler.dataReceiver, request](IsolateAbortSignal signal, worker_pool::Send send) {
            return receiveInWorker(receive, request, std::move(signal), std::move(send));
        },
        {.callback = getCallbackHandler(task, iteration),
         .taskIdentity = taskIdentity(task, *miner, iteration),
         .affinity = static_cast<quint32>(miner->ip().ipCode())});
    return work.continueWith([apply = handler.dataApplier, request = std::move(request),
                              miner](std::any data, IsolateAbortSignal) {
        return callFinally([&] { return apply(request, std::move(data), *miner); },
                           [&] { miner->resultApplied(); });
    });
}

DeviceApiRequest<std::any> Repository::getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                               int iteration) const
{
    return {{.client = cachedClient(miner),
             .host = miner.ip(),
             .iteration = iteration,
             .apiSession = miner.apiSession},
            task.param()};
}

HttpClient Repository::createClient(const Miner &miner) const
{
    return HttpClient(baseClientOptions(miner));
}

HttpClient::Options Repository::baseClientOptions(const Miner &miner)
{
    const NetworkTimeoutSettings &timeouts = miner.timeouts();
    return {
        .baseUrl = QStringLiteral("http://") + miner.ip().hostText(),
        .timeouts = {.connectTimeout = timeouts.updateConnectionTimeoutDuration(),
                     .sendTimeout = timeouts.sendTimeoutDuration(),
                     .receiveTimeout = timeouts.receiveTimeoutDuration()},
    };
}

void Repository::updateClient(const Miner &miner) const
{
    logger().t(QStringLiteral("Updating api client"), {.ip = miner.ip(), .tags = repositoryLogTags()});
    disposeClient(miner);
    clientCache().insert(clientCacheKey(miner), createClient(miner));
    if (_lockedReading)
        _lockedReading->reader.updateClient(miner);
}

void Repository::disposeClient(const Miner &miner) const
{
    logger().t(QStringLiteral("Disposing api client"), {.ip = miner.ip(), .tags = repositoryLogTags()});
    auto &cache = clientCache();
    const QString key = clientCacheKey(miner);
    cache.remove(key);
    // A hash keeps its table as its entries go: the clients of a closed group of 100,000 devices
    // left 16 MB behind, scattered among the pages the group gave back. Each part is shrunk once
    // it is mostly empty, a pass over the entries left that comes again only after as many more
    // have gone.
    constexpr qsizetype keptCapacityPerPart = 16;
    cache.squeezeIfSparse(key, keptCapacityPerPart);
    if (_lockedReading)
        _lockedReading->reader.disposeClient(miner);
}

DeviceApiCallback Repository::getCallbackHandler(MinersTask &task, int iteration) const
{
    // Weak: a task built only as the key of a command may be gone when its device reports.
    return [weakTask = task.weak_from_this(), title = task.title(), iteration](const std::any &value) {
        if (const double *progress = std::any_cast<double>(&value)) {
            const auto owner = std::static_pointer_cast<MinersTask>(weakTask.lock());
            if (owner && owner->detailed())
                owner->setIterationProgress(iteration, *progress);
        } else if (const auto *message = std::any_cast<LeveledLogMessage>(&value)) {
            logger().logLeveled(message->copyWith(QStringList{title} + message->tags), message->address);
        }
    };
}

QString Repository::clientCacheKey(const Miner &miner) const
{
    return name() + QLatin1Char('-') + miner.ip().toString();
}

QString Repository::taskIdentity(const MinersTask &task, const Miner &miner, int iteration) const
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(name(), classNameOf(task), QString::number(iteration), miner.ip().toString());
}

HttpClient Repository::cachedClient(const Miner &miner) const
{
    auto &cache = clientCache();
    const QString key = clientCacheKey(miner);
    if (const HttpClient *found = cache.find(key))
        return *found;
    return cache.insert(key, createClient(miner));
}

QStringList Repository::taskLogTags(const MinersTask &task) const
{
    return QStringList{task.title()} + repositoryLogTags();
}
