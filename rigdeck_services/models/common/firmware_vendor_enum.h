#pragma once

#include "models/settings/unlock_type_enum.h"
#include "util/enum_names.h"

#include <QString>
#include <vector>

// The vendor and firmware family of a device; every family but `unknown` has a repository.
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
// The command line's name of the family; lower-cased, unique among the members.
QString cliKey(FirmwareVendorEnum vendor);
// Whether removing its firmware is all the application does with a device of the family (the
// third-party firmwares LuxOS and Braiins OS): its row offers only that removal, and a dangerous
// task on such devices alone is confirmed in the success colour. The maker's own firmware can be
// removed too, but is no such family.
bool firmwareRemovable(FirmwareVendorEnum vendor);
// The unlock kinds the settings offer for the family, ending with doNotUnlock and
// doNotDiscover; a fresh list on every call.
std::vector<UnlockTypeEnum> getSupportedUnlockTypes(FirmwareVendorEnum vendor);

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
