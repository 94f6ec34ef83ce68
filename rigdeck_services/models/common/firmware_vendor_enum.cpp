#include "models/common/firmware_vendor_enum.h"

#include <stdexcept>

namespace {

struct VendorTraits {
    FirmwareVendorEnum vendor;
    const char *displayName;
    const char *cliKey;
    bool firmwareRemovable;
};

constexpr std::array<VendorTraits, 9> vendorTraits{{
    {FirmwareVendorEnum::unknown, "Unknown", "unknown", false},
    {FirmwareVendorEnum::kelvo, "Kelvo", "kelvo", true},
    {FirmwareVendorEnum::bitmain, "Antminer", "bitmain", false},
    {FirmwareVendorEnum::canaan, "Avalon", "canaan", false},
    {FirmwareVendorEnum::microBt, "WhatsMiner", "micro-bt", false},
    {FirmwareVendorEnum::luxor, "LuxOS", "luxor", true},
    {FirmwareVendorEnum::braiins, "Braiins OS", "braiins", true},
    {FirmwareVendorEnum::auradine, "Auradine", "auradine", false},
    {FirmwareVendorEnum::mock, "Mock", "mock", false},
}};

// Other names under which stored records and device replies give the families.
constexpr std::array<std::pair<FirmwareVendorEnum, const char *>, 4> legacyNames{{
    {FirmwareVendorEnum::kelvo, "pelmora"},
    {FirmwareVendorEnum::bitmain, "stockAntminer"},
    {FirmwareVendorEnum::canaan, "avalon"},
    {FirmwareVendorEnum::microBt, "whatsMiner"},
}};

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
    for (const auto &[member, legacyName] : legacyNames)
        if (name == legacyName)
            return member;
    std::string supported;
    for (const auto &[member, memberName] : EnumNames<FirmwareVendorEnum>::table)
        supported += (supported.empty() ? "FirmwareVendorEnum." : ", FirmwareVendorEnum.") + std::string(memberName);
    throw std::invalid_argument("`" + name + "` is not one of the supported values: " + supported);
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
