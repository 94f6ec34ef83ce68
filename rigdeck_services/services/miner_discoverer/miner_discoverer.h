#pragma once

#include "device_api/http_client/http_client.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/farm/farm.h"
#include "models/settings/unlock_settings.h"
#include "runtime/isolate/isolate_result.h"
#include "services/miner_discoverer/scan_runs.h"
#include "services/miner_factory/miner_factory.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class Miner;
class MinersStorage;
class MinersTask;
class RefreshStatisticsTask;
class SettingsService;
class UnlockTask;

// Finds out what answers at one address of a network group and keeps the group's records in
// line with it: a known device of the same family is read again in place, a device of a new
// or changed family becomes a new record (unlocked, read once and stored if it proves to be a
// miner), and a known device that no longer answers is marked offline.
//
// The discovery of one address (probe, unlock, reads) has a time budget: the group's connect,
// send and receive time-outs added together, times `budgetFactor`. However slowly a device
// answers each request within its own time-outs, past the budget its work is aborted and the
// discovery fails, as a time-out does.
//
// Everything is fixed at creation, the settings of that moment included; a group that
// changes, or whose unlock methods in force change, gets a new discoverer. Main thread only
// (the probe itself runs in the worker pool); always owned by a shared_ptr, which the running
// discoveries hold.
class MinerDiscoverer : public std::enable_shared_from_this<MinerDiscoverer> {
public:
    MinerDiscoverer(Farm farm, std::shared_ptr<MinersStorage> storage,
                    std::shared_ptr<SettingsService> settingsService);
    ~MinerDiscoverer();
    MinerDiscoverer(const MinerDiscoverer &) = delete;
    MinerDiscoverer &operator=(const MinerDiscoverer &) = delete;

    static constexpr double budgetFactor = 1.5;
    // The time budget of one address of `farm`: its time-outs, else the application's.
    static std::chrono::milliseconds budgetOf(const Farm &farm, const AppSettings &settings);

    const Farm &farm() const { return _farm; }
    const std::shared_ptr<MinersStorage> &storage() const { return _storage; }
    // The group's unlock methods over the application's.
    const UnlockSettings &unlockSettings() const { return *_unlockSettings; }
    static UnlockSettings unlockSettingsOf(const Farm &farm, const AppSettings &settings);

    // Discovers position `index` of the group's enabled addresses. Yields the new record; the
    // known record when nothing answered there (now marked offline); none when nothing was
    // found and nothing was known, when the known record was read again in place, or when the
    // device is no miner. Fails when the first read of a new record fails. Aborting the result
    // aborts the probe or the unlock and read in progress.
    IsolateResult<std::shared_ptr<Miner>> discoverMiner(qint64 index);
    // The same for the address of `miner`, with its range and group and the record the
    // storage now holds there.
    IsolateResult<std::shared_ptr<Miner>> rescanMiner(const std::shared_ptr<Miner> &miner, int iteration);

    // Discovers one run of the group's addresses (ScanRuns), as many calls of discoverMiner
    // would, in one piece of pooled work that probes them all at once. For each address where a
    // family was found, `found` gets the address's position in the run and the rest of its
    // discovery as soon as the probe ends (its time budget counted from the run's start). The
    // result ends when every address of the run is probed; aborting it aborts the probes in
    // progress, not the discoveries handed out. The positions where nothing listens go to
    // `nothing` as soon as the run's connects have ended.
    using FoundDevice = std::function<void(int position, IsolateResult<std::shared_ptr<Miner>>)>;
    using NothingThere = std::function<void(const std::vector<int> &positions)>;
    IsolateResult<void> discoverRun(std::vector<ScanAddress> run, FoundDevice found, NothingThere nothing);
    // What discoverMiner yields for an address of a run where nothing was found: the known
    // record, marked offline unless the probe was cut short, or none.
    std::shared_ptr<Miner> nothingFoundAt(const ScanAddress &address, bool cutShort) const;

private:
    struct Target {
        DeviceIpAddress address;
        int range;
        Farm farm;
        std::shared_ptr<Miner> known;
        int iteration;
    };

    IsolateResult<std::shared_ptr<Miner>> discoverInternal(Target target);
    // The discovery of `target` once `probe` has ended, within `budget`.
    IsolateResult<std::shared_ptr<Miner>> afterProbe(IsolateResult<std::optional<FirmwareVendorEnum>> probe,
                                                     Target target, std::chrono::milliseconds budget);
    QCoro::Task<std::shared_ptr<Miner>> onProbed(std::optional<FirmwareVendorEnum> family, Target target,
                                                 IsolateAbortSignal abortSignal);
    QCoro::Task<std::shared_ptr<Miner>> unlockAndRefreshStats(std::shared_ptr<Miner> miner, int iteration,
                                                              IsolateAbortSignal abortSignal);

    Farm _farm;
    std::shared_ptr<MinersStorage> _storage;
    std::shared_ptr<const UnlockSettings> _unlockSettings; // shared by every probe
    HttpClient _probeClient;
    std::chrono::milliseconds _budget;
    // Never queued: they name the work run on one record through its repository.
    std::shared_ptr<RefreshStatisticsTask> _refreshTask;
    std::shared_ptr<UnlockTask> _unlockTask;
    MinerFactory _records;
};
