/*
 * Builds the table of device families and answers lookups on it. deviceFamily indexes the table by
 * the enum value, and isOnCvitekBoard and vendorRepository go through it; emulatorKeys and
 * firstFamilyOffering walk the rows in order instead. The rows are plain pointers to constant
 * descriptors, so callers get views, references or pointers that they must not free.
 */
#include "repository/device_families.h"

#include "models/miner/miner_fields.h"
#include "repository/base/repository.h"
#include "repository/repositories/auradine/auradine_family.h"
#include "repository/repositories/bitmain/bitmain_family.h"
#include "repository/repositories/braiins/braiins_family.h"
#include "repository/repositories/canaan/canaan_family.h"
#include "repository/repositories/kelvo/kelvo_family.h"
#include "repository/repositories/luxor/luxor_family.h"
#include "repository/repositories/micro_bt/micro_bt_family.h"
#include "repository/repositories/mock/mock_family.h"

#include <algorithm>
#include <array>

namespace {

// Devices of no known family: discovered only where the unlock settings allow, never read.
const DeviceFamily unknownFamily{.member = FirmwareVendorEnum::unknown, .cliKey = "unknown"};

// One row a member, in member order: a family's probe rules read pages in this order too.
const auto families = std::to_array<const DeviceFamily *>({
    &unknownFamily,
    &kelvoDeviceFamily,
    &bitmainDeviceFamily,
    &canaanDeviceFamily,
    &microBtDeviceFamily,
    &luxorDeviceFamily,
    &braiinsDeviceFamily,
    &auradineDeviceFamily,
    &mockDeviceFamily,
});
// Checks only the number of rows. Their order must be kept by hand, because deviceFamily uses a
// member's numeric value as the index: two swapped rows would still compile and return the wrong
// descriptor.
static_assert(families.size() == EnumNames<FirmwareVendorEnum>::table.size(),
              "every member of FirmwareVendorEnum has one descriptor");

} // namespace

QUrl plainWebPage(const MinerFields &miner, const ApiSession &)
{
    return QUrl(QStringLiteral("http://") + miner.ip().toString());
}

FirmwareBadge neutralFirmwareBadge(const MinerFields &)
{
    return FirmwareBadge::neutral;
}

QString firmwareVersionText(const MinerFields &miner)
{
    const auto &firmware = miner.firmware;
    // Missing firmware data and firmware data without a version both give the dashes.
    return firmware && firmware->version ? *firmware->version : QStringLiteral("--");
}

std::vector<UnlockTypeEnum> DeviceFamily::supportedUnlockTypes() const
{
    std::vector<UnlockTypeEnum> types(unlockTypes.begin(), unlockTypes.end());
    types.push_back(UnlockTypeEnum::doNotUnlock);
    types.push_back(UnlockTypeEnum::doNotDiscover);
    return types;
}

bool DeviceFamily::offersTask(std::type_index task) const
{
    // A family without a repository, such as unknown, stops at the first test, before its null
    // function pointer could be called.
    if (!repository || !repository().handlers().contains(task))
        return false;
    // The list holds type_info pointers, so each is dereferenced and compared as a type_index, not
    // by address.
    return std::ranges::none_of(handledNotOffered,
                                [&](const std::type_info *held) { return std::type_index(*held) == task; });
}

std::span<const DeviceFamily *const> deviceFamilies()
{
    return families;
}

const DeviceFamily &deviceFamily(FirmwareVendorEnum member)
{
    // A value beyond the table makes at throw std::out_of_range.
    return *families.at(static_cast<std::size_t>(member));
}

std::vector<const char *> emulatorKeys()
{
    std::vector<const char *> keys;
    for (const DeviceFamily *family : families)
        if (family->emulatorKey)
            keys.push_back(family->emulatorKey);
    return keys;
}

const DeviceFamily *firstFamilyOffering(std::type_index task)
{
    const auto found =
        std::ranges::find_if(families, [&](const DeviceFamily *family) { return family->offersTask(task); });
    return found == families.end() ? nullptr : *found;
}

bool isOnCvitekBoard(const MinerFields &miner)
{
    return deviceFamily(miner.type()).restoresCvitekBoards && miner.platform == QLatin1String("cv");
}

const Repository *vendorRepository(FirmwareVendorEnum member)
{
    // The function pointer is tested before the call because unknown has none; the repository
    // returned stays shared and is not the caller's to delete.
    const auto repository = deviceFamily(member).repository;
    return repository ? &repository() : nullptr;
}
