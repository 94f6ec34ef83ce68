#include "repository/vendor_repositories.h"

#include "device_api/device_apis/mock/mock_device_api.h"
#include "repository/repositories/mock/mock_repository.h"

#include <array>
#include <utility>

namespace {

using RepositoryFactory = const Repository &(*)();

// One row per family that has an adapter. Each repository is a constant object shared by
// all devices of its family, made thread-safely on first use.
constexpr std::array<std::pair<FirmwareVendorEnum, RepositoryFactory>, 1> table{{
    {FirmwareVendorEnum::mock,
     []() -> const Repository & {
         static const MockRepository repository(std::make_shared<const MockDeviceApi>());
         return repository;
     }},
}};

} // namespace

const Repository *vendorRepository(FirmwareVendorEnum family)
{
    for (const auto &[rowFamily, factory] : table)
        if (rowFamily == family)
            return &factory();
    return nullptr;
}
