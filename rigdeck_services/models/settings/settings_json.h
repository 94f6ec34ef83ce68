#pragma once

// Shared by the settings records: checked JSON readers and the seconds-to-duration rule.
//
// nlohmann converts `true` to 1 and treats a non-object as having no keys; the stored
// settings must fail on a value of the wrong kind instead, so that a damaged file falls
// back to the defaults rather than to odd values. Their errors name the key and the kind of
// value, never the value itself: it may be a password, or megabytes of nested lists.

#include "util/json/json.h"

#include <chrono>
#include <limits>
#include <optional>
#include <string_view>

namespace settings_json {

// The values a number of the settings may take. A value outside fails the read with its
// key named, so that a typing slip never turns into "no limit" or "no worker".
struct NumberRange {
    double min;
    double max;
    bool minExcluded = false; // the minimum itself is outside
};

// Any number.
inline constexpr NumberRange anyReal{std::numeric_limits<double>::lowest(),
                                     std::numeric_limits<double>::max()};

// Any value an int holds.
inline constexpr NumberRange anyInteger{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// Time-outs: more than nothing, at most a day.
inline constexpr NumberRange timeoutRange{0, 86400, true};

// Fails unless `json` is an object; `what` names the record in the error.
void requireObject(const Json &json, std::string_view what);

// The number under `key` as a real; absent when the key is missing or null. Fails for
// another kind of value or a number outside `range`.
std::optional<double> optionalReal(const Json &object, std::string_view key, NumberRange range);

// The number under `key`, truncated toward zero; absent when the key is missing or null.
// Fails for another kind of value or a number outside `range`.
std::optional<int> optionalInteger(const Json &object, std::string_view key, NumberRange range);

// The object under `key`; nullptr when the key is missing or null.
const Json *optionalObject(const Json &object, std::string_view key);

// A time held as real seconds, as whole milliseconds truncated toward zero. A value that
// is not finite or does not fit a duration is an error rather than an arbitrary result.
std::chrono::milliseconds secondsToDuration(double seconds);

} // namespace settings_json
