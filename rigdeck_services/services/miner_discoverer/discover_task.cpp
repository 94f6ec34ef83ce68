#include "services/miner_discoverer/discover_task.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/base/sliding_window.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miners_service/miners_storage.h"
#include "util/uncaught_error.h"

#include <algorithm>

namespace {

bool listsAddresses(const std::optional<std::vector<DeviceIpAddress>> &addresses)
{
    return addresses && !addresses->empty();
}

int iterationsOf(const MinerDiscoverer &discoverer,
                 const std::optional<std::vector<DeviceIpAddress>> &addresses)
{
    if (listsAddresses(addresses))
        return static_cast<int>(addresses->size());
    discoverer.farm().checkScanSize(); // also keeps the count within an int
    return static_cast<int>(discoverer.farm().length());
}

} // namespace

DiscoverTask::DiscoverTask(std::shared_ptr<MinerDiscoverer> discoverer, int priority, Options options)
    : Task(discoverer->farm(), iterationsOf(*discoverer, options.addresses), options.parallelExecutionsLimit,
           priority, QStringLiteral("Discover Miners")),
      _discoverer(std::move(discoverer)), _addresses(std::move(options.addresses)),
      _notFound(
          std::make_exception_ptr(AppException(QStringLiteral("Miner not found"), {.suppressLogging = true})))
{ }

QCoro::Task<void> DiscoverTask::runIterationsAtMost(int width)
{
    if (rescansListed()) {
        auto eachAddress = Task::runIterationsAtMost(width);
        co_await eachAddress;
        co_return;
    }
    const auto self = shared_from_this();
    const int workers = IsolateService::instance().isolatesNumber();
    ScanRuns runs(
        _discoverer->farm(), workers,
        [](quint32 ipCode) { return IsolateService::instance().isolateOf(ipCode); },
        std::clamp(width / workers, 1, maxRunLength));
    const auto window = std::make_shared<SlidingWindow>();
    while (!isCanceled()) {
        auto run = runs.next();
        if (!run)
            break;
        const int size = static_cast<int>(run->size());
        while (window->running > 0 && window->running + size > width) {
            auto freed = window->waitForFreeSlot();
            co_await freed;
        }
        if (isCanceled())
            break;
        window->running += size;
        scanRun(std::move(*run), window);
    }
    while (window->running > 0) {
        auto freed = window->waitForFreeSlot();
        co_await freed;
    }
}

QCoro::Task<void> DiscoverTask::scanRun(std::vector<ScanAddress> run, std::shared_ptr<SlidingWindow> window)
{
    const auto self = shared_from_this();
    // An address is settled once found (its discovery then records it) or recorded here.
    std::vector<bool> settled(run.size());
    int ended = 0;
    const auto endTheRest = [&](const auto &outcomeAt) {
        for (std::size_t position = 0; position < run.size(); ++position) {
            if (settled[position])
                continue;
            settled[position] = true;
            recordOutcome(run[position].index, outcomeAt(run[position]));
            ++ended;
        }
    };
    try {
        noteStarted();
        std::exception_ptr runError;
        const auto onFound = [this, self, &run, &settled, window](int position, auto discovery) {
            settled[static_cast<std::size_t>(position)] = true;
            awaitDevice(run[static_cast<std::size_t>(position)].index, std::move(discovery), window);
        };
        // Ended at once, so that their room in the window goes to the next addresses while the
        // run's devices are still probed.
        const auto onNothing = [this, self, &run, &settled, window](const std::vector<int> &positions) {
            int count = 0;
            for (const int position : positions) {
                const ScanAddress &address = run[static_cast<std::size_t>(position)];
                if (settled[static_cast<std::size_t>(position)])
                    continue;
                settled[static_cast<std::size_t>(position)] = true;
                recordOutcome(address.index, outcomeOf(_discoverer->nothingFoundAt(address, isCanceled())));
                ++count;
            }
            countEnded(count);
            window->release(count);
        };
        const auto probing = _discoverer->discoverRun(run, onFound, onNothing);
        try {
            auto probed = abortOnCancel(probing);
            co_await probed;
        } catch (...) {
            // The run's time-out: what was not found by then fails with it.
            runError = std::current_exception();
        }
        const bool cutShort = isCanceled();
        endTheRest([&](const ScanAddress &address) {
            return runError ? std::any(IterationFailure{runError})
                            : outcomeOf(_discoverer->nothingFoundAt(address, cutShort));
        });
    } catch (...) {
        // Every address still counts as ended, or the scan would wait for it for ever.
        const auto error = std::current_exception();
        reportUncaughtError("Scan run", error);
        endTheRest([&](const ScanAddress &) { return std::any(IterationFailure{error}); });
    }
    countEnded(ended);
    window->release(ended);
}

QCoro::Task<void> DiscoverTask::awaitDevice(int iteration, IsolateResult<std::shared_ptr<Miner>> discovery,
                                            std::shared_ptr<SlidingWindow> window)
{
    const auto self = shared_from_this();
    std::any outcome;
    try {
        auto discovered = abortOnCancel(std::move(discovery));
        auto miner = co_await discovered;
        outcome = outcomeOf(std::move(miner));
    } catch (...) {
        outcome = IterationFailure{std::current_exception()};
    }
    recordOutcome(iteration, std::move(outcome));
    countEnded(1);
    window->release();
}

bool DiscoverTask::rescansListed() const
{
    return listsAddresses(_addresses);
}

std::any DiscoverTask::outcomeOf(std::shared_ptr<Miner> miner) const
{
    // Most addresses of a range hold nothing: not worth more than a trace line, nor a throw,
    // nor an error of their own.
    if (!miner)
        return IterationFailure{_notFound};
    // The scan's result is read from the storage.
    return Found{};
}

QCoro::Task<std::any> DiscoverTask::iterate(int iteration, std::any)
{
    // Only a rescan goes address by address (runIterationsAtMost).
    std::shared_ptr<Miner> found;
    if (const auto known = _discoverer->storage()->miner(_addresses->at(iteration)))
        found = co_await abortOnCancel(_discoverer->rescanMiner(known, iteration));
    co_return outcomeOf(std::move(found));
}

std::any DiscoverTask::createResultFromIterations()
{
    const MinersStorage &storage = *_discoverer->storage();
    if (!_addresses)
        return storage.miners();
    MinersMap::Records listed;
    for (const DeviceIpAddress &address : *_addresses)
        if (auto miner = storage.miner(address))
            listed.push_back(std::move(miner));
    return MinersMap(listed);
}
