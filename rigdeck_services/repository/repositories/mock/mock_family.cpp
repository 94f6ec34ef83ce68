#include "repository/repositories/mock/mock_family.h"

#include "repository/repositories/mock/mock_repository.h"
#include "runtime/device_ip_address.h"

namespace {

constexpr UnlockTypeEnum unlockTypes[] = {UnlockTypeEnum::password};

// 198.18.0.0/15
constexpr qint64 simulatedNetwork = (198LL << 24) | (18LL << 16);
constexpr qint64 simulatedMask = 0xFFFE0000LL;

} // namespace

constinit const DeviceFamily mockDeviceFamily{
    .member = FirmwareVendorEnum::mock,
    .cliKey = "mock",
    .probe = {.address =
                  [](const DeviceIpAddress &address) {
                      return (address.ipCode() & simulatedMask) == simulatedNetwork;
                  }},
    .unlockTypes = unlockTypes,
    .repository = &mockRepository,
};
