/*
 * Describes the simulated family and recognises its devices by address alone.
 */
#include "repository/repositories/mock/mock_family.h"

#include "repository/repositories/mock/mock_repository.h"

namespace {

constexpr UnlockTypeEnum unlockTypes[] = {UnlockTypeEnum::password};

// 198.18.0.0/15
constexpr qint64 simulatedNetwork = (198LL << 24) | (18LL << 16);
constexpr qint64 simulatedMask = 0xFFFE0000LL;

} // namespace

constinit const DeviceFamily mockDeviceFamily{
    .member = FirmwareVendorEnum::mock,
    .cliKey = "mock",
    .probe = {.address = [](qint64 ipCode) { return (ipCode & simulatedMask) == simulatedNetwork; }},
    .unlockTypes = unlockTypes,
    .repository = &mockRepository,
    .inUnlockSettings = false,
};
