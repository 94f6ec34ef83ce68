/*
 * Handles the five network time-outs through one constant table that pairs a member pointer with
 * its JSON key, so reading, writing, merging and the checks against the task time-out are loops
 * over that table. The duration getters hand a single member pointer to the list lookup, which
 * takes the first record that sets the field and otherwise falls back to the built-in defaults. A
 * field left unset means "ask the next record" throughout, which is why dropping a value is enough
 * to let another record's value apply.
 */
#include "models/settings/network_timeout_settings.h"

#include "models/settings/settings_json.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
using Field = NetworkTimeoutSettings::Field;

// The fields with their JSON keys, in the order they are written.
constexpr std::array<std::pair<Field, const char *>, 5> fields{{
    {&NetworkTimeoutSettings::detectConnection, "detectConnection"},
    {&NetworkTimeoutSettings::updateConnection, "updateConnection"},
    {&NetworkTimeoutSettings::sendFile, "sendFile"},
    {&NetworkTimeoutSettings::send, "send"},
    {&NetworkTimeoutSettings::receive, "receive"},
}};
} // namespace

const NetworkTimeoutSettings &NetworkTimeoutSettings::defaults()
{
    // Each field must have a value here: the list lookup dereferences the chosen default without
    // checking it.
    static const NetworkTimeoutSettings value{.detectConnection = 10.0,
                                              .updateConnection = 30.0,
                                              .sendFile = 500.0,
                                              .send = 120.0,
                                              .receive = 15.0};
    return value;
}

NetworkTimeoutSettings NetworkTimeoutSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "time-out settings");
    NetworkTimeoutSettings result;
    // The result starts with all fields unset, not from the defaults, so a missing or null key
    // stays unset. The lower bound is excluded: 0 throws, 86400 passes.
    for (const auto &[field, key] : fields)
        result.*field = settings_json::optionalReal(json, key, settings_json::timeoutRange);
    return result;
}

NetworkTimeoutSettings NetworkTimeoutSettings::overrideFromJson(const Json &json)
{
    settings_json::requireObject(json, "time-out settings");
    NetworkTimeoutSettings result;
    for (const auto &[field, key] : fields) {
        // Only the range is relaxed here. A value of the wrong kind, such as a text, still throws;
        // the test below then keeps 0.5 and 86400 but drops 0 and 86401.
        const auto seconds = settings_json::optionalReal(json, key, settings_json::anyReal);
        if (seconds && *seconds > settings_json::timeoutRange.min &&
            *seconds <= settings_json::timeoutRange.max)
            result.*field = seconds;
    }
    return result;
}

Json NetworkTimeoutSettings::toJson() const
{
    Json json = Json::object();
    for (const auto &[field, key] : fields)
        json[key] = this->*field;
    return json;
}

NetworkTimeoutSettings NetworkTimeoutSettings::merge(const NetworkTimeoutSettings &other) const
{
    // Works on a copy and fills only the gaps: receive 5 merged with receive 15 and send 120 gives
    // receive 5 and send 120.
    NetworkTimeoutSettings result = *this;
    for (const auto &[field, key] : fields)
        if (!(result.*field))
            result.*field = other.*field;
    return result;
}

bool NetworkTimeoutSettings::exceedsTaskTimeout(double taskTimeout) const
{
    // An unset field never counts as too long, and a time-out equal to the task time-out still
    // fits.
    return std::ranges::any_of(fields, [&](const auto &entry) {
        const std::optional<double> &seconds = this->*entry.first;
        return seconds && !fitsTaskTimeout(*seconds, taskTimeout);
    });
}

NetworkTimeoutSettings NetworkTimeoutSettings::withinTaskTimeout(double taskTimeout) const
{
    // A value that is too long is removed, not shortened. With a task time-out of 300, sendFile
    // 500 becomes unset while receive 15 stays.
    NetworkTimeoutSettings result = *this;
    for (const auto &[field, key] : fields)
        if (result.*field && !fitsTaskTimeout(*(result.*field), taskTimeout))
            result.*field = std::nullopt;
    return result;
}

std::chrono::milliseconds NetworkTimeoutSettings::detectConnectionTimeoutDuration() const
{
    // Looks at this record and the defaults alone; a caller that must respect several records
    // needs getDurationFromSettingsList.
    return getDurationOrDefault(*this, &NetworkTimeoutSettings::detectConnection);
}

std::chrono::milliseconds NetworkTimeoutSettings::updateConnectionTimeoutDuration() const
{
    return getDurationOrDefault(*this, &NetworkTimeoutSettings::updateConnection);
}

std::chrono::milliseconds NetworkTimeoutSettings::sendFileTimeoutDuration() const
{
    return getDurationOrDefault(*this, &NetworkTimeoutSettings::sendFile);
}

std::chrono::milliseconds NetworkTimeoutSettings::sendTimeoutDuration() const
{
    return getDurationOrDefault(*this, &NetworkTimeoutSettings::send);
}

std::chrono::milliseconds NetworkTimeoutSettings::receiveTimeoutDuration() const
{
    return getDurationOrDefault(*this, &NetworkTimeoutSettings::receive);
}

std::chrono::milliseconds
getDurationFromSettingsList(const std::vector<std::optional<NetworkTimeoutSettings>> &list,
                            NetworkTimeoutSettings::Field field)
{
    // Order in the list is precedence, decided per field: a first record without receive is passed
    // over for a second one with receive 20, giving 20000 ms.
    for (const auto &settings : list)
        if (settings && (*settings).*field)
            return settings_json::secondsToDuration(*((*settings).*field));
    return settings_json::secondsToDuration(*(NetworkTimeoutSettings::defaults().*field));
}

std::chrono::milliseconds getDurationOrDefault(const std::optional<NetworkTimeoutSettings> &settings,
                                               NetworkTimeoutSettings::Field field)
{
    // An absent record becomes a list entry that the lookup skips, so the default applies.
    return getDurationFromSettingsList({settings}, field);
}
