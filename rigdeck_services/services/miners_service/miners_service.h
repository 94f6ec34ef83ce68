#pragma once

#include "models/farm/farm.h"
#include "services/miners_service/list_modifiers/miner_list_modification_result.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "services/miners_service/miners_map.h"
#include "util/streams/future_throttled_completion.h"
#include "util/streams/stream_subject.h"
#include "util/streams/throttled_stream_subject.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppSettings;
class DiscoverTask;
class Miner;
class MinerDiscoverer;
class MinersStorage;
class MinersTaskService;
class SettingsService;
class Task;

struct DiscoverMinersOptions {
    // The addresses to rescan; none: the whole group, or the visible devices while the list
    // is filtered.
    std::optional<std::vector<DeviceIpAddress>> addressesList;
    // Empty the list first and scan the whole group, as a task the user asked for.
    bool cleanCache = false;
    // Start the periodic refresh once the scan is done.
    bool runAutoUpdate = true;
};

// The devices of one network group: their records, the scans and periodic refreshes that keep
// them current, and the list that the list modifiers make of them.
//
// Scans, refreshes and the restoration of CVITEK firmware run as tasks of the process-wide task
// service; the service builds, queues, watches and aborts them. While the list is needed (someone
// listens to it, or it filters the devices that scans and refreshes take), every publication of
// the records recomputes it (in the worker pool, one computation at a time, on the newest map);
// otherwise it is only marked stale, and the first listener to come has it recomputed.
//
// New unlock methods of the application give the group a new discoverer at once, so that the
// next logins use them.
//
// Created per use (a screen, a statistics refresh, a command-line run) while the process-wide
// settings service, task service and worker pool exist. Main thread only.
class MinersService : public QObject {
public:
    using DiscoverOptions = DiscoverMinersOptions;

    // Throws AppException when the settings service or the task service does not exist.
    explicit MinersService(Farm farm);
    ~MinersService() override;

    // The records as they are now, address to record.
    const MinersMap &miners() const;
    // The list the modifiers make of the records, at most every 500 ms; none before the first.
    // Kept current only while needed (see above).
    Stream<std::optional<MinerListModificationResult>> listModificationStream() const
    {
        return _listResult.stream();
    }
    const std::optional<MinerListModificationResult> &listModificationResult() const
    {
        return _listResult.value();
    }
    // The task this service queued last, while it runs.
    Stream<std::shared_ptr<Task>> currentTaskStream() const { return _currentTask.stream(); }
    const std::shared_ptr<Task> &currentTask() const { return _currentTask.value(); }

    const MinerListModifiers &modifiers() const { return _modifiers; }
    // Recomputes the list from the records as they are.
    void setModifiers(MinerListModifiers modifiers);

    const Farm &farm() const { return _farm; }
    // A new discoverer for the group, over the same records.
    void setFarm(Farm farm);

    // Scans the group (or rescans addresses), restores the CVITEK firmware of the Antminer
    // devices found when that is on, and then, with `runAutoUpdate`, refreshes periodically.
    // An aborted scan still starts the periodic refresh; another failure of the scan fails
    // this. Stops the periodic refresh first.
    QCoro::Task<void> discoverMiners(DiscoverOptions options = {});
    // A scan of the whole group, `parallelExecutionsLimit` addresses at a time, for its totals:
    // the task at once, and its totals once it is done (from the next turn of the loop on).
    std::pair<std::shared_ptr<DiscoverTask>, QCoro::Task<DevicesSummary>>
    discoverSummary(int parallelExecutionsLimit);

    // Starts the periodic refresh once the running scan for the group's totals has ended (at
    // once when none runs), however it ended: the list that took over a statistics refresh shows
    // that scan instead of its own, and then stays live. A stop meanwhile cancels it.
    void startPeriodicalUpdatesAfterSummary();
    // Stops the refresh loop and aborts the group's background scans, refreshes and
    // restorations that are running, and the task this service queued last.
    void stopPeriodicalUpdates();
    bool periodicalUpdatesRunning() const { return _periodicUpdates; }

    void removeMiner(const std::shared_ptr<Miner> &miner);
    void clearMinersList();

    // Stops everything, closes the streams and disposes the records; later calls change nothing.
    void dispose();

private:
    template <typename X>
    QCoro::Task<bool> addTaskToQueue(std::shared_ptr<X> task, typename X::Result *result = nullptr);

    static QCoro::Task<void> listModification(QPointer<MinersService> self);
    // Every list made costs the main thread time in proportion to its devices (the copies here,
    // the rows a view makes of it). Made every 500 ms while a scan of a hundred thousand devices
    // goes on, lists would take most of the main thread from the scan itself, and a scan would
    // grow with the square of its devices: after each list the next waits this long per device
    // (1 s at a hundred thousand, under the 500 ms throttle up to twenty-five thousand).
    static constexpr std::chrono::microseconds listPausePerDevice{10};
    void recomputeList();
    bool isListNeeded() const;
    void recomputeListIfNeeded();
    QCoro::Task<void> restoreCvitekFirmware(const MinersMap &scanned);
    bool restoreCvitekFirmwareEnabled() const;
    QCoro::Task<DevicesSummary> summaryOf(std::shared_ptr<DiscoverTask> task);
    void publishNoCurrentTaskIf(const std::shared_ptr<Task> &task);

    void startPeriodicalUpdates();
    void planNextUpdate(std::chrono::milliseconds delay, int counter);
    QCoro::Task<void> runUpdateIteration(int counter);
    // Drops the devices that stopped answering (filterNotRespondingMiners) once its task began.
    QCoro::Task<void> updateStatistics(int rediscoveryIterations);
    void filterNotRespondingMiners(int rediscoveryIterations);
    void onAppSettings(const AppSettings &settings);

    std::shared_ptr<MinersTaskService> _taskService;
    std::shared_ptr<SettingsService> _settingsService;
    std::shared_ptr<MinersStorage> _storage;
    ThrottledStreamSubject<std::optional<MinerListModificationResult>> _listResult{
        std::nullopt, std::chrono::milliseconds(500)};
    StreamSubject<std::shared_ptr<Task>> _currentTask{nullptr};
    Subscription _settingsSubscription;
    Subscription _minersSubscription;
    QTimer _updateTimer;
    int _nextCycle = 1;
    // From the start of the refresh loop until it stops; a cycle is planned or running all the while.
    bool _periodicUpdates = false;
    // The scan for the totals while it runs, and whether the refresh loop starts when it ends.
    std::shared_ptr<DiscoverTask> _summaryScan;
    bool _updatesAfterSummary = false;
    Farm _farm;
    MinerListModifiers _modifiers;
    bool _listStale = false; // records or modifiers changed while nobody needed the list
    FutureThrottledCompletion<void> _minerUpdateCompletion;
    std::shared_ptr<MinerDiscoverer> _discoverer;
    bool _disposed = false;
};
