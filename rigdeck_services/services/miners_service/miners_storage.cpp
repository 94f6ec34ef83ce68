#include "services/miners_service/miners_storage.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "services/settings_service/settings_service.h"
#include "util/deletion_in_stretches.h"
#include "util/next_turn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

MinersStorage::MinersStorage(std::shared_ptr<SettingsService> settingsService)
    : _settingsService(std::move(settingsService)), _map(MinersMap())
{
    if (!_settingsService)
        throw AppException(QStringLiteral("The miners storage needs the settings service"));
    _settingsSubscription =
        _settingsService->stream().listen([this](const AppSettings &settings) { onSettings(settings); });
}

const MinersMap &MinersStorage::miners() const
{
    if (!_map) {
        MinersMap::Records records;
        records.reserve(_positions.size());
        for (const auto &miner : _records)
            if (miner)
                records.push_back(miner);
        _map = MinersMap::ofDistinct(std::move(records));
    }
    return *_map;
}

std::shared_ptr<Miner> MinersStorage::miner(const DeviceIpAddress &address) const
{
    const qsizetype *found = _positions.find(address);
    return found ? _records[*found] : nullptr;
}

// A record replaced at its address is disposed and the new one takes its place in a single
// change, so no publication ever lacks a device that is only being replaced.
void MinersStorage::addMiner(std::shared_ptr<Miner> miner)
{
    if (_disposed)
        return;
    // Made before it came in, the record may have missed a publication of the settings.
    miner->followSettings(_settingsService->settings());
    const qsizetype *found = _positions.find(miner->ip());
    if (!found) {
        _positions.insert(miner->ip(), static_cast<qsizetype>(_records.size()));
        _records.push_back(std::move(miner));
    } else {
        auto &place = _records[*found];
        if (place == miner)
            return;
        place->dispose();
        place = std::move(miner);
    }
    changed();
}

void MinersStorage::removeMiner(const DeviceIpAddress &address)
{
    const qsizetype *found = _positions.find(address);
    if (!found)
        return;
    auto removed = std::move(_records[*found]);
    _positions.remove(address);
    removed->dispose();
    compactIfSparse();
    changed();
}

void MinersStorage::compactIfSparse()
{
    if (_records.size() < 64 || _records.size() < 2 * static_cast<size_t>(_positions.size()))
        return;
    std::erase(_records, nullptr);
    for (qsizetype i = 0; i < static_cast<qsizetype>(_records.size()); ++i)
        _positions.insert(_records[i]->ip(), i);
}

// Disposing a record drops its client from the process-wide cache, a lookup that mostly misses
// the processor's caches, and with it the client itself: up to some 60 µs a record on a loaded
// machine, where a thousand of them in a row held the window for a twentieth of a second. So the
// records, and the addresses of the table that placed them, go in stretches on later turns; a
// batch of them or fewer (a small group's) goes at once, so none outlives the clear.
void MinersStorage::clear()
{
    auto records = std::exchange(_records, {});
    _positions.releaseInStretches();
    std::erase(records, nullptr);
    const auto dispose = [](const std::shared_ptr<Miner> &record) { record->dispose(); };
    if (records.size() <= std::size_t(stretches::batch))
        std::ranges::for_each(records, dispose);
    else
        releaseInStretches(std::move(records), dispose);
    changed();
}

void MinersStorage::notifyListeners()
{
    publish();
}

void MinersStorage::dispose()
{
    _disposed = true;
    _settingsSubscription.cancel();
    _settingsRound.reset();
    clear();
    _changes.close();
}

void MinersStorage::changed()
{
    _map.reset();
    publish();
}

void MinersStorage::publish()
{
    _changes.add(++_changeCount);
}

namespace {

// The longest the main thread renews clients in one go before it lets the loop run.
constexpr std::chrono::milliseconds settingsSlice{2};

} // namespace

void MinersStorage::onSettings(const AppSettings &settings)
{
    auto round = std::make_shared<const AppSettings>(settings);
    _settingsRound = round;
    std::vector<std::shared_ptr<Miner>> records;
    records.reserve(static_cast<std::size_t>(_positions.size()));
    for (const auto &miner : _records)
        if (miner)
            records.push_back(miner);
    followSettingsInSlices(round, std::move(records), 0);
}

// A record whose time-outs change renews its client, about 20 µs each: ten thousand in a row
// would hold the main thread for some 200 ms. So a slice of a few milliseconds follows now and
// the rest a slice per turn of the event loop (all at once where there is none). A record that
// has left meanwhile is skipped, and a later publication (or the storage's end) stops the round.
void MinersStorage::followSettingsInSlices(std::weak_ptr<const AppSettings> round,
                                           std::vector<std::shared_ptr<Miner>> records, std::size_t from)
{
    const auto settings = round.lock();
    if (!settings || settings != _settingsRound)
        return;
    const bool looping = QCoreApplication::instance() != nullptr;
    QElapsedTimer slice;
    slice.start();
    std::size_t end = from;
    while (end < records.size() && (!looping || slice.elapsed() < settingsSlice.count())) {
        if (miner(records[end]->ip()) == records[end])
            records[end]->followSettings(*settings);
        ++end;
    }
    if (end < records.size())
        runOnNextTurn([this, round, rest = std::move(records), end]() mutable {
            if (round.lock())
                followSettingsInSlices(round, std::move(rest), end);
        });
}
