#include "screens/common/controllers/network_group_controller.h"

#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/controllers/network_groups_environment.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "services/settings_service/settings_service.h"

#include <algorithm>

namespace {

// A group scan probes a fifth of the parallel task count at a time, so that the loop's five
// scans together probe about as many addresses as one ordinary task; never unlimited.
int statisticsParallelLimit()
{
    const auto settings = SettingsService::instance();
    const int parallelTaskCount = settings ? settings->settings().isolates.parallelTaskCount : 256;
    return std::max(1, parallelTaskCount / 5);
}

std::shared_ptr<MinersService> makeStatisticsService(const Farm &farm)
{
    // Disposed here and deleted on a later turn of the loop: the scan that ends the refresh may
    // still be unwinding inside it.
    return std::shared_ptr<MinersService>(new MinersService(farm), [](MinersService *service) {
        service->dispose();
        service->deleteLater();
    });
}

} // namespace

NetworkGroupController::NetworkGroupController(Farm farm, NetworkGroupListController *list)
    : AppController<Farm>(std::move(farm)), _list(list)
{ }

NetworkGroupListController *NetworkGroupController::list() const
{
    return _list;
}

NetworkGroupController::~NetworkGroupController()
{
    _progress.close();
    _selected.close();
}

void NetworkGroupController::setSummary(const std::optional<DevicesSummary> &summary)
{
    if (!summary || isDisposed())
        return;
    const DevicesSummary empty = DevicesSummary::empty();
    const std::optional<DevicesSummary> &current = this->summary();
    DevicesSummary stored;
    if (*summary != empty || current == empty) {
        stored = summary->toNormalized();
    } else {
        // Nothing was found: the last figures stay, offline as of now.
        stored = current.value_or(empty).copyWith(QDateTime::currentDateTimeUtc());
    }
    updateModel(model().copyWith({.totals = stored}));
}

void NetworkGroupController::setEnabled(bool enabled)
{
    Farm farm = model(); // the same group: the switch is shared, not copied
    farm.setAutoscanEnabled(enabled);
    notifyListeners();
    if (!enabled && _statisticsTask)
        _statisticsTask->abort(true);
}

std::shared_ptr<MinersService> NetworkGroupController::takeOverStatisticsService()
{
    if (!_statisticsService)
        return nullptr;
    _serviceTakenOver = true;
    return _statisticsService;
}

void NetworkGroupController::releaseStatisticsService(const std::shared_ptr<MinersService> &service)
{
    if (!_serviceTakenOver || !service || _statisticsService != service)
        return;
    _statisticsService.reset();
    _serviceTakenOver = false;
}

QCoro::Task<GroupStatsRefreshingResult> NetworkGroupController::refreshStats()
{
    if (_abortedByUser) {
        _abortedByUser = false;
        co_return GroupStatsRefreshingResult{};
    }
    if (_statisticsService || _statisticsTask || isDisposed())
        co_return GroupStatsRefreshingResult{};
    const auto self = shared_from_this(); // the group may leave the list while its scan runs

    std::optional<QCoro::Task<DevicesSummary>> pending;
    try {
        _statisticsService = makeStatisticsService(model());
        auto [task, summary] = _statisticsService->discoverSummary(statisticsParallelLimit());
        _statisticsTask = std::move(task);
        pending.emplace(std::move(summary));
    } catch (...) {
        // No task service (the window is going down): nothing to scan with.
        _statisticsService.reset();
        co_return GroupStatsRefreshingResult{};
    }
    const auto service = _statisticsService;
    Subscription progress =
        _statisticsTask->progressStream().listen([this](double value) { setProgress(value); });

    try {
        setSummary(co_await std::move(*pending));
    } catch (...) {
        // A failed or aborted scan is silent: the group keeps its last totals.
    }

    _statisticsTask.reset();
    progress.cancel();
    setProgress(0.0);
    if (!_serviceTakenOver && _statisticsService == service)
        _statisticsService.reset();
    _abortedByUser = false;
    co_return GroupStatsRefreshingResult{};
}

void NetworkGroupController::setProgress(double progress)
{
    _progress.add(progress);
    if (_list && !isDisposed())
        emit _list->groupProgressed(this);
}

void NetworkGroupController::abortStatsRefreshing(bool byUser)
{
    if (_isOpened)
        return;
    _abortedByUser = byUser;
    if (_statisticsTask)
        _statisticsTask->abort(byUser);
}

void NetworkGroupController::setSelected(bool selected)
{
    if (selected && _list && _list->environment().keyboardModifiers().testFlag(Qt::ShiftModifier))
        _list->selectRangeTo(*this);
    _selected.add(selected);
    notifyListeners();
    if (_list)
        _list->notifyListeners();
}

void NetworkGroupController::markSelected()
{
    _selected.add(true);
    notifyListeners();
}

void NetworkGroupController::handleGroupClick()
{
    if (_list && _list->environment().keyboardModifiers().testFlag(Qt::ControlModifier)) {
        openGroup(); // runs on by itself until the miners list closes
        return;
    }
    setSelected(!isSelected());
}

QCoro::Task<void> NetworkGroupController::openGroup()
{
    const auto self = shared_from_this();
    _isOpened = true;
    if (_list) {
        _list->stopStatisticsRefreshing();
        try {
            auto shown = _list->environment().openMinersList(self);
            co_await std::move(shown);
        } catch (...) {
            // The miners list reports its own failures; the group is closed all the same.
        }
    }
    _serviceTakenOver = false;
    _statisticsService.reset();
    _isOpened = false;
}

void NetworkGroupController::dispose()
{
    _progress.close();
    _selected.close();
    AppController<Farm>::dispose();
}
