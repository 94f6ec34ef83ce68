#include "services/farms_service/farms_service.h"

#include "services/farms_service/farms_storage_dto.h"
#include "services/storage_service/storage_service.h"
#include "services/storage_service/storage_work.h"
#include "util/next_turn.h"

#include <QElapsedTimer>
#include <memory>
#include <utility>

namespace {

using namespace std::chrono_literals;

// A slice of the groups whose stored form is taken in one turn of the event loop ends once it
// has taken this long, looked at every `farmsPerCheck` groups; a list of more than
// `farmsPerSlice` is always taken in slices.
constexpr auto sliceTime = 4ms;
constexpr qsizetype farmsPerCheck = 64;
constexpr qsizetype farmsPerSlice = 512;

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
    const bool sliced = source.count > farmsPerSlice;
    QElapsedTimer slice;
    for (qsizetype i = 0; i < source.count; ++i) {
        if (sliced && i % farmsPerCheck == 0 && (i == 0 || slice.elapsed() >= sliceTime.count())) {
            co_await nextTurn();
            if (!wanted())
                co_return std::nullopt;
            slice.start();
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
    _taking.reset();
    StorageService::saveTaken(StorageFile::farms, take(FarmsSource::of(std::move(farms)), false), urgent);
}

void FarmsService::saveFarms(FarmsSource farms, bool urgent)
{
    // They are the service's groups at once; `_farms` holds them as a list once they are taken.
    auto taking = std::make_shared<const FarmsSource>(std::move(farms));
    _taking = taking;
    StorageService::saveTaken(StorageFile::farms,
                              take({taking->count, [taking](qsizetype i) { return taking->at(i); }}, true),
                              urgent);
}

const QList<Farm> &FarmsService::farms()
{
    if (const auto taking = std::exchange(_taking, nullptr)) {
        QList<Farm> farms;
        farms.reserve(taking->count);
        for (qsizetype i = 0; i < taking->count; ++i)
            farms.append(taking->at(i));
        _farms = std::move(farms);
    }
    return _farms;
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
    if (keep) { // the service is still there: `wanted` says so
        _farms = std::move(kept);
        _taking.reset();
    }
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
