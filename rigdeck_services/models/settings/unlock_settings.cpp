/*
 * Holds the per-family unlock methods as a map and moves them between JSON, defaults and merged
 * records. `fromJson` makes entries just for the keys it is given, so its map may have gaps;
 * `merge` walks the enum's name table and gives a map without gaps. An entry that is present but
 * empty survives `fromJson`, `toJson` and `merge`, while `skipUnknown` treats it like a missing
 * one.
 */
#include "models/settings/unlock_settings.h"

#include "models/settings/settings_json.h"

#include <stdexcept>

namespace {
// Folds a missing vendor and an empty entry into the same nullopt; a caller that must tell them
// apart has to ask the map first, as `merge` does.
std::optional<UnlockMethod> entryOf(const UnlockSettings::MinersUnlock &map, FirmwareVendorEnum vendor)
{
    const auto it = map.find(vendor);
    return it == map.end() ? std::nullopt : it->second;
}
// The family a key of "minersUnlock" names, older names included; the key itself stays out of
// the error, as any value of the file does.
FirmwareVendorEnum vendorOf(const std::string &name)
{
    try {
        return firmwareVendorFromJson(QString::fromStdString(name));
    } catch (const std::invalid_argument &) {
        throw settings_json::ValueError("minersUnlock", "must name firmware families (" +
                                                            settings_json::memberNames<FirmwareVendorEnum>() +
                                                            ") as its keys");
    }
}
} // namespace

const UnlockSettings &UnlockSettings::defaults()
{
    static const UnlockSettings value = [] {
        UnlockSettings settings{.restoreCvitekFirmware = true};
        // Each family in the name table gets an entry, so a new enum member needs its table row to
        // appear here and in `merge`.
        for (const auto &[vendor, name] : EnumNames<FirmwareVendorEnum>::table)
            settings.minersUnlock[vendor] = defaultUnlockMethod(vendor);
        return settings;
    }();
    return value;
}

UnlockSettings UnlockSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "unlock settings");
    const Json *methods = settings_json::optionalObject(json, "minersUnlock");
    // An empty object passes and gives an empty map.
    if (!methods)
        throw settings_json::ValueError("minersUnlock", "must be given");
    UnlockSettings result;
    for (const auto &[name, method] : methods->items()) {
        // An older and a current name of one family reach the same entry, so the one read later
        // wins.
        result.minersUnlock[vendorOf(name)] = settings_json::nested("minersUnlock", [&] {
            return settings_json::nested(name, [&] {
                // A JSON null becomes a present, empty entry, which later stops `merge` from
                // taking the other record's method.
                return method.is_null() ? std::nullopt : std::optional(UnlockMethod::fromJson(method));
            });
        });
    }
    result.restoreCvitekFirmware = settings_json::optionalBool(json, "restoreCvitekFirmware");
    return result;
}

Json UnlockSettings::toJson() const
{
    Json methods = Json::object();
    // An empty entry is written as null rather than left out, so that reading it back keeps it
    // present.
    for (const auto &[vendor, method] : minersUnlock)
        methods[enumName(vendor)] = method ? method->toJson() : Json(nullptr);
    return Json{{"minersUnlock", methods}, {"restoreCvitekFirmware", restoreCvitekFirmware}};
}

UnlockSettings UnlockSettings::copyWith(std::optional<MinersUnlock> minersUnlock) const
{
    // Passing no map keeps the current one; passing an empty map clears it.
    return UnlockSettings{.minersUnlock = minersUnlock ? std::move(*minersUnlock) : this->minersUnlock,
                          .restoreCvitekFirmware = restoreCvitekFirmware};
}

UnlockSettings UnlockSettings::merge(const std::optional<UnlockSettings> &other) const
{
    UnlockSettings result{.restoreCvitekFirmware = restoreCvitekFirmware};
    // With A mapped to nothing here and to a password in `other`, A stays empty; with B absent
    // here, B takes the other's method; absent from both, it gets an empty entry.
    for (const auto &[vendor, name] : EnumNames<FirmwareVendorEnum>::table)
        result.minersUnlock[vendor] = minersUnlock.contains(vendor) ? minersUnlock.at(vendor)
                                      : other                       ? entryOf(other->minersUnlock, vendor)
                                                                    : std::nullopt;
    return result;
}

bool UnlockSettings::skipUnknown() const
{
    auto method = entryOf(minersUnlock, FirmwareVendorEnum::unknown);
    // Unlike in `merge`, an empty entry also falls back to the default.
    if (!method)
        method = entryOf(defaults().minersUnlock, FirmwareVendorEnum::unknown);
    return method && method->type == UnlockTypeEnum::doNotDiscover;
}
