#include "models/common/firmware_vendor_enum.h"

#include <stdexcept>

namespace {

struct VendorTraits {
    FirmwareVendorEnum vendor;
    const char *displayName;
    const char *cliKey;
    bool firmwareRemovable;
    // The family's own ways to log in, before the two that every family offers.
    std::vector<UnlockTypeEnum> unlockTypes;
};

// One row per member, in member order.
const auto vendorTraits = std::to_array<VendorTraits>({
    {FirmwareVendorEnum::unknown, "Unknown", "unknown", false, {}},
    {FirmwareVendorEnum::kelvo, "Kelvo", "kelvo", false, {UnlockTypeEnum::password, UnlockTypeEnum::apiKey}},
    {FirmwareVendorEnum::bitmain, "Antminer", "bitmain", false, {UnlockTypeEnum::loginPassword}},
    {FirmwareVendorEnum::canaan, "Avalon", "canaan", false, {UnlockTypeEnum::loginPassword}},
    {FirmwareVendorEnum::microBt, "WhatsMiner", "micro-bt", false, {UnlockTypeEnum::loginPassword}},
    {FirmwareVendorEnum::luxor, "LuxOS", "luxor", true, {}},
    {FirmwareVendorEnum::braiins, "Braiins OS", "braiins", true, {}},
    {FirmwareVendorEnum::auradine, "Auradine", "auradine", false, {UnlockTypeEnum::loginPassword}},
    {FirmwareVendorEnum::mock, "Mock", "mock", false, {UnlockTypeEnum::password}},
});

// Other names under which stored records and device replies give the families.
constexpr auto otherNames = std::to_array<std::pair<FirmwareVendorEnum, const char *>>({
    {FirmwareVendorEnum::kelvo, "pelmora"},
    {FirmwareVendorEnum::bitmain, "stockAntminer"},
    {FirmwareVendorEnum::canaan, "avalon"},
    {FirmwareVendorEnum::microBt, "whatsMiner"},
});

const VendorTraits &traitsOf(FirmwareVendorEnum vendor)
{
    return vendorTraits.at(static_cast<std::size_t>(vendor));
}

} // namespace

FirmwareVendorEnum firmwareVendorFromJson(const QString &text)
{
    const std::string name = text.toStdString();
    if (auto member = tryEnumByName<FirmwareVendorEnum>(std::string_view(name)))
        return *member;
    for (const auto &[member, legacyName] : otherNames)
        if (name == legacyName)
            return member;
    std::string supported;
    for (const auto &[member, memberName] : EnumNames<FirmwareVendorEnum>::table)
        supported +=
            (supported.empty() ? "FirmwareVendorEnum." : ", FirmwareVendorEnum.") + std::string(memberName);
    throw std::invalid_argument("`" + messageExcerpt(name) +
                                "` is not one of the supported values: " + supported);
}

QString displayName(FirmwareVendorEnum vendor)
{
    return QString::fromLatin1(traitsOf(vendor).displayName);
}

QString cliKey(FirmwareVendorEnum vendor)
{
    return QString::fromLatin1(traitsOf(vendor).cliKey);
}

bool firmwareRemovable(FirmwareVendorEnum vendor)
{
    return traitsOf(vendor).firmwareRemovable;
}

std::vector<UnlockTypeEnum> getSupportedUnlockTypes(FirmwareVendorEnum vendor)
{
    std::vector<UnlockTypeEnum> types = traitsOf(vendor).unlockTypes;
    types.push_back(UnlockTypeEnum::doNotUnlock);
    types.push_back(UnlockTypeEnum::doNotDiscover);
    return types;
}
