#pragma once

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "app_infrastructure/app_controller.h"
#include "models/tasks/base/miners_task.h"
#include "screens/common/controllers/miners_list_link.h"
#include "screens/common/controllers/open_miners_list.h"
#include "screens/miners_list_screen/controllers/live_miner_rows.h"
#include "screens/miners_list_screen/controllers/miner_rows.h"
#include "screens/miners_list_screen/controllers/miner_selection.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "util/streams/future_throttled_completion.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CloningController;
class ControlPanelController;
class DeviceColumnsConfiguration;
class MinersListEnvironment;
class MinersService;
class ModifiersController;
class NetworkGroupController;
class NetworkGroupListController;
class ListScrollController;
class ProgressBarController;
class Task;
class UiFocusNode;

// The controller of the device list of one network group: it binds the group's miners service
// (taking over the scan of a statistics refresh that runs when the list opens), turns every list
// result into rows (one per device address, kept across results), hands the group's totals back
// to the group, keeps the list's view choices, and offers the list-wide commands: selection,
// isolation, rescans, the unlock and commands dialogs, switching to another group and the CSV
// export of the visible rows.
//
// Its model is the group's records, one per device address, taken a chunk per frame and
// published once; the list notifies its views a frame after it took a result in, so that their
// repaint does not share a frame with that work. It keeps the selection by address. Row
// objects (`MinerController`) are made only for the rows something holds — the rows in view,
// the side drawer, a row menu, the clone source — and go with their last holder, so that what
// the list holds per device is little more than the engine's record; a live row whose device
// left the group goes one frame after the list without it was published. Disposing the list
// releases the service and, a frame later, restarts the groups' statistics loop. Owns no
// widget: the views bind to its scroll controller and focus node. Main thread only.
class MinerListController : public AppController<MinerRows>, public MinersListLink, public OpenMinersList {
public:
    static constexpr int recordChunkSize = 10'000;

    MinerListController(std::shared_ptr<NetworkGroupController> group, NetworkGroupListController *groups,
                        std::shared_ptr<MinersListEnvironment> environment);
    ~MinerListController() override;

    MinersListEnvironment &environment() const { return *_environment; }
    const std::shared_ptr<NetworkGroupController> &groupController() const override { return _group; }
    // The groups of the groups screen the list was opened from; none once that list went.
    NetworkGroupListController *groupList() const override;
    bool hasMinersService() const { return _service != nullptr; }
    MinersService &minersService() const { return *_service; }
    ModifiersController &modifiersController() const { return *_modifiers; }
    ProgressBarController &progressController() const { return *_progress; }
    ControlPanelController &controlPanelController() const { return *_controlPanel; }
    CloningController &cloningController() const { return *_cloning; }
    ListScrollController &scrollController() const { return *_scroll; }
    UiFocusNode &focusNode() const { return *_focusNode; }

    // Whether the modifier and progress bars stand expanded: at the top of the list, while
    // the user scrolls up and after every change of the modifiers.
    const StreamSubject<bool> &modifiersBarSubject() const { return _modifiersBar; }
    void setModifiersBarExpanded(bool expanded);

    const StreamSubject<MinerListViewTypeEnum> &viewType() const { return _viewType; }
    const StreamSubject<MinerListViewModeEnum> &viewMode() const { return _viewMode; }
    const StreamSubject<MinerListOverviewModeEnum> &overviewMode() const { return _overviewMode; }
    const StreamSubject<MinerListOverviewSizeEnum> &overviewSize() const { return _overviewSize; }
    // Each publishes the choice and stores it in the dialog state.
    void setViewType(MinerListViewTypeEnum type);
    void setViewMode(MinerListViewModeEnum mode);
    void setOverviewMode(MinerListOverviewModeEnum mode);
    void setOverviewSize(MinerListOverviewSizeEnum size);
    // The view columns of the data mode.
    const ColumnList &columns() const { return _columns; }

    // The last list result; none before the first.
    const std::optional<MinerListModificationResult> &lastResult() const { return _lastResult; }
    // The records of the last result's visible devices in its order.
    const MinerRows::Rows &filteredOrdered() const { return *_filteredOrdered; }
    // The same, shared: a view holds it while it shows it.
    const std::shared_ptr<const MinerRows::Rows> &sharedFilteredOrdered() const { return _filteredOrdered; }
    // The records of the selected visible devices; a selected device the filters hide does not
    // count.
    MinerRows::Rows selected() const;
    bool isSelected(const DeviceIpAddress &address) const { return isSelected(address.identityKey()); }
    bool isSelected(qint64 key) const { return _selection.contains(key); }
    // Selects or deselects the device without the range rule and without telling the list (its
    // live row repaints); the clone source is the caller's to skip.
    void markSelected(const std::shared_ptr<Miner> &record, bool selected);
    // The range rule of a selection with Shift: selects the visible devices from the nearest end
    // of the selection up to the device, that one excluded; nothing when the device is not
    // visible or nothing is selected.
    void selectRangeTo(const DeviceIpAddress &address);
    bool isCloningSource(qint64 key) const;

    // The row object of the record's address, made when none lives.
    std::shared_ptr<MinerController> row(const std::shared_ptr<Miner> &record);
    // The same for an address of the group; null when the group has no such device.
    std::shared_ptr<MinerController> row(const DeviceIpAddress &address);
    // The row objects alive now.
    qsizetype liveRowCount() const { return _liveRows.size(); }
    const std::vector<MinersGroup> &minerGroups() const;
    // How many rows of `filteredOrdered` each group of `minerGroups` holds.
    const std::vector<int> &groupRowCounts() const { return _groupRowCounts; }
    MinerListModifiers::Directions grouping() const;
    const MinerListModifiers::Directions &ordering() const;
    const MinerListModifiers::Filters &filters() const;
    const std::vector<DeviceIpAddress> &isolatedIps() const;

    void showCommandsDialog();
    QCoro::Task<void> unlockSelected();
    // Shows only the selected devices; nothing when none is selected.
    void isolateSelected();
    // Rescans the selected devices (the whole group, keeping its records, when none is).
    QCoro::Task<void> refreshSelectedMinerData();
    // Drops the records and scans the whole group anew.
    void refreshMinerList() override;
    // Every row of the group, also those the filters hide; never the clone source. Notifies
    // once.
    void changeAllMinersSelectionStates(bool selected, Qt::KeyboardModifiers modifiers = {});
    void changeMinersGroupSelectionStates(const std::vector<DeviceIpAddress> &addresses, bool selected,
                                          Qt::KeyboardModifiers modifiers = {});
    void scrollToTop();
    // Shows another group: its own service, modifiers and progress, and a full rescan.
    void changeGroup(std::shared_ptr<NetworkGroupController> group) override;
    void isolate(const std::vector<DeviceIpAddress> &addresses) override;
    // Calls `onBound` now and each time the list has bound another group, before the list
    // notifies: what a view follows of the service, the modifiers or the progress is new then.
    [[nodiscard]] Subscription followBinding(std::function<void()> onBound) const;

    int visibleDeviceCount() const override;
    QCoro::Task<void> exportMinersList(DeviceColumnsConfiguration &columns) override;

    // Publishes the records; live rows follow their address's record, and those whose address
    // is gone are disposed a frame later.
    void updateModel(MinerRows rows);

    void dispose() override;

private:
    static QCoro::Task<void> handleResult(QPointer<MinerListController> self,
                                          std::optional<MinerListModificationResult> result);
    // The service's records; none when the list was disposed or switched to another service
    // meanwhile.
    static QCoro::Task<std::optional<MinerRows>> createModel(QPointer<MinerListController> self,
                                                             std::shared_ptr<MinersService> service);
    // Disposes the rows at the end of this frame.
    static void disposeRows(std::shared_ptr<MinersListEnvironment> environment,
                            std::vector<std::shared_ptr<MinerController>> rows);
    // Publishes the records without notifying: the views follow when the list notifies.
    void takeModel(MinerRows rows);
    void bind(std::shared_ptr<NetworkGroupController> group);
    void releaseBinding();
    void startDiscoveryAfterFrame(std::shared_ptr<Task> refreshScan);
    void groupChanged();
    void modifiersChanged();
    void scrollChanged(double offset);
    void minerSelectionChanged();
    void refreshFilteredOrdered(const MinerRows &rows);
    // The visible columns of `mode`, by default of the current view mode.
    void recomputeColumns(std::optional<MinerListViewModeEnum> mode = std::nullopt);
    void reportOpened();
    MinersTask::Miners selectedMiners() const;
    void runDetached(const char *what, QCoro::Task<void> work) const;

    std::shared_ptr<MinersListEnvironment> _environment;
    QPointer<NetworkGroupListController> _groups;
    std::shared_ptr<NetworkGroupController> _group;
    std::shared_ptr<MinersService> _service;
    ModifiersController *_modifiers = nullptr;
    ProgressBarController *_progress = nullptr;
    Subscription _results;
    ControlPanelController *_controlPanel = nullptr;
    CloningController *_cloning;
    ListScrollController *_scroll;
    UiFocusNode *_focusNode;
    StreamSubject<MinerListViewTypeEnum> _viewType;
    StreamSubject<MinerListViewModeEnum> _viewMode;
    StreamSubject<MinerListOverviewModeEnum> _overviewMode;
    StreamSubject<MinerListOverviewSizeEnum> _overviewSize;
    StreamSubject<bool> _modifiersBar{true};
    // Counts the groups bound after the first.
    StreamSubject<int> _rebinds{0};
    ColumnList _columns;
    FutureThrottledCompletion<std::optional<MinerListModificationResult>> _minerUpdateCompletion;
    std::optional<MinerListModificationResult> _lastResult;
    std::shared_ptr<const MinerRows::Rows> _filteredOrdered = std::make_shared<const MinerRows::Rows>();
    LiveMinerRows _liveRows;
    MinerSelection _selection{[this] { notifyListeners(); }};
    std::vector<int> _groupRowCounts;
    // Set while a result's totals go to the group, whose change then asks nothing of the list.
    bool _handingOverTotals = false;
    double _lastScrollOffset = 0;
};
