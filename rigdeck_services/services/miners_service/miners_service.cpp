#include "services/miners_service/miners_service.h"

#include "exceptions/app_exception.h"
#include "exceptions/task_abort_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/device_families.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miners_service/miners_storage.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "util/deletion_in_stretches.h"
#include "util/finally.h"
#include "util/stretched_work.h"
#include "util/uncaught_error.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

template <typename T>
std::shared_ptr<T> required(std::shared_ptr<T> service, const char *name)
{
    if (!service)
        throw AppException(QStringLiteral("The miners service needs the %1").arg(QLatin1String(name)));
    return service;
}

// The devices' totals, summed on the main thread in the stretches it shares among such work.
// The sums are cheap; copies of the records for the worker pool were not (a hundred thousand of
// them held the window for a second).
QCoro::Task<DevicesSummary> calculateTotals(MinersMap miners)
{
    auto totals = std::make_shared<DevicesTally>();
    auto summing = stretches::run([miners = std::move(miners), totals, next = std::size_t(0)]() mutable {
        const auto &records = miners.records();
        for (int i = 0; i < stretches::batch && next < records.size(); ++i, ++next)
            totals->add(*records[next]);
        return next >= records.size();
    });
    co_await std::move(summing);
    co_return totals->summary();
}

// The totals of the devices a scan yields, once it has yielded them.
QCoro::Task<DevicesSummary> totalsOf(QCoro::Task<MinersMap> scan)
{
    MinersMap miners = co_await std::move(scan);
    co_return co_await calculateTotals(std::move(miners));
}

// Drops the copies the records keep for the list, in the main thread's shared stretches,
// while no task of the service runs.
void releaseListCopies(QPointer<MinersService> self)
{
    stretches::queue([self, next = std::size_t(0)]() mutable {
        if (!self || self->currentTask())
            return true;
        const auto &records = self->miners().records();
        // Only drops the copy: the next list makes it anew.
        for (int i = 0; i < stretches::batch && next < records.size(); ++i, ++next)
            records[next]->noteChange();
        return next >= records.size();
    });
}

} // namespace

MinersService::MinersService(Farm farm)
    : _taskService(required(MinersTaskService::instance(), "task service")),
      _settingsService(required(SettingsService::instance(), "settings service")),
      _storage(std::make_shared<MinersStorage>(_settingsService)), _farm(std::move(farm)),
      _minerUpdateCompletion([self = QPointer<MinersService>(this)] { return listModification(self); }),
      _discoverer(std::make_shared<MinerDiscoverer>(_farm, _storage, _settingsService))
{
    _updateTimer.setSingleShot(true);
    // A cycle has no caller: its failure is reported, and it has planned the next one already.
    connect(&_updateTimer, &QTimer::timeout, this, [this] {
        [](QCoro::Task<void> cycle) -> QCoro::Task<void> {
            try {
                co_await cycle;
            } catch (...) {
                reportUncaughtError("Miners service refresh", std::current_exception());
            }
        }(runUpdateIteration(_nextCycle));
    });
    _settingsSubscription =
        _settingsService->stream().listen([this](const AppSettings &settings) { onAppSettings(settings); });
    // The first listener of the storage: told of the empty records at once.
    _minersSubscription = _storage->changes().listen([this](quint64) { recomputeListIfNeeded(); });
    _listResult.onFirstListener([this] {
        if (_listStale)
            recomputeList();
    });
}

MinersService::~MinersService()
{
    dispose();
}

const MinersMap &MinersService::miners() const
{
    return _storage->miners();
}

void MinersService::setModifiers(MinerListModifiers modifiers)
{
    _modifiers = std::move(modifiers);
    recomputeListIfNeeded();
}

// Applies the modifiers of the moment to the records of the moment in the worker pool and
// publishes the list, while the service exists. The records are taken when a run starts, not
// when it is asked for: changes told while a run goes on make no map of their own.
QCoro::Task<void> MinersService::listModification(QPointer<MinersService> self)
{
    if (!self)
        co_return;
    MinersMap miners = self->_storage->miners();
    // After a refresh every record has changed, and ten thousand copies made in one go would
    // hold the main thread for some 15 ms: they are made in the stretches the main thread
    // shares among such work, which leave the window's frames room in every turn of the loop.
    auto copies = std::make_shared<MinerListModifiers::Copies>();
    copies->reserve(miners.records().size());
    auto copying = stretches::run([self, miners, copies] {
        const auto &records = miners.records();
        for (int i = 0; i < stretches::batch && self && copies->size() < records.size(); ++i)
            copies->push_back(records[copies->size()]->sharedCopy());
        return !self || copies->size() >= records.size();
    });
    co_await std::move(copying);
    if (!self)
        co_return;
    // Awaited here alone: the result, ten thousand addresses and more, is moved, not copied.
    const auto computing = self->_modifiers.applyToCopies(std::move(*copies));
    auto taking = computing.taken();
    auto result = co_await std::move(taking);
    if (!self)
        co_return;
    LoggingService::logger(LoggerNamesEnum::tasks)
        .t(QStringLiteral("Device list made: %1 devices").arg(result.ips.size()));
    self->_listResult.add(std::move(result));
    // Between tasks the records stay as they are, and their copies would double what the group
    // holds: the next list (new modifiers) copies them again, which costs less than the memory.
    // While a scan or refresh runs every result changes records, and the copies of those it has
    // not reached yet spare the next list their copying.
    releaseListCopies(self);
    // The next list waits in proportion to this one's size (see listPausePerDevice), without
    // holding the records meanwhile.
    const auto pause = listPausePerDevice * miners.size();
    miners = MinersMap();
    co_await QCoro::sleepFor(pause);
}

void MinersService::recomputeList()
{
    _listStale = false;
    _minerUpdateCompletion.listener()();
}

bool MinersService::isListNeeded() const
{
    return _listResult.hasListener() || !_modifiers.isFiltrationEmpty();
}

void MinersService::recomputeListIfNeeded()
{
    if (isListNeeded())
        recomputeList();
    else
        _listStale = true;
}

void MinersService::setFarm(Farm farm)
{
    _farm = std::move(farm);
    _discoverer = std::make_shared<MinerDiscoverer>(_farm, _storage, _settingsService);
}

// Hands the task to the task service and waits for it; false when it was aborted. Only this
// service's last task is its current one.
template <typename X>
QCoro::Task<bool> MinersService::addTaskToQueue(std::shared_ptr<X> task, typename X::Result *result)
{
    const QPointer<MinersService> self(this);
    const auto taskService = _taskService;
    _currentTask.add(task);
    bool completed = true;
    try {
        if constexpr (std::is_void_v<typename X::Result>) {
            co_await taskService->addTaskToQueue(task);
        } else {
            auto value = co_await taskService->addTaskToQueue(task);
            if (result)
                *result = std::move(value);
        }
    } catch (const TaskAbortException &) {
        completed = false;
    }
    if (!completed)
        LoggingService::logger(LoggerNamesEnum::tasks)
            .d(QStringLiteral("Task %1 aborted").arg(task->title()));
    if (self)
        publishNoCurrentTaskIf(task);
    co_return completed;
}

void MinersService::publishNoCurrentTaskIf(const std::shared_ptr<Task> &task)
{
    if (_currentTask.value() == task)
        _currentTask.add(nullptr);
}

QCoro::Task<void> MinersService::discoverMiners(DiscoverOptions options)
{
    const QPointer<MinersService> self(this);
    if (options.cleanCache)
        _storage->clear();
    stopPeriodicalUpdates();

    std::optional<std::vector<DeviceIpAddress>> addresses = options.addressesList;
    if (!addresses && !options.cleanCache && !_modifiers.isFiltrationEmpty() && _listResult.value())
        addresses = _listResult.value()->ips;
    const auto task = std::make_shared<DiscoverTask>(
        _discoverer, options.cleanCache ? 10 : 0, DiscoverTask::Options{.addresses = std::move(addresses)});
    MinersMap scanned;
    const bool completed = co_await addTaskToQueue(task, &scanned);
    if (!self)
        co_return;

    if (completed && restoreCvitekFirmwareEnabled()) {
        co_await restoreCvitekFirmware(scanned);
        if (!self)
            co_return;
    }
    if (options.addressesList && !options.addressesList->empty())
        recomputeListIfNeeded();
    if (options.runAutoUpdate)
        startPeriodicalUpdates();
}

// The group's switch when its unlock settings set one, else the application's. The restore
// writes firmware to devices, so it is never guessed: settings without an unlock record or
// without the switch leave it to the group to ask for it.
bool MinersService::restoreCvitekFirmwareEnabled() const
{
    if (_farm.unlockSettings() && _farm.unlockSettings()->restoreCvitekFirmware)
        return *_farm.unlockSettings()->restoreCvitekFirmware;
    const auto &application = _settingsService->settings().unlock;
    return application && application->restoreCvitekFirmware.value_or(false);
}

QCoro::Task<void> MinersService::restoreCvitekFirmware(const MinersMap &scanned)
{
    MinersTask::Miners cvitek;
    for (const auto &miner : scanned)
        if (isOnCvitekBoard(*miner))
            cvitek.push_back(miner);
    if (cvitek.empty())
        co_return;
    const int workers = _settingsService->settings().isolates.isolatesNumber;
    co_await addTaskToQueue(std::make_shared<RestoreCvitekFirmwareTask>(
        std::move(cvitek), RestoreCvitekFirmwareTask::parallelLimitFor(workers), true));
}

std::pair<std::shared_ptr<DiscoverTask>, QCoro::Task<DevicesSummary>>
MinersService::discoverSummary(int parallelExecutionsLimit)
{
    auto task = std::make_shared<DiscoverTask>(
        _discoverer, 0, DiscoverTask::Options{.parallelExecutionsLimit = parallelExecutionsLimit});
    return {task, summaryOf(task)};
}

QCoro::Task<DevicesSummary> MinersService::summaryOf(std::shared_ptr<DiscoverTask> task)
{
    const QPointer<MinersService> self(this);
    const auto taskService = _taskService;
    _summaryScan = task;
    co_await QCoro::sleepFor(0ms);
    if (self)
        _currentTask.add(task);
    co_return co_await awaitFinally(totalsOf(taskService->addTaskToQueue(task)), [&] {
        if (!self)
            return;
        publishNoCurrentTaskIf(task);
        if (self->_summaryScan != task)
            return;
        self->_summaryScan.reset();
        if (std::exchange(self->_updatesAfterSummary, false))
            self->startPeriodicalUpdates();
    });
}

void MinersService::startPeriodicalUpdatesAfterSummary()
{
    if (_summaryScan)
        _updatesAfterSummary = true;
    else if (!_periodicUpdates)
        startPeriodicalUpdates();
}

void MinersService::stopPeriodicalUpdates()
{
    _periodicUpdates = false;
    _updatesAfterSummary = false;
    const auto queue = _taskService->taskQueue(); // aborting may change it
    for (const QueuedTask &queued : queue) {
        const auto &task = queued.task();
        const bool background = task->isTaskOfType<DiscoverTask>() ||
                                task->isTaskOfType<RestoreCvitekFirmwareTask>() ||
                                task->isTaskOfType<UpdateStatisticsTask>();
        if (background && task->priority() < 1 && task->farm() && task->farm()->name() == _farm.name())
            task->abort();
    }
    if (const auto current = _currentTask.value())
        current->abort();
    _updateTimer.stop();
}

void MinersService::startPeriodicalUpdates()
{
    _periodicUpdates = true;
    planNextUpdate(_settingsService->settings().minersService.statisticsRefreshDuration(), 1);
}

void MinersService::planNextUpdate(std::chrono::milliseconds delay, int counter)
{
    if (!_periodicUpdates || _storage->isDisposed())
        return;
    _nextCycle = counter;
    _updateTimer.start(std::max(delay, 0ms));
}

QCoro::Task<void> MinersService::runUpdateIteration(int counter)
{
    const QPointer<MinersService> self(this);
    const MinersServiceSettings settings = _settingsService->settings().minersService;
    const std::chrono::milliseconds period = settings.statisticsRefreshDuration();
    const int rediscoveryIterations = settings.rediscoveryIterations;
    if (period <= 0ms) {
        stopPeriodicalUpdates();
        co_return;
    }
    const auto started = Clock::now();
    const bool rescan =
        (rediscoveryIterations > 0 && counter % rediscoveryIterations == 0) || _storage->empty();
    // Started here, so that the records are dropped while it has just begun; the statistics
    // drop them once their task has begun.
    QCoro::Task<void> work = rescan ? discoverMiners() : updateStatistics(rediscoveryIterations);
    if (rescan)
        counter = 1;
    const int next = rediscoveryIterations < 1 ? 1 : counter + 1;
    if (rescan)
        filterNotRespondingMiners(rediscoveryIterations);

    co_await awaitFinally(std::move(work), [&] {
        if (self)
            planNextUpdate(
                period - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started), next);
    });
}

QCoro::Task<void> MinersService::updateStatistics(int rediscoveryIterations)
{
    const QPointer<MinersService> self(this);
    auto miners = std::make_shared<MinersTask::Miners>();
    if (const auto &result = _listResult.value(); result && !_listStale) {
        // The records of the list's devices, looked up in the main thread's shared stretches:
        // ten thousand lookups in one go held it for several milliseconds.
        auto looking = stretches::run(
            [self, ips = std::vector<DeviceIpAddress>(result->ips), miners, next = std::size_t(0)]() mutable {
                for (int i = 0; self && i < stretches::batch && next < ips.size(); ++i, ++next)
                    if (auto miner = self->_storage->miner(ips[next]))
                        miners->push_back(std::move(miner));
                return !self || next >= ips.size();
            });
        co_await std::move(looking);
        if (!self)
            co_return;
    } else {
        *miners = _storage->miners().records();
    }
    // Stopped meanwhile: the cycle ends without a task, as its task would have been aborted.
    if (!_periodicUpdates) {
        filterNotRespondingMiners(rediscoveryIterations);
        co_return;
    }
    // Made before the co_await, not inside it: GCC 12 destroys a closure made in a co_await's
    // full expression twice, which here released the discoverer once too often.
    auto task = std::make_shared<UpdateStatisticsTask>(
        std::move(*miners), [discoverer = _discoverer](const std::shared_ptr<Miner> &miner, int iteration) {
            return discoverer->rescanMiner(miner, iteration);
        });
    // The devices that stopped answering are dropped once the task has begun with them.
    auto running = addTaskToQueue(std::move(task));
    filterNotRespondingMiners(rediscoveryIterations);
    co_await std::move(running);
    if (self)
        _storage->notifyListeners();
}

void MinersService::filterNotRespondingMiners(int rediscoveryIterations)
{
    const MinersMap latest = _storage->miners();
    for (const auto &miner : latest)
        if (miner->flags.offlineCounter() > rediscoveryIterations)
            _storage->removeMiner(miner->ip());
}

void MinersService::onAppSettings(const AppSettings &settings)
{
    // New application unlock methods (a password changed from the device list) hold for the
    // group's next logins at once, not from its next opening on.
    if (MinerDiscoverer::unlockSettingsOf(_farm, settings) != _discoverer->unlockSettings())
        _discoverer = std::make_shared<MinerDiscoverer>(_farm, _storage, _settingsService);
    if (!_periodicUpdates && settings.minersService.statisticsRefreshTime != 0)
        startPeriodicalUpdates();
}

void MinersService::removeMiner(const std::shared_ptr<Miner> &miner)
{
    _storage->removeMiner(miner->ip());
}

void MinersService::clearMinersList()
{
    _storage->clear();
}

void MinersService::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    stopPeriodicalUpdates();
    _settingsSubscription.cancel();
    _minersSubscription.cancel();
    _currentTask.close();
    _listResult.close();
    _storage->dispose();
}
