/*
 * Turns the list results of a miners service into a published list of records and runs the
 * list-wide commands on it. A result passes through `_minerUpdateCompletion` to `handleResult`,
 * which gathers the records in chunks, lets `takeModel` bring live rows, selection and visible
 * order in line with them, and notifies the views a frame later. `bind` and `releaseBinding` set
 * up and take down what belongs to one group, so a switch has to release before it binds. Work
 * that waits for a frame compares the service it began with against `_service`, and so drops what
 * was meant for an earlier group.
 */
#include "screens/miners_list_screen/controllers/miner_list_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/controllers/list_scroll_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_export.h"
#include "screens/miners_list_screen/controllers/progress_bar_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/input/ui_focus_node.h"

#include "util/uncaught_error.h"
#include <QWidget>

#include <QEasingCurve>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Compares identity, not content: two farms with equal fields but separate summary subjects count
// as different records.
bool sameRecord(const Farm &a, const Farm &b)
{
    return &a.summarySubject() == &b.summarySubject();
}

// Disposed here and deleted on a later turn of the loop: a scan that ends may still be
// unwinding inside it.
std::shared_ptr<MinersService> makeService(const Farm &farm)
{
    // The custom deleter runs when the last holder lets go. `releaseBinding` also disposes the
    // service itself, so `MinersService::dispose` has to bear a second call.
    return std::shared_ptr<MinersService>(new MinersService(farm), [](MinersService *service) {
        service->dispose();
        service->deleteLater();
    });
}

// Supplies the starting view choices; a choice that was never stored falls back to the `value_or`
// default in the constructor.
const UiDialogValues &dialogState()
{
    return UiDialogConstants::currentOrDefaults().values();
}

} // namespace

// The order of the body matters: the columns need `_viewMode` from the initializer list, and the
// control panel is given a list that already has its service and modifiers.
MinerListController::MinerListController(std::shared_ptr<NetworkGroupController> group,
                                         NetworkGroupListController *groups,
                                         std::shared_ptr<MinersListEnvironment> environment)
    : AppController<MinerRows>(MinerRows()), _environment(std::move(environment)), _groups(groups),
      _cloning(new CloningController(_environment->clock(), this)), _scroll(new ListScrollController(this)),
      _focusNode(new UiFocusNode(this)),
      _viewType(dialogState().viewType.value_or(MinerListViewTypeEnum::normal)),
      _viewMode(dialogState().viewMode.value_or(MinerListViewModeEnum::metric)),
      _overviewMode(dialogState().overviewMode.value_or(MinerListOverviewModeEnum::hashrate)),
      _overviewSize(dialogState().overviewSize.value_or(MinerListOverviewSizeEnum::medium)),
      _minerUpdateCompletion([self = QPointer<MinerListController>(this)](auto result) {
          // Holds a QPointer instead of `this`, because the coroutine started here can outlast the
          // controller and tests the pointer after its waits.
          return handleResult(self, std::move(result));
      }),
      _liveRows([this](std::shared_ptr<Miner> record) {
          // A row's own selection change makes the whole list notify through this callback.
          // `markSelected` does not pass through it, which is why its callers notify the list
          // themselves.
          return new MinerController(std::move(record), this, [this] { minerSelectionChanged(); });
      })
{
    recomputeColumns();
    // The scan of a statistics refresh that runs now; it may not be the service's current task
    // before the next turn of the loop.
    std::shared_ptr<Task> refreshScan = group->statisticsService() ? group->statisticsTask() : nullptr;
    // `group` is moved away here, so the refresh scan has to be read from it beforehand.
    bind(std::move(group));
    _controlPanel = new ControlPanelController(*this);
    _controlPanel->setParent(this);

    connect(_cloning, &AppChangeNotifier::changed, this, [this] { notifyListeners(); });
    connect(&UiDialogConstants::currentOrDefaults().columnsConfiguration(), &AppChangeNotifier::changed, this,
            [this] {
                // Recomputed before the notification, so that listeners read the new columns.
                recomputeColumns();
                notifyListeners();
            });
    connect(_scroll, &ListScrollController::offsetChanged, this, &MinerListController::scrollChanged);

    startDiscoveryAfterFrame(std::move(refreshScan));
    // Undone by `uninstall`, the first step of a disposal.
    install();
    reportOpened();
}

MinerListController::~MinerListController() = default;

void MinerListController::isolate(const std::vector<DeviceIpAddress> &addresses)
{
    _modifiers->isolate(addresses);
}

// Expects nothing to be bound: it overwrites the service, progress and modifiers pointers without
// releasing what they held. The constructor calls it on empty members, `changeGroup` after
// `releaseBinding`.
void MinerListController::bind(std::shared_ptr<NetworkGroupController> group)
{
    _group = std::move(group);
    // The group may hand over the service of its own statistics refresh, possibly with a scan
    // under way; only without one is a new service made.
    _service = _group->takeOverStatisticsService();
    if (!_service)
        _service = makeService(_group->model());
    _progress = new ProgressBarController(*_service);
    _progress->setParent(this);
    // Before the results are listened to: a group changed to hands its current one over at once,
    // and the views read it through the modifiers.
    _modifiers = new ModifiersController(_service, this);
    connect(_modifiers, &AppChangeNotifier::changed, this, &MinerListController::modifiersChanged);
    // Results go to the throttled completion, whose callback is `handleResult`. The subscription
    // lives in `_results` until `releaseBinding` cancels it.
    _results = _service->listModificationStream().listen(_minerUpdateCompletion.listener());
    // A service taken over can carry another farm record than the group holds now; the group's
    // record wins.
    if (!sameRecord(_service->farm(), _group->model()))
        _service->setFarm(_group->model());
    // Connected last, so a change the group signals during the steps above does not reach
    // `groupChanged`.
    connect(_group.get(), &AppChangeNotifier::changed, this, &MinerListController::groupChanged);
}

// Returns at once when nothing is bound. `_group` stays set afterwards, and `bind` replaces it on
// a switch.
void MinerListController::releaseBinding()
{
    if (!_service)
        return;
    // Cut first, so that nothing the modifiers emit while they are disposed reaches
    // `modifiersChanged`, which reads them through `_modifiers`.
    disconnect(_modifiers, nullptr, this, nullptr);
    _modifiers->dispose();
    // The object stays in memory until control is back in the event loop, so a call into it that
    // is still on the stack can finish.
    _modifiers->deleteLater();
    _modifiers = nullptr;
    _service->stopPeriodicalUpdates();
    _service->clearMinersList();
    disconnect(_group.get(), nullptr, this, nullptr);
    _results.cancel();
    _progress->dispose();
    _progress->deleteLater();
    _progress = nullptr;
    _service->dispose();
    // The group forgets the service it handed over; a group that is gone is left alone.
    if (!_group->isDisposed())
        _group->releaseStatisticsService(_service);
    // Reset last, since the group needs the pointer to know which service is meant. From here on
    // the null pointer tells `handleResult`, `groupChanged` and `refreshMinerList` that nothing is
    // bound.
    _service.reset();
}

void MinerListController::startDiscoveryAfterFrame(std::shared_ptr<Task> refreshScan)
{
    const QPointer<MinerListController> self(this);
    // Weak, so that the waiting callback does not keep a released service alive.
    const std::weak_ptr<MinersService> bound = _service;
    _environment->frames().afterFrame([self, bound, refreshScan] {
        // After a switch of group, `service` is either the old one or null, and in both cases
        // differs from `_service`, so the callback does nothing.
        const auto service = bound.lock();
        if (!self || self->isDisposed() || service != self->_service)
            return;
        // A list opened during the group's statistics refresh shows that scan, and refreshes
        // periodically from its end on, as after a scan of its own.
        const bool scanning =
            std::dynamic_pointer_cast<DiscoverTask>(service->currentTask()) ||
            (refreshScan && !refreshScan->isCanceled() && self->_group->statisticsTask() == refreshScan);
        // When true, the running scan is left alone and only the periodic updates are arranged;
        // when false, the list starts a discovery of its own, whose failure `runDetached` reports.
        if (scanning)
            service->startPeriodicalUpdatesAfterSummary();
        else
            self->runDetached("Miners list discovery", service->discoverMiners());
    });
}

// Static, with the controller passed as a QPointer, because the controller may be destroyed while
// the coroutine waits. After each wait the pointer, the disposed state and the service are checked
// before any member is used.
QCoro::Task<void> MinerListController::handleResult(QPointer<MinerListController> self,
                                                    std::optional<MinerListModificationResult> result)
{
    if (!self || self->isDisposed() || !self->_service)
        co_return;
    // This copy keeps the service alive across the waits and is the mark to compare with: a group
    // changed meanwhile leaves another pointer in `_service`.
    const auto service = self->_service;
    // No value means the work was dropped. An empty `MinerRows` is a valid answer, for a service
    // without records, and is published like any other.
    const std::optional<MinerRows> rows = co_await createModel(self, service);
    if (!rows)
        co_return;
    // Stored before `takeModel`, because `refreshFilteredOrdered` reads the visible order from it,
    // and only after the records are complete, so order and records change on the same turn.
    self->_lastResult = std::move(result);
    // Taken in on this turn and shown on the next: the views' refresh and their repaint of the
    // rows in view make a turn of their own, apart from the work that grows with the list.
    self->takeModel(*rows);
    auto frame = self->_environment->frames().endOfFrame();
    co_await frame;
    if (!self || self->isDisposed() || self->_service != service)
        co_return;
    self->notifyListeners();

    const auto &group = self->_group;
    if (group->isDisposed())
        co_return;
    // The totals handed to the group change nothing this list shows.
    self->_handingOverTotals = true;
    group->setSummary(self->_lastResult ? std::optional(self->_lastResult->totalSummary) : std::nullopt);
    // No wait lies between setting and clearing the flag, so it covers just what `setSummary`
    // triggers directly.
    self->_handingOverTotals = false;
    // `groupChanged` ignored the change while the flag was set, so a record that `setSummary`
    // replaced is passed to the service here, without a rescan.
    if (!sameRecord(service->farm(), group->model()))
        service->setFarm(group->model());
}

QCoro::Task<std::optional<MinerRows>> MinerListController::createModel(QPointer<MinerListController> self,
                                                                       std::shared_ptr<MinersService> service)
{
    // The loop walks this local map across the frames it waits for, not the service's own.
    const MinersMap records = service->miners();
    MinerRows::Rows rows;
    rows.reserve(std::size_t(records.size()));
    // Filled in step with `rows`: the key at an index belongs to the record at the same index.
    std::vector<qint64> keys;
    keys.reserve(std::size_t(records.size()));
    qsizetype done = 0;
    for (const auto &record : records) {
        rows.push_back(record);
        keys.push_back(record->ip().identityKey());
        // Waits after each full chunk and after the last record. With chunks of 10,000, a list of
        // 25,000 records waits at 10,000, 20,000 and 25,000; one of exactly 10,000 waits once, and
        // an empty one not at all.
        if (++done % recordChunkSize != 0 && done != records.size())
            continue;
        // `self` is alive here: `handleResult` checked it before the first chunk, and the test
        // below follows each later wait.
        auto frame = self->_environment->frames().endOfFrame();
        co_await frame;
        // Late work does nothing: the records taken for a list that is gone or shows another
        // group are dropped.
        if (!self || self->isDisposed() || self->_service != service)
            co_return std::nullopt;
    }
    co_return MinerRows(std::move(rows), std::move(keys));
}

// Does in one turn what `handleResult` spreads over two, and computes the visible order from the
// `_lastResult` already held.
void MinerListController::updateModel(MinerRows rows)
{
    if (isDisposed())
        return;
    takeModel(std::move(rows));
    notifyListeners();
}

void MinerListController::takeModel(MinerRows rows)
{
    // The live rows follow their records before anyone repaints them.
    auto left = _liveRows.follow(rows);
    _selection.follow(rows);
    refreshFilteredOrdered(rows);
    // `rows` is moved away here, so the steps that read it have to come earlier.
    publishModel(std::move(rows));
    // A frame still being built with the old rows must not meet disposed ones.
    disposeRows(_environment, std::move(left));
}

void MinerListController::disposeRows(std::shared_ptr<MinersListEnvironment> environment,
                                      std::vector<std::shared_ptr<MinerController>> rows)
{
    if (rows.empty())
        return;
    // The callback owns the rows and needs nothing of the list, so it also works when the list is
    // gone by the time it runs.
    environment->frames().afterFrame([rows = std::move(rows)] {
        for (const auto &row : rows)
            row->dispose();
    });
}

// Passes null through, which lets the overload for addresses hand on a failed lookup as it is.
std::shared_ptr<MinerController> MinerListController::row(const std::shared_ptr<Miner> &record)
{
    return record ? _liveRows.row(record) : nullptr;
}

std::shared_ptr<MinerController> MinerListController::row(const DeviceIpAddress &address)
{
    return row(model().value(address));
}

// Flattens the groups of the last result into one list and counts what each contributed. An
// address without a record in `rows` is skipped: groups of 3 and 2 addresses, with one of the
// first three missing, give 4 visible rows and the counts 2 and 2. Before the first result both
// are empty.
void MinerListController::refreshFilteredOrdered(const MinerRows &rows)
{
    // Made anew for every list result: the old one goes in stretches.
    auto visible = std::make_shared<LargeVector<std::shared_ptr<Miner>>>();
    _groupRowCounts.clear();
    if (_lastResult) {
        visible->reserve(_lastResult->ips.size());
        _groupRowCounts.reserve(_lastResult->groups.size());
        for (const MinersGroup &group : _lastResult->groups) {
            const std::size_t before = visible->size();
            for (const DeviceIpAddress &address : group.ips)
                if (auto record = rows.value(address))
                    visible->push_back(std::move(record));
            _groupRowCounts.push_back(int(visible->size() - before));
        }
    }
    // Replaced as a whole rather than edited, so a running export or a view that shares the old
    // list goes on reading it unchanged.
    _filteredOrdered = std::move(visible);
}

MinerRows::Rows MinerListController::selected() const
{
    MinerRows::Rows records;
    if (_selection.empty())
        return records;
    // Walking the visible list gives the records in the order shown on screen, whatever order they
    // were selected in.
    for (const auto &record : *_filteredOrdered)
        if (isSelected(record->ip()))
            records.push_back(record);
    return records;
}

void MinerListController::markSelected(const std::shared_ptr<Miner> &record, bool selected)
{
    const qint64 key = record->ip().identityKey();
    // A false from `add` or `remove` ends the call before the row is notified.
    if (!(selected ? _selection.add(record) : _selection.remove(key)))
        return;
    // Uses `find` rather than `row`, which would make a row object merely to notify it.
    if (const auto live = _liveRows.find(key))
        live->notifyListeners();
}

void MinerListController::selectRangeTo(const DeviceIpAddress &address)
{
    const auto &visible = *_filteredOrdered;
    const qint64 key = address.identityKey();
    int here = -1;
    int first = -1;
    int last = -1;
    // One pass finds the device's position and the first and last selected positions; -1 stands
    // for not found.
    for (int index = 0; index < int(visible.size()); ++index) {
        const qint64 at = visible[index]->ip().identityKey();
        if (at == key)
            here = index;
        if (!isSelected(at))
            continue;
        if (first < 0)
            first = index;
        last = index;
    }
    if (here < 0 || first < 0)
        return;
    // From the nearest end of the selection up to the device; the caller selects the device.
    int from = first;
    int to = here;
    // The range runs from `from` up to but not including `to`. With rows 3 and 5 selected, device
    // 8 gives rows 5 to 7, device 1 gives rows 1 and 2, and device 4, lying between the ends,
    // gives row 3.
    if (here > last) {
        from = last;
    } else if (here < first) {
        from = here;
        to = first;
    }
    for (int index = from; index < to; ++index)
        if (!isCloningSource(visible[index]->ip().identityKey()))
            markSelected(visible[index], true);
}

bool MinerListController::isCloningSource(qint64 key) const
{
    // The source is held (by the cloning controller), so its row lives.
    const auto live = _liveRows.find(key);
    return live && live->isCloningSource();
}

const std::vector<MinersGroup> &MinerListController::minerGroups() const
{
    // Gives the returned reference something lasting to point to before the first result.
    static const std::vector<MinersGroup> none;
    return _lastResult ? _lastResult->groups : none;
}

// Returned by value because `value_or` yields a temporary, to which a reference would dangle. No
// grouping gives empty directions.
MinerListModifiers::Directions MinerListController::grouping() const
{
    return _modifiers->modifiers().grouping().value_or(MinerListModifiers::Directions());
}

const MinerListModifiers::Directions &MinerListController::ordering() const
{
    return _modifiers->modifiers().ordering();
}

const MinerListModifiers::Filters &MinerListController::filters() const
{
    return _modifiers->modifiers().filters();
}

const std::vector<DeviceIpAddress> &MinerListController::isolatedIps() const
{
    return _modifiers->modifiers().isolatedIps();
}

void MinerListController::groupChanged()
{
    if (!_service || _handingOverTotals || sameRecord(_group->model(), _service->farm()))
        return;
    // Copied before `setFarm` replaces it, because the addresses are compared afterwards.
    const Farm old = _service->farm();
    _service->setFarm(_group->model());
    notifyListeners();
    // Only a change of addresses calls for a rescan; any other change of the record is just passed
    // on and shown.
    if (_group->model().compareAddresses(old) != 0)
        refreshMinerList();
}

// Brings the search field in line with the modifiers: the text is set first, then the panel is
// opened for a non-empty search or closed for an empty one, and only if it is not in that state
// yet.
void MinerListController::modifiersChanged()
{
    _modifiersBar.add(true);
    // Still null while the constructor runs `bind`.
    if (!_controlPanel)
        return;
    const QString search = _modifiers->modifiers().search().value_or(QString());
    _controlPanel->searchInputController().controller()->setText(search);
    const bool opened = _controlPanel->model().isSearchOpened;
    if (!search.isEmpty() && !opened)
        _controlPanel->openSearch();
    else if (search.isEmpty() && opened)
        _controlPanel->closeSearch();
}

void MinerListController::scrollChanged(double offset)
{
    // With an extent of 1000 and a last offset of 400, a move to 300 expands the bars and a move
    // to 500 collapses them; an unchanged 400 collapses them too. The upper limit keeps the spring
    // back from beyond the end, say 1050 to 1020, from counting as scrolling up.
    const bool expanded = offset <= 0 || (offset < _lastScrollOffset && offset < _scroll->maxScrollExtent());
    if (expanded != _modifiersBar.value())
        _modifiersBar.add(expanded);
    // Stored even when nothing was published, since the direction is judged from one offset to the
    // next.
    _lastScrollOffset = offset;
}

void MinerListController::setModifiersBarExpanded(bool expanded)
{
    _modifiersBar.add(expanded);
}

void MinerListController::minerSelectionChanged()
{
    notifyListeners();
}

void MinerListController::setViewType(MinerListViewTypeEnum type)
{
    _viewType.add(type);
    UiDialogConstants::currentOrDefaults().updateWith({.viewType = type});
}

// The new mode is passed to `recomputeColumns` explicitly, because `_viewMode` still holds the old
// one at that point.
void MinerListController::setViewMode(MinerListViewModeEnum mode)
{
    UiDialogConstants::currentOrDefaults().updateWith({.viewMode = mode});
    // The columns first: the views rebuild as soon as the mode is published.
    recomputeColumns(mode);
    _viewMode.add(mode);
}

void MinerListController::setOverviewMode(MinerListOverviewModeEnum mode)
{
    _overviewMode.add(mode);
    UiDialogConstants::currentOrDefaults().updateWith({.overviewMode = mode});
}

void MinerListController::setOverviewSize(MinerListOverviewSizeEnum size)
{
    _overviewSize.add(size);
    UiDialogConstants::currentOrDefaults().updateWith({.overviewSize = size});
}

void MinerListController::recomputeColumns(std::optional<MinerListViewModeEnum> mode)
{
    _columns = UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration().getColumns(
        mode.value_or(_viewMode.value()));
}

MinersTask::Miners MinerListController::selectedMiners() const
{
    return selected();
}

NetworkGroupListController *MinerListController::groupList() const
{
    return _groups;
}

// Starts work nobody waits for. The inner lambda captures nothing and takes parameters, because
// these are kept in the coroutine's frame, while captures would die with the lambda object at the
// first suspension. `what` is kept as a bare pointer, so its text has to outlive the work, as
// string literals do.
void MinerListController::runDetached(const char *what, QCoro::Task<void> work) const
{
    [](const char *what, QCoro::Task<void> work) -> QCoro::Task<void> {
        try {
            co_await std::move(work);
        } catch (...) {
            reportUncaughtError(what, std::current_exception());
        }
    }(what, std::move(work));
}

// The selected records are gathered at the call, so later selection changes do not alter what the
// dialog was given.
void MinerListController::showCommandsDialog()
{
    runDetached("Commands dialog", _environment->dialogs().showMinerCommandsDialog(_environment->context(),
                                                                                   _group, selectedMiners()));
}

// Unlike `showCommandsDialog`, returns the task, so completion and failures reach the caller.
QCoro::Task<void> MinerListController::unlockSelected()
{
    co_await _environment->dialogs().showUnlockDialog(_environment->context(), _group, selectedMiners());
}

void MinerListController::isolateSelected()
{
    std::vector<DeviceIpAddress> addresses;
    for (const auto &record : selected())
        addresses.push_back(record->ip());
    // Isolating nothing would only wipe the filters and the search.
    if (!addresses.empty())
        _modifiers->isolate(addresses);
}

QCoro::Task<void> MinerListController::refreshSelectedMinerData()
{
    std::vector<DeviceIpAddress> addresses;
    for (const auto &record : selected())
        addresses.push_back(record->ip());
    // Held by the coroutine, so that a switch of group during the scan does not destroy the
    // service being awaited.
    const auto service = _service;
    MinersService::DiscoverOptions options{.addressesList = std::move(addresses)};
    co_await service->discoverMiners(std::move(options));
}

void MinerListController::refreshMinerList()
{
    // A call after disposal ends here.
    if (!_service)
        return;
    _service->stopPeriodicalUpdates();
    runDetached("Miners list rescan", _service->discoverMiners({.cleanCache = true}));
}

void MinerListController::changeAllMinersSelectionStates(bool selected, Qt::KeyboardModifiers modifiers)
{
    // Selecting every device leaves nothing for the Shift range to add.
    Q_UNUSED(modifiers);
    if (selected) {
        // Adds to the selection directly instead of through `markSelected`, which would look up
        // and notify a row for each record; the live rows are notified together below.
        _selection.reserve(std::size_t(model().size()));
        for (const auto &record : model())
            if (!isCloningSource(record->ip().identityKey()))
                _selection.add(record);
    } else {
        _selection.clear();
    }
    for (const auto &row : _liveRows.all())
        row->notifyListeners();
    notifyListeners();
}

void MinerListController::changeMinersGroupSelectionStates(const std::vector<DeviceIpAddress> &addresses,
                                                           bool selected, Qt::KeyboardModifiers modifiers)
{
    for (const DeviceIpAddress &address : addresses) {
        const auto record = model().value(address);
        if (!record || isCloningSource(address.identityKey()))
            continue;
        // The range comes before the mark, since a device already selected would count as an end
        // of the selection. With rows 3 and 5 selected and device 8 marked first, the range would
        // be rows 3 to 7 instead of 5 to 7.
        if (selected && modifiers.testFlag(Qt::ShiftModifier))
            selectRangeTo(address);
        markSelected(record, selected);
    }
    notifyListeners();
}

void MinerListController::scrollToTop()
{
    _scroll->animateTo(0, 500ms, QEasingCurve::InOutCubic);
}

void MinerListController::changeGroup(std::shared_ptr<NetworkGroupController> group)
{
    // Choosing the group already shown does nothing, so it causes no rescan.
    if (!group || group == _group || isDisposed())
        return;
    releaseBinding();
    bind(std::move(group));
    // Raised only after `bind`, because the `followBinding` listeners it wakes read the new
    // service, modifiers and progress.
    _rebinds.add(_rebinds.value() + 1);
    refreshMinerList();
    notifyListeners();
    reportOpened();
}

Subscription MinerListController::followBinding(std::function<void()> onBound) const
{
    onBound();
    // A first listener is handed the current count at once: that binding was followed above.
    auto followed = std::make_shared<int>(_rebinds.value());
    return _rebinds.listen([onBound = std::move(onBound), followed](int rebinds) {
        // If the count is 2 at the start, the replayed 2 equals `followed` and is skipped; a later
        // 3 is stored and runs `onBound`. The count sits behind a shared pointer so that copies of
        // the listener agree on it.
        if (std::exchange(*followed, rebinds) != rebinds)
            onBound();
    });
}

void MinerListController::reportOpened()
{
    _environment->reportEvent(QStringLiteral("open_network_group"),
                              NetworkGroupListController::groupDetails(_group->model()));
}

// Counts the addresses of the result, which can exceed the size of `filteredOrdered` when an
// address has no record.
int MinerListController::visibleDeviceCount() const
{
    return _lastResult ? int(_lastResult->ips.size()) : 0;
}

QCoro::Task<void> MinerListController::exportMinersList(DeviceColumnsConfiguration &columns)
{
    const QString fileName = miner_list_export::fileName(_group->model().name(), _environment->now());
    // The rows and the environment are held locally, so nothing after the wait for the file dialog
    // touches the controller, and the export keeps the rows visible when it began.
    const auto rows = _filteredOrdered;
    const auto environment = _environment;
    try {
        // The text is built at once, as the argument of this call, and wrapped in a task only for
        // `saveFile`. `columns` is therefore not read after the coroutine has suspended.
        auto content = [](QString text) -> QCoro::Task<QString> {
            co_return text;
        }(miner_list_export::content(columns.model(), *rows));
        const FileDialogs::Filter csvFiles{.allowedExtensions = {QStringLiteral("csv")},
                                           .type = FilePickerType::custom};
        const auto path = co_await SafeFilePicker::saveFile(
            std::move(content), i18n::tr(QStringLiteral("network_groups.dialogs.export_miners_dialog_title")),
            fileName, csvFiles);
        // Without a path the export ends quietly, with neither a success notice nor an event.
        if (!path)
            co_return;
        NotificationService::instance().add(std::make_shared<SuccessNotification>(
            QStringLiteral("network_groups.dialogs.export_devices.success")));
        environment->reportEvent(QStringLiteral("export_device_list"), {{"devices_count", rows->size()}});
    } catch (...) {
        // A failure is shown to the user and logged, not rethrown, so the awaiting caller sees the
        // export complete normally.
        const QString error = exceptionText(std::current_exception());
        SafeFilePicker::tellSaveFailed(QStringLiteral("network_groups.dialogs.export_devices.failure"),
                                       std::current_exception());
        LoggingService::logger(LoggerNamesEnum::exceptions)
            .e(QStringLiteral("Device list export error: ") + error, error);
    }
}

void MinerListController::dispose()
{
    if (isDisposed())
        return;
    uninstall();
    _focusNode->unfocus();
    // The column configuration belongs to the shared dialog constants, not to this list, so the
    // connection is cut explicitly.
    disconnect(&UiDialogConstants::currentOrDefaults().columnsConfiguration(), nullptr, this, nullptr);
    disconnect(_cloning, nullptr, this, nullptr);
    disconnect(_scroll, nullptr, this, nullptr);
    // The device the side drawer shows leaves with its list; the other rows go a chunk per
    // frame, as they were made: a hundred thousand at once would hold the window.
    if (const auto shown = std::dynamic_pointer_cast<MinerController>(RigdeckApp::selectedDevice().value());
        shown && shown->list() == this)
        shown->dispose();
    disposeRows(_environment, _liveRows.all());
    _cloning->dispose();
    _controlPanel->dispose();
    // Comes after the control panel is disposed, which was given this list and can reach the
    // service and modifiers through it.
    releaseBinding();
    // A guarded local copy, because the callback runs a frame later, when this list may be gone.
    const QPointer<NetworkGroupListController> groups = _groups;
    _environment->frames().afterFrame([groups] {
        // The groups screen may be gone by now.
        if (groups && !groups->isDisposed())
            groups->refreshStatistics();
    });
    _viewType.close();
    _viewMode.close();
    _overviewMode.close();
    _overviewSize.close();
    _modifiersBar.close();
    _rebinds.close();
    AppController<MinerRows>::dispose();
}
