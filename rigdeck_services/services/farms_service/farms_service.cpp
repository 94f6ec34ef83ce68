#include "services/farms_service/farms_service.h"

#include "services/farms_service/farms_storage_dto.h"
#include "services/storage_service/storage_service.h"
#include "services/storage_service/storage_work.h"

#include <memory>

namespace {

std::unique_ptr<FarmsService> &current()
{
    static std::unique_ptr<FarmsService> service;
    return service;
}

// Copies of `farms` whose totals and autoscan switch are their values of now, in subjects of
// their own: a worker reads them while the main thread goes on changing the originals.
QList<Farm> frozen(const QList<Farm> &farms)
{
    QList<Farm> copies;
    copies.reserve(farms.size());
    for (const Farm &farm : farms)
        copies.append(farm.reset());
    return copies;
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
        StorageFile::farms, [farms = frozen(_farms)] { return FarmsStorageDto{farms}.toJson(); }, urgent);
}

std::optional<DataFileExcess> FarmsService::excessOf(const QList<Farm> &farms)
{
    return dataFileExcessOf(FarmsStorageDto{farms}.toJson());
}

QCoro::Task<std::optional<DataFileExcess>> FarmsService::excessOfAsync(QList<Farm> farms)
{
    std::function<std::optional<DataFileExcess>()> measure = [farms = frozen(farms)] {
        return excessOf(farms);
    };
    auto measuring = runStorageWork(std::move(measure));
    co_return co_await std::move(measuring);
}
