/*
 * Assembles the whole configuration from its sub-records and leaves the details of each to that
 * sub-record's own class. Reading replaces an absent part with a default-constructed one, and
 * merging then fills the gaps that are left from a second record. The unlock settings are the
 * exception in both: they stay absent unless this record has them.
 */
#include "models/settings/app_settings.h"

#include "models/settings/settings_json.h"

namespace {
// The sub-record under `key` read by `read`, or `fallback` when the key is missing or null.
template <typename Record, typename Read>
Record subRecord(const Json &json, std::string_view key, Record fallback, Read read)
{
    // Missing and null both arrive here as a null pointer, so the reader below runs only on a
    // value that is there.
    const Json *value = settings_json::optionalObject(json, key);
    return value ? settings_json::nested(key, [&] { return Record(read(*value)); }) : std::move(fallback);
}
} // namespace

// Computed on every call: the default log folder is only known after the shell's warm-up.
AppSettings AppSettings::defaults()
{
    return AppSettings{.timeouts = NetworkTimeoutSettings::defaults(),
                       .unlock = UnlockSettings::defaults(),
                       .isolates = IsolateSettings::defaults(),
                       .notifications = NotificationSettings::defaults(),
                       .minersService = MinersServiceSettings::defaults(),
                       .logging = LoggingSettings::defaults(),
                       .appearance = AppearanceSettings::defaults()};
}

AppSettings AppSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "settings");
    // The fallbacks come from an empty record and not from defaults(), which would bring in unlock
    // settings that were never stored.
    const AppSettings empty;
    return AppSettings{
        .timeouts = subRecord(json, "timeouts", empty.timeouts, NetworkTimeoutSettings::fromJson),
        .unlock = subRecord(json, "unlock", std::optional<UnlockSettings>(),
                            [](const Json &value) { return std::optional(UnlockSettings::fromJson(value)); }),
        .isolates = subRecord(json, "isolates", empty.isolates, IsolateSettings::fromJson),
        .notifications =
            subRecord(json, "notifications", empty.notifications, NotificationSettings::fromJson),
        .minersService =
            subRecord(json, "minersService", empty.minersService, MinersServiceSettings::fromJson),
        .logging = subRecord(json, "logging", empty.logging, LoggingSettings::fromJson),
        .appearance = subRecord(json, "appearance", empty.appearance, AppearanceSettings::fromJson),
    };
}

Json AppSettings::toJson() const
{
    // Absent unlock settings are written as null, which fromJson reads as missing, so they are
    // still absent after a round trip.
    return Json{
        {"timeouts", timeouts.toJson()},           {"unlock", unlock ? unlock->toJson() : Json(nullptr)},
        {"isolates", isolates.toJson()},           {"notifications", notifications.toJson()},
        {"minersService", minersService.toJson()}, {"logging", logging.toJson()},
        {"appearance", appearance.toJson()}};
}

AppSettings AppSettings::copyWith(std::optional<AppearanceSettings> appearance) const
{
    AppSettings result = *this;
    result.minersService = minersService.copyWith();
    // No argument means that the appearance copied above stays; a given one replaces it whole, not
    // field by field.
    if (appearance)
        result.appearance = std::move(*appearance);
    return result;
}

AppSettings AppSettings::merge(const AppSettings &other) const
{
    // Unlock settings that only the other record has are not taken over. The isolate settings need
    // no merging, since each of their fields holds a value from construction on.
    return AppSettings{
        .timeouts = timeouts.merge(other.timeouts),
        .unlock = unlock ? std::optional(unlock->merge(other.unlock)) : std::nullopt,
        .isolates = isolates,
        .notifications = notifications.merge(other.notifications),
        .minersService = minersService.merge(other.minersService),
        .logging = logging.merge(other.logging),
        .appearance = appearance.merge(other.appearance),
    };
}
