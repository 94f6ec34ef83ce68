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

void FarmsService::saveFarms(QList<Farm> farms, bool urgent)
{
    _farms = std::move(farms);
    // Thousands of groups take long to turn into JSON: that is done off the main thread.
    StorageService::saveMade(
        StorageFile::farms,
        [farms = FarmsStorageDto::storedOf(_farms)] { return FarmsStorageDto::toJson(farms); }, urgent);
}

std::optional<DataFileExcess> FarmsService::excessOf(const QList<Farm> &farms)
{
    return excessOfStored(FarmsStorageDto::storedOf(farms));
}

QCoro::Task<std::optional<DataFileExcess>> FarmsService::excessOfAsync(QList<Farm> farms)
{
    // The groups' stored form is taken where they live, a slice at a time with turns of the
    // event loop between, so that thousands of them never hold the window long; it is measured
    // off the main thread.
    std::vector<StoredFarm> stored;
    stored.reserve(std::size_t(farms.size()));
    for (const Farm &farm : std::as_const(farms)) {
        stored.push_back(StoredFarm::of(farm));
        if (stored.size() % farmsPerTurn == 0)
            co_await nextTurn();
    }
    std::function<std::optional<DataFileExcess>()> measure = [stored = std::move(stored)] {
        return excessOfStored(stored);
    };
    auto measuring = runStorageWork(std::move(measure));
    co_return co_await std::move(measuring);
}
