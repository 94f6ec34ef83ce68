#include "repository/vendor_repositories.h"

#include <array>
#include <utility>

namespace {

using RepositoryFactory = const Repository &(*)();

// One row per family that has an adapter. Each repository is a constant object shared by
// all devices of its family, made thread-safely on first use.
constexpr std::array<std::pair<FirmwareVendorEnum, RepositoryFactory>, 0> table{};

} // namespace

const Repository *vendorRepository(FirmwareVendorEnum family)
{
    for (const auto &[rowFamily, factory] : table)
        if (rowFamily == family)
            return &factory();
    return nullptr;
}
