#include "services/farms_service/farms_service.h"

#include "services/farms_service/farms_storage_dto.h"
#include "services/storage_service/storage_service.h"

#include <memory>

namespace {

std::unique_ptr<FarmsService> &current()
{
    static std::unique_ptr<FarmsService> service;
    return service;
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
    StorageService::saveData(StorageFile::farms, FarmsStorageDto{_farms}.toJson(), urgent);
}

std::optional<DataFileExcess> FarmsService::excessOf(const QList<Farm> &farms)
{
    return dataFileExcessOf(FarmsStorageDto{farms}.toJson());
}
