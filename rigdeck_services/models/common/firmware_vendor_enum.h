#pragma once

#include "util/enum_names.h"

#include <QString>

class UnlockMethod;

// The vendor and firmware family of a device. Each member has its family's descriptor
// (repository/device_families.h); the models know only its names and default login, below.
enum class FirmwareVendorEnum { unknown, kelvo, bitmain, canaan, microBt, luxor, braiins, auradine, mock };

template <>
struct EnumNames<FirmwareVendorEnum> {
    static constexpr auto table = std::to_array<std::pair<FirmwareVendorEnum, const char *>>({
        {FirmwareVendorEnum::unknown, "unknown"},
        {FirmwareVendorEnum::kelvo, "kelvo"},
        {FirmwareVendorEnum::bitmain, "bitmain"},
        {FirmwareVendorEnum::canaan, "canaan"},
        {FirmwareVendorEnum::microBt, "microBt"},
        {FirmwareVendorEnum::luxor, "luxor"},
        {FirmwareVendorEnum::braiins, "braiins"},
        {FirmwareVendorEnum::auradine, "auradine"},
        {FirmwareVendorEnum::mock, "mock"},
    });
};

// The family named exactly `text`, by member name or by one of the other names that stored
// records hold ("pelmora", "stockAntminer", "avalon", "whatsMiner"). Any other text
// throws std::invalid_argument listing the members.
FirmwareVendorEnum firmwareVendorFromJson(const QString &text);

// The family in plain words ("Antminer", "Braiins OS"), as texts and model fallbacks show it.
QString displayName(FirmwareVendorEnum vendor);
// The login a new installation tries on the family's devices: the default settings' entry.
UnlockMethod defaultUnlockMethod(FirmwareVendorEnum vendor);

// Written by member name; read through firmwareVendorFromJson so that the other names load too.
namespace nlohmann {
template <>
struct adl_serializer<FirmwareVendorEnum, void> {
    template <typename J>
    static void to_json(J &j, FirmwareVendorEnum value)
    {
        j = enumName(value);
    }
    template <typename J>
    static void from_json(const J &j, FirmwareVendorEnum &value)
    {
        value = firmwareVendorFromJson(QString::fromStdString(j.template get_ref<const std::string &>()));
    }
};
} // namespace nlohmann
