#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/farm.h"
#include "runtime/isolate/isolate_abort_signal.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/saved_unlock_password.h"
#include "services/farms_service/farms_service.h"
#include "services/storage_service/data_file_limits.h"
#include "util/json/json.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class NetworkGroupsEnvironment;

using NetworkGroupList = std::vector<std::shared_ptr<NetworkGroupController>>;

// The model of the network groups screen: the ordered groups (the order of the cards and of
// the farms file), the totals of their statistics, the pause between statistics passes, and
// the statistics loop that keeps the cards live without opening them.
//
// The loop scans the groups whose autoscan switch is on, in list order, each through a fresh
// miners service: at most five at a time, at least a second between two starts, and never a
// group whose refresh runs already. Every change of the list or of a group is saved to the
// groups service: the user's edits of the list (adding, editing, removing, reordering groups) at
// once, a group's statistics deferred. One per groups screen; main thread only.
class NetworkGroupListController : public AppController<NetworkGroupList> {
    Q_OBJECT

public:
    static constexpr int maxParallelRefreshes = 5;
    static constexpr std::chrono::seconds delayBetweenStarts{1};

    // Builds the groups of the groups service and starts the loop, unless the appearance
    // setting opens the first group instead (the loop then starts when it closes).
    explicit NetworkGroupListController(std::shared_ptr<NetworkGroupsEnvironment> environment);
    ~NetworkGroupListController() override;

    NetworkGroupsEnvironment &environment() const { return *_environment; }
    // Remembers in the groups' logins, or the application's, which password opened each device.
    saved_unlock_password::LoginRecorder &loginRecorder() { return _loginRecorder; }

    // The totals of all groups, normalised.
    const StreamSubject<std::optional<DevicesSummary>> &summarySubject() const { return _summary; }
    // The pause between two passes of the loop.
    const StreamSubject<std::chrono::seconds> &updateDurationSubject() const { return _updateDuration; }
    // True while the loop runs.
    const StreamSubject<bool> &isRefreshingSubject() const { return _isRefreshing; }

    // Recomputes the totals, saves the groups at once and publishes the list.
    void updateModel(NetworkGroupList groups);

    // Replaces every group of the same name (exact) and puts the new group first.
    void addGroup(const Farm &farm);
    // The same for several groups at once, the new ones first in the given order. Thousands
    // of groups are made and let go a slice at a time, with turns of the event loop between
    // them; the list changes in one step. A few hundred complete before it returns.
    QCoro::Task<void> addGroups(QList<Farm> farms);
    // addGroups after asking, naming them, when the farms would replace groups of the same
    // name; false when the user declined or the groups could not be stored (nothing is added).
    QCoro::Task<bool> importGroups(QList<Farm> farms);
    // The first group holding exactly the record `old` gets `farm`; nothing when none does.
    void updateGroup(Farm farm, Farm old);

    // The groups as they would be with `farms` first (addGroups), without `removed`.
    FarmsSource farmsWithFirst(QList<Farm> farms, const NetworkGroupList &removed = {}) const;
    // The groups as they would be with `farm` in place of the record `old` (updateGroup).
    FarmsSource farmsWithUpdated(Farm farm, Farm old) const;
    // Whether the groups could be stored as `farms` so that the next start reads them back;
    // when not, the user is told why: the groups file the start did not read in time, or the
    // limit they would be past. Changes are refused with it before they are made. Thousands of
    // groups are taken a slice at a time and measured off the main thread.
    static QCoro::Task<bool> canStore(FarmsSource farms);
    // Removes the group holding exactly the record `farm`, aborting its refresh.
    void removeGroup(Farm farm);
    // Asks first; removes the given groups, aborting their refreshes.
    QCoro::Task<void> removeGroups(NetworkGroupList groups);
    // Asks first; removes every group, aborting their refreshes.
    QCoro::Task<void> removeAllGroups();
    // Moves the group at `oldIndex` to `newIndex`, counted before the removal.
    void reorderItem(int oldIndex, int newIndex);
    // Asks first; forgets the totals of the given groups (of all without any).
    QCoro::Task<void> dropStatistics(std::optional<NetworkGroupList> groups = std::nullopt);
    // Saves the given groups (copies of all without any) as a JSON file the user chooses.
    QCoro::Task<void> exportGroups(std::optional<QList<Farm>> farms = std::nullopt);
    // Lets the user pick files of groups to import.
    void import();

    void changeAllRangesSelectionStates(bool selected);
    bool hasSelectedGroup() const;
    NetworkGroupList selectedGroups() const;
    // With Shift: selects the groups between the current selection and `group`, not `group`.
    void selectRangeTo(const NetworkGroupController &group);

    // One pass over the selected groups, whatever their switches (over the enabled ones while
    // the loop runs when none is selected), beside the loop; then deselects all.
    void refreshSelected();
    // Stops the selected groups' refreshes (every group's without a selection) for this pass.
    void stopRefreshingSelected();
    // Stops the loop and every refresh of a group that is not open, as the user's choice.
    void stopStatisticsRefreshing();
    // Restarts the loop; the miners list calls it when it closes.
    void refreshStatistics();
    // Stores the pause and restarts the loop with a pass at once.
    void setUpdateDuration(std::chrono::seconds duration);

    void dispose() override;

signals:
    // A group's refresh progressed: one signal for all groups, so that a list of thousands is
    // followed without a listener on each.
    void groupProgressed(NetworkGroupController *group);

public:
    // The JSON file of an export: the farms as a list, indented by four blanks, without the
    // secrets of their unlock methods.
    static QByteArray exportContent(const QList<Farm> &farms);
    // "<one farm's name>-<date>.json", or "rigdeck-groups-<date>.json" for any other count.
    static QString exportFileName(const QList<Farm> &farms, bool allGroups, const QDateTime &now);
    // The names joined with ", ": the first `shownNames`, then how many more there are, as a
    // list of thousands would take long to lay out only to be cut off.
    static QString namesText(const QStringList &names);
    static constexpr int shownNames = 10;
    // The parameters of a group's analytics events.
    static Json groupDetails(const Farm &farm);

private:
    std::shared_ptr<NetworkGroupController> createController(const Farm &farm);
    void groupListener(bool skipSave = false);
    // updateModel, saving at once when `urgent`.
    void publish(NetworkGroupList groups, bool urgent);
    void saveFarms(bool urgent) const;
    // Tells the user that a change was refused as the groups would be past a limit.
    static void refuse(const DataFileExcess &excess);
    // Every group named like one of `farms` goes; the farms' new groups come first.
    QCoro::Task<void> placeFirst(QList<Farm> farms);
    void releaseGroup(const std::shared_ptr<NetworkGroupController> &group);
    // The same once the list may be gone (null).
    static void releaseFrom(const std::shared_ptr<NetworkGroupController> &group, const QObject *list);
    void reportEvent(const QString &name, Json params = Json::object()) const;

    // The loop, and one pass over the enabled groups or over `selected` indices.
    void startLoop();
    QCoro::Task<void> cycleDetailsRefresh(quint64 generation, IsolateAbortSignal stop);
    QCoro::Task<bool> refreshDetails(std::optional<QList<int>> selected, std::optional<quint64> generation,
                                     IsolateAbortSignal stop);
    bool loopRuns(quint64 generation) const;
    void stopRefreshing(bool byUser);
    void resetUserAbortionFlag();

    std::shared_ptr<NetworkGroupsEnvironment> _environment;
    StreamSubject<std::optional<DevicesSummary>> _summary{std::nullopt};
    StreamSubject<std::chrono::seconds> _updateDuration;
    StreamSubject<bool> _isRefreshing{false};
    // The loop that runs is the one of the current generation; stopping fires its signal.
    quint64 _loopGeneration = 0;
    std::unique_ptr<IsolateAbortController> _loopStop;
    // Fired at disposal: one-off passes end their pauses.
    IsolateAbortController _disposed;
    std::optional<int> _tickerHandle;
    // While set, a group's change saves nothing (its caller saves the list itself).
    bool _groupSavesHeld = false;
    saved_unlock_password::LoginRecorder _loginRecorder{*this};
};
