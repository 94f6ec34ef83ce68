#pragma once

// Shared by the settings records: checked JSON readers and the seconds-to-duration rule.
//
// nlohmann converts `true` to 1 and treats a non-object as having no keys; the stored
// settings must fail on a value of the wrong kind instead, so that a damaged file falls
// back to the defaults rather than to odd values.

#include "util/json/json.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace settings_json {

// Fails unless `json` is an object; `what` names the record in the error.
void requireObject(const Json &json, std::string_view what);

// The number under `key` as a real; absent when the key is missing or null.
std::optional<double> optionalReal(const Json &object, std::string_view key);

// The number under `key`, truncated toward zero; absent when the key is missing or null.
std::optional<int> optionalInteger(const Json &object, std::string_view key);

// The object under `key`; nullptr when the key is missing or null.
const Json *optionalObject(const Json &object, std::string_view key);

// A time held as real seconds, as whole milliseconds truncated toward zero. A value that
// is not finite or does not fit a duration is an error rather than an arbitrary result.
std::chrono::milliseconds secondsToDuration(double seconds);

} // namespace settings_json
