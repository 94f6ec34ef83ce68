#include "services/farms_service/farms_service.h"

#include "services/farms_service/farms_storage_dto.h"
#include "services/storage_service/storage_service.h"
#include "services/storage_service/storage_work.h"
#include "util/next_turn.h"

#include <memory>
#include <utility>

namespace {

// The groups whose stored form is taken in one turn of the event loop.
constexpr std::size_t farmsPerTurn = 1024;

std::unique_ptr<FarmsService> &current()
{
    static std::unique_ptr<FarmsService> service;
    return service;
}

std::optional<DataFileExcess> excessOfStored(const std::vector<StoredFarm> &farms)
{
    return dataFileExcessOf(FarmsStorageDto::toJson(farms));
}

// The stored form of the source's groups, taken where they live a slice at a time with turns of
// the event loop between, so that thousands of them never hold the window long; the groups too
// into `kept` when given. Nothing once `wanted` says the work has become moot.
QCoro::Task<std::optional<std::vector<StoredFarm>>> takeStored(FarmsSource source, QList<Farm> *kept,
                                                               std::function<bool()> wanted)
{
    std::vector<StoredFarm> stored;
    stored.reserve(std::size_t(source.count));
    if (kept)
        kept->reserve(source.count);
    // A list of more than one slice starts on a turn of its own too: its caller has just
    // changed the groups, which is work enough for one turn.
    const bool sliced = source.count > qsizetype(farmsPerTurn);
    for (qsizetype i = 0; i < source.count; ++i) {
        if (sliced && i % qsizetype(farmsPerTurn) == 0) {
            co_await nextTurn();
            if (!wanted())
                co_return std::nullopt;
        }
        Farm farm = source.at(i);
        stored.push_back(StoredFarm::of(farm));
        if (kept)
            kept->append(std::move(farm));
    }
    co_return stored;
}

} // namespace

FarmsService &FarmsService::instance()
{
    if (!current())
        current() = std::make_unique<FarmsService>();
    return *current();
}

void FarmsService::initialize()
{
    instance().loadFarms();
}

void FarmsService::dispose()
{
    current().reset();
}

void FarmsService::loadFarms()
{
    try {
        _farms = FarmsStorageDto::fromJson(StorageService::readData(StorageFile::farms))
                     .farms.value_or(QList<Farm>());
    } catch (const std::exception &error) {
        _farms.clear();
        StorageService::keepUnreadable(StorageFile::farms, QString::fromUtf8(error.what()));
    }
}

FarmsSource FarmsSource::of(QList<Farm> farms)
{
    const qsizetype count = farms.size();
    return {count, [farms = std::move(farms)](qsizetype i) { return farms[i]; }};
}

void FarmsService::saveFarms(QList<Farm> farms, bool urgent)
{
    _farms = farms;
    StorageService::saveTaken(StorageFile::farms, take(FarmsSource::of(std::move(farms)), false), urgent);
}

void FarmsService::saveFarms(FarmsSource farms, bool urgent)
{
    StorageService::saveTaken(StorageFile::farms, take(std::move(farms), true), urgent);
}

QCoro::Task<std::function<Json()>> FarmsService::take(FarmsSource farms, bool keep)
{
    // A later save holds newer groups: this one then stops where it is.
    const std::weak_ptr<quint64> newest = _newestSave;
    const quint64 save = ++*_newestSave;
    const auto wanted = [newest, save] {
        const auto number = newest.lock();
        return number && *number == save;
    };
    QList<Farm> kept;
    auto taking = takeStored(std::move(farms), keep ? &kept : nullptr, wanted);
    std::optional<std::vector<StoredFarm>> stored = co_await std::move(taking);
    if (!stored || !wanted())
        co_return {};
    if (keep)
        _farms = std::move(kept); // the service is still there: `wanted` says so
    co_return [stored = std::move(*stored)] { return FarmsStorageDto::toJson(stored); };
}

std::optional<DataFileExcess> FarmsService::excessOf(const QList<Farm> &farms)
{
    return excessOfStored(FarmsStorageDto::storedOf(farms));
}

QCoro::Task<std::optional<DataFileExcess>> FarmsService::excessOfAsync(FarmsSource farms)
{
    auto taking = takeStored(std::move(farms), nullptr, [] { return true; });
    std::optional<std::vector<StoredFarm>> stored = co_await std::move(taking);
    std::function<std::optional<DataFileExcess>()> measure = [stored = std::move(*stored)] {
        return excessOfStored(stored);
    };
    auto measuring = runStorageWork(std::move(measure));
    co_return co_await std::move(measuring);
}
