/*
 * Keeps a map from notification type to hiding time in seconds, and converts it to and from JSON
 * and to milliseconds. A new record starts with the default map filled from the enum's name table,
 * and reading replaces that map as a whole, whereas merging fills in types one by one. A type's
 * absence from the map carries meaning, so the code keeps it instead of adding a default.
 */
#include "models/settings/notification_settings.h"

#include "models/settings/settings_json.h"

#include <stdexcept>

// Walks the enum's name table, so a type added there gets 5 seconds without a change here.
NotificationSettings::Timeouts NotificationSettings::defaultTimeouts()
{
    Timeouts timeouts;
    for (const auto &[type, name] : EnumNames<NotificationTypeEnum>::table)
        timeouts[type] = 5.0;
    return timeouts;
}

const NotificationSettings &NotificationSettings::defaults()
{
    static const NotificationSettings value;
    return value;
}

NotificationSettings NotificationSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "notification settings");
    NotificationSettings result;
    if (const Json *timeouts = settings_json::optionalObject(json, "autoHideTimeouts")) {
        // The defaults must go first, or types absent from the stored map would keep theirs:
        // {"error": 10} has to yield one entry, and an empty object none.
        result.autoHideTimeouts.clear();
        settings_json::nested("autoHideTimeouts", [&] {
            for (const auto &[name, value] : timeouts->items()) {
                const auto type = tryEnumByName<NotificationTypeEnum>(name);
                // The path is left empty because the unknown name is file content; the enclosing
                // nested() call then names just "autoHideTimeouts".
                if (!type)
                    throw settings_json::ValueError(
                        {}, "must name notification types (" +
                                settings_json::memberNames<NotificationTypeEnum>() + ") as its keys");
                // A known name from here on, which the errors may name.
                const auto seconds = settings_json::optionalReal(*timeouts, name, {0, 86400});
                // The key exists, as it comes from the iteration, so an absent result can only
                // mean null. Zero is within the range and is accepted.
                if (!seconds)
                    throw settings_json::ValueError(name, "must be a number, not null");
                result.autoHideTimeouts[*type] = *seconds;
            }
        });
    }
    return result;
}

Json NotificationSettings::toJson() const
{
    Json timeouts = Json::object();
    for (const auto &[type, seconds] : autoHideTimeouts)
        timeouts[enumName(type)] = seconds;
    return Json{{"autoHideTimeouts", timeouts}};
}

NotificationSettings NotificationSettings::copyWith(std::optional<Timeouts> autoHideTimeouts) const
{
    NotificationSettings result = *this;
    // A given but empty map also replaces the old one; only an absent argument leaves it alone.
    if (autoHideTimeouts)
        result.autoHideTimeouts = std::move(*autoHideTimeouts);
    return result;
}

NotificationSettings NotificationSettings::merge(const NotificationSettings &other) const
{
    NotificationSettings result = *this;
    // Inserting into a map never overwrites an existing key, which is what gives this record's
    // time-outs precedence.
    result.autoHideTimeouts.insert(other.autoHideTimeouts.begin(), other.autoHideTimeouts.end());
    return result;
}

std::map<NotificationTypeEnum, std::chrono::milliseconds> NotificationSettings::autoHideDurations() const
{
    std::map<NotificationTypeEnum, std::chrono::milliseconds> durations;
    for (const auto &[type, seconds] : autoHideTimeouts)
        durations[type] = settings_json::secondsToDuration(seconds);
    return durations;
}
