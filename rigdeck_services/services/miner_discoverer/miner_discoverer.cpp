/*
 * Finds out which device answers at an address of a network group and brings the stored record
 * into line with the answer. discoverMiner and rescanMiner probe one address through
 * discoverInternal, while discoverRun probes many at once and hands out a discovery for each
 * device found. Both ways meet in afterProbe, which applies the time budget and lets onProbed
 * choose: mark a silent record offline, refresh a known one in place, or make a new one.
 * unlockAndRefreshStats takes a new record the rest of the way and stores it only after its first
 * read.
 */
#include "services/miner_discoverer/miner_discoverer.h"

#include "device_api/http_client/device_connections.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "repository/device_families.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_discoverer/miner_probe.h"
#include "services/miners_service/miners_storage.h"
#include "services/settings_service/settings_service.h"
#include "util/finally.h"

namespace {

const AppSettings &settingsOf(const std::shared_ptr<SettingsService> &settingsService)
{
    if (!settingsService)
        throw AppException(QStringLiteral("Discovery needs the settings service"));
    return settingsService->settings();
}

void trace(const QString &message, const DeviceIpAddress &address)
{
    LoggingService::logger(LoggerNamesEnum::minerDiscoverer).t(message, {.ip = address});
}

// Runs `task` on one record and waits for it; the work is aborted when `abortSignal` fires.
QCoro::Task<void> runOn(std::shared_ptr<MinersTask> task, std::shared_ptr<Miner> miner, int iteration,
                        IsolateAbortSignal abortSignal)
{
    // The work gets the task by reference; the shared_ptr parameter lives in the coroutine's frame
    // and so keeps the task alive until the work has ended.
    const auto work = miner->runMinerTask(*task, iteration);
    const auto subscription = abortSignal.onAbort([work] { work.abort(); });
    co_await work;
}

// The device's work has ended: the connections its worker keeps for it close now.
void closeConnectionsOf(const DeviceIpAddress &address)
{
    // The key is the ipCode that MinerProbe::probe also gives as its affinity. current() is asked
    // inside the call because it must run on the worker, and it may be null there. The host text
    // is captured by value, as the call may outlast the reference to the address.
    IsolateService::instance().callOn(static_cast<quint32>(address.ipCode()), [host = address.hostText()] {
        if (auto *connections = DeviceConnections::current())
            connections->closeIdle(host);
    });
}

// The outcome of a probe that has already ended, for a discovery to go on from.
IsolateResult<std::optional<FirmwareVendorEnum>> probedAs(FirmwareVendorEnum family)
{
    // A state completed in advance lets discoverRun reuse afterProbe, which continues from a
    // probe's result, without probing the device again.
    auto probed = std::make_shared<IsolateResult<std::optional<FirmwareVendorEnum>>::State>();
    probed->complete(std::optional(family));
    return IsolateResult<std::optional<FirmwareVendorEnum>>(std::move(probed));
}

// Where nothing answers, a known record goes offline; a probe cut short by an abort says nothing
// about the device.
std::shared_ptr<Miner> nothingAnswered(std::shared_ptr<Miner> known, bool cutShort)
{
    if (known && !cutShort) {
        known->flags.setOffline(true);
        known->noteChange();
    }
    return known;
}

} // namespace

// Members are initialised in the order the header declares them, and this list depends on it.
// settingsOf throws on a null service while _unlockSettings is built, so the later plain
// dereferences are reached only with a service; _unlockTask needs _unlockSettings; and _records
// comes last because it moves the service away.
MinerDiscoverer::MinerDiscoverer(Farm farm, std::shared_ptr<MinersStorage> storage,
                                 std::shared_ptr<SettingsService> settingsService)
    : _farm(std::move(farm)), _storage(std::move(storage)),
      _unlockSettings(
          std::make_shared<const UnlockSettings>(unlockSettingsOf(_farm, settingsOf(settingsService)))),
      _probeClient(MinerProbe::createClient(_farm, settingsService->settings())),
      _budget(budgetOf(_farm, settingsService->settings())),
      _refreshTask(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{})),
      _unlockTask(std::make_shared<UnlockTask>(MinersTask::Miners{}, true, *_unlockSettings)),
      _records(std::move(settingsService))
{ }

MinerDiscoverer::~MinerDiscoverer() = default;

// The group's methods win per vendor; without application settings their defaults serve.
UnlockSettings MinerDiscoverer::unlockSettingsOf(const Farm &farm, const AppSettings &settings)
{
    const UnlockSettings application = settings.unlock.value_or(UnlockSettings::defaults());
    return farm.unlockSettings() ? farm.unlockSettings()->merge(application) : application;
}

// With 1 s to connect, 2 s to send and 2 s to receive, the total is 5000 ms and the budget 7500
// ms. The connect part is updateConnection, not the detectConnection that the probe's client uses.
std::chrono::milliseconds MinerDiscoverer::budgetOf(const Farm &farm, const AppSettings &settings)
{
    const std::vector<std::optional<NetworkTimeoutSettings>> sources{farm.timeoutsUnder(settings),
                                                                     settings.timeouts};
    std::chrono::milliseconds total{0};
    for (const auto field : {&NetworkTimeoutSettings::updateConnection, &NetworkTimeoutSettings::send,
                             &NetworkTimeoutSettings::receive})
        total += getDurationFromSettingsList(sources, field);
    // Multiplying by a double gives a floating-point duration, which does not convert to whole
    // milliseconds implicitly.
    return std::chrono::round<std::chrono::milliseconds>(total * budgetFactor);
}

IsolateResult<std::shared_ptr<Miner>> MinerDiscoverer::discoverMiner(qint64 index)
{
    const DeviceAddressTuple position = _farm.addressAt(index);
    DeviceIpAddress address = position.address();
    // Looked up before the address is moved into the target, after which the local can no longer
    // be used.
    auto known = _storage->miner(address);
    return discoverInternal({.address = std::move(address),
                             .range = static_cast<int>(position.rangeIndex()),
                             .farm = _farm,
                             .known = std::move(known),
                             .iteration = static_cast<int>(index)});
}

// `miner` supplies only the address, range and group. If the storage holds no record there any
// more, a device that answers is treated as new.
IsolateResult<std::shared_ptr<Miner>> MinerDiscoverer::rescanMiner(const std::shared_ptr<Miner> &miner,
                                                                   int iteration)
{
    return discoverInternal({.address = miner->ip(),
                             .range = miner->range,
                             .farm = miner->farm(),
                             .known = _storage->miner(miner->ip()),
                             .iteration = iteration});
}

IsolateResult<void> MinerDiscoverer::discoverRun(std::vector<ScanAddress> run, FoundDevice found,
                                                 NothingThere nothing)
{
    // The clock starts before the run is queued, so the wait for a worker counts against the
    // budget of each device too.
    const auto started = std::chrono::steady_clock::now();
    // The run moves into the probe, so this copy is what turns the reported positions back into
    // addresses.
    auto addresses = std::make_shared<const std::vector<ScanAddress>>(run);
    return MinerProbe::probeRun(
        _probeClient, std::move(run), _unlockSettings,
        [self = shared_from_this(), addresses, started, found = std::move(found),
         nothing = std::move(nothing)](MinerProbe::Heard heard) {
            if (const auto *silent = std::get_if<MinerProbe::NothingListens>(&heard)) {
                nothing(silent->positions);
                return;
            }
            const auto &device = std::get<MinerProbe::Found>(heard);
            const ScanAddress &scanned = addresses->at(static_cast<std::size_t>(device.position));
            DeviceIpAddress address = scanned.address();
            // Read when the probe reports rather than when the run starts, so that a record added
            // or dropped in between is taken into account.
            auto known = self->_storage->miner(address);
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            // The rest of the discovery gets what the run has left of the budget: of 6000 ms with
            // 4500 ms spent, 1500 ms remain. With 6200 ms spent the difference would be negative,
            // and it is raised to 1 ms.
            found(device.position,
                  self->afterProbe(probedAs(device.family),
                                   {.address = std::move(address),
                                    .range = scanned.range,
                                    .farm = self->_farm,
                                    .known = std::move(known),
                                    .iteration = scanned.index},
                                   std::max(self->_budget - spent, std::chrono::milliseconds(1))));
        });
}

// Does for a run what the branch without a family in onProbed does for a single address, since
// discoverRun hands out no discovery for such addresses.
std::shared_ptr<Miner> MinerDiscoverer::nothingFoundAt(const ScanAddress &address, bool cutShort) const
{
    // Most addresses of a first scan: no record to look up.
    if (_storage->empty())
        return nullptr;
    return nothingAnswered(_storage->miner(address.address()), cutShort);
}

IsolateResult<std::shared_ptr<Miner>> MinerDiscoverer::discoverInternal(Target target)
{
    return afterProbe(MinerProbe::probe(_probeClient, target.address, _unlockSettings), std::move(target),
                      _budget);
}

IsolateResult<std::shared_ptr<Miner>>
MinerDiscoverer::afterProbe(IsolateResult<std::optional<FirmwareVendorEnum>> probe, Target target,
                            std::chrono::milliseconds budget)
{
    // The continuation holds the discoverer and its own copy of the target, so neither depends on
    // the caller staying around. The budget wraps the whole chain: a single discovery pays for its
    // probe here, while discoverRun has already subtracted that time.
    return probe
        .continueWith([self = shared_from_this(), target](std::optional<FirmwareVendorEnum> family,
                                                          IsolateAbortSignal abortSignal) {
            auto work = self->onProbed(family, target, std::move(abortSignal));
            if (!family)
                return work;
            return awaitFinally(std::move(work), [address = target.address] { closeConnectionsOf(address); });
        })
        .within(budget, [] {
            return std::make_exception_ptr(AppException(QStringLiteral("Device time budget reached")));
        });
}

QCoro::Task<std::shared_ptr<Miner>> MinerDiscoverer::onProbed(std::optional<FirmwareVendorEnum> family,
                                                              Target target, IsolateAbortSignal abortSignal)
{
    // Keeps the discoverer alive across the suspensions below. `known` can be a reference because
    // `target` is a by-value parameter, stored in the coroutine's frame.
    const auto self = shared_from_this();
    const std::shared_ptr<Miner> &known = target.known;
    // An aborted probe also arrives without a family, so the abort signal has to tell it apart
    // from a silent address.
    if (!family) {
        trace(QStringLiteral("no miner detected"), target.address);
        co_return nothingAnswered(known, abortSignal.isAborted());
    }
    // The rescan mark goes as soon as a family is found, even a different one, and before any read
    // that could fail.
    if (known) {
        known->flags.rescan = false;
        known->noteChange();
    }
    // The refresh writes to the record already in the storage, so there is no new one to return.
    // An error in it fails the discovery but does not remove the record.
    if (known && known->type() == *family) {
        trace(QStringLiteral("already present in the list - %1").arg(enumNameText(*family)), target.address);
        co_await runOn(_refreshTask, known, target.iteration, abortSignal);
        co_return std::shared_ptr<Miner>();
    }
    // A family without an adapter can be neither unlocked nor read: the discovery fails as its
    // first read would, at once, without a record that would only be dropped.
    if (!vendorRepository(*family)) {
        trace(QStringLiteral("miner type detected - %1. No adapter").arg(enumNameText(*family)),
              target.address);
        throw AppException(QStringLiteral("error.repository.not_found"));
    }
    // Reached when the address has no record or one of another family. Until addMiner the new
    // record belongs to this discovery alone, which has to dispose of it if it is not kept.
    auto miner = _records.make(target.farm, target.address, target.range, *family);
    co_return co_await unlockAndRefreshStats(std::move(miner), target.iteration, std::move(abortSignal));
}

QCoro::Task<std::shared_ptr<Miner>> MinerDiscoverer::unlockAndRefreshStats(std::shared_ptr<Miner> miner,
                                                                           int iteration,
                                                                           IsolateAbortSignal abortSignal)
{
    const QString family = enumNameText(miner->type());
    trace(QStringLiteral("miner type detected - %1. Unlocking").arg(family), miner->ip());
    std::exception_ptr unlockError;
    // A failed unlock does not end the discovery: the error is kept for the trace, and a device
    // that refused the unlock can still be read and stored.
    try {
        co_await runOn(_unlockTask, miner, iteration, abortSignal);
    } catch (...) {
        unlockError = std::current_exception();
    }
    if (unlockError)
        trace(QStringLiteral("Device %1 was not unlocked with error: %2. Receiving stats")
                  .arg(family, exceptionText(unlockError)),
              miner->ip());
    else
        trace(QStringLiteral("Device %1 unlocked. Receiving stats").arg(family), miner->ip());

    try {
        co_await runOn(_refreshTask, miner, iteration, abortSignal);
    } catch (...) {
        // The record was never stored, so it is released here before the original error goes on to
        // fail the discovery.
        miner->dispose();
        throw;
    }
    // Reads cut short by the abort say nothing about the device: kept, the record would show an
    // answering device offline.
    if (abortSignal.isAborted()) {
        miner->dispose();
        co_return std::shared_ptr<Miner>();
    }

    // Only a record that is both offline and of an "Unknown" model is dropped. One that is online
    // with an "Unknown" model stays, and so does an offline one without a model, since the missing
    // model counts as an empty text.
    const bool isMiner =
        !miner->flags.isOffline() || !miner->model.value_or(QString()).startsWith(u"Unknown");
    if (!isMiner) {
        trace(QStringLiteral("Device is not miner. Ignore device"), miner->ip());
        miner->dispose();
        co_return std::shared_ptr<Miner>();
    }
    trace(QStringLiteral("miner stats update completed"), miner->ip());
    // Nothing suspends between the abort check and this call, so no other work of the main thread
    // can come in between.
    _storage->addMiner(miner);
    co_return miner;
}
