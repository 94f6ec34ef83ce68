#pragma once

#include "util/json/json.h"

#include <chrono>
#include <optional>
#include <vector>

// Network time-outs in real seconds. Every field is optional: the application's record
// normally sets them all, a network group's override only those it changes, and each
// time-out is looked up on its own through an ordered list of records.
class NetworkTimeoutSettings {
public:
    // Selects one of the five time-outs, e.g. `&NetworkTimeoutSettings::receive`.
    using Field = std::optional<double> NetworkTimeoutSettings::*;

    static const NetworkTimeoutSettings &defaults();

    // Fails on a time-out that is no number, or not more than 0 and at most a day.
    static NetworkTimeoutSettings fromJson(const Json &json);
    // A network group's override as stored with the group: a time-out outside that range is
    // left unset (the application's applies), so that one odd value never costs the user
    // the stored groups.
    static NetworkTimeoutSettings overrideFromJson(const Json &json);
    Json toJson() const;

    // This record's values, the other's where this one has none.
    NetworkTimeoutSettings merge(const NetworkTimeoutSettings &other) const;

    // Whether `seconds` may be a network time-out under the task time-out of the worker pool
    // (`taskTimeout` seconds, IsolateSettings::isolateTaskTimeout): the pooled work of a device
    // request ends at the task time-out, so a longer network time-out would never be reached. The
    // settings refuse a longer one, and so does a group's editor.
    static bool fitsTaskTimeout(double seconds, double taskTimeout) { return seconds <= taskTimeout; }
    // Whether a time-out set here does not fit the task time-out.
    bool exceedsTaskTimeout(double taskTimeout) const;
    // This record without the time-outs that do not fit the task time-out: a group's own record
    // read from its file applies so (the application's time-out where it held a longer one).
    NetworkTimeoutSettings withinTaskTimeout(double taskTimeout) const;

    std::chrono::milliseconds detectConnectionTimeoutDuration() const;
    std::chrono::milliseconds updateConnectionTimeoutDuration() const;
    std::chrono::milliseconds sendFileTimeoutDuration() const;
    std::chrono::milliseconds sendTimeoutDuration() const;
    std::chrono::milliseconds receiveTimeoutDuration() const;

    bool operator==(const NetworkTimeoutSettings &) const = default;

    std::optional<double> detectConnection; // connecting while probing an address
    std::optional<double> updateConnection; // connecting to a known device
    std::optional<double> sendFile;
    std::optional<double> send;
    std::optional<double> receive;
};

// The time-out `field` of the first present record in `list` that sets it (for example a
// group's override, then the application's), else of the defaults.
std::chrono::milliseconds
getDurationFromSettingsList(const std::vector<std::optional<NetworkTimeoutSettings>> &list,
                            NetworkTimeoutSettings::Field field);

// The list rule over `settings` alone.
std::chrono::milliseconds getDurationOrDefault(const std::optional<NetworkTimeoutSettings> &settings,
                                               NetworkTimeoutSettings::Field field);
