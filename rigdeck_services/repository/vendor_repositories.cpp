#include "repository/vendor_repositories.h"

#include "repository/repositories/auradine/auradine_repository.h"
#include "repository/repositories/bitmain/bitmain_repository.h"
#include "repository/repositories/braiins/braiins_repository.h"
#include "repository/repositories/canaan/canaan_repository.h"
#include "repository/repositories/kelvo/kelvo_repository.h"
#include "repository/repositories/luxor/luxor_repository.h"
#include "repository/repositories/micro_bt/micro_bt_repository.h"
#include "repository/repositories/mock/mock_repository.h"

#include <array>
#include <utility>

namespace {

// One row per family that has an adapter: the family and the accessor its folder exports.
// Each repository is a constant object shared by all devices of its family, made
// thread-safely on first use.
constexpr auto table = std::to_array<std::pair<FirmwareVendorEnum, const Repository &(*)()>>({
    {FirmwareVendorEnum::bitmain, &bitmainRepository},
    {FirmwareVendorEnum::microBt, &microBtRepository},
    {FirmwareVendorEnum::luxor, &luxorRepository},
    {FirmwareVendorEnum::kelvo, &kelvoRepository},
    {FirmwareVendorEnum::auradine, &auradineRepository},
    {FirmwareVendorEnum::canaan, &canaanRepository},
    {FirmwareVendorEnum::braiins, &braiinsRepository},
    {FirmwareVendorEnum::mock, &mockRepository},
});

} // namespace

const Repository *vendorRepository(FirmwareVendorEnum family)
{
    for (const auto &[rowFamily, repository] : table)
        if (rowFamily == family)
            return &repository();
    return nullptr;
}
