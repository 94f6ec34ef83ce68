#pragma once

// Small readers shared by the records' fromJson: missing keys, nulls and defaults.

#include "util/json/json.h"

#include <optional>
#include <string_view>

namespace json_helpers {

// The value under `key`, or nullptr when `object` is no object or lacks the key.
inline const Json *find(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The value under `key` converted to T; absent when the key is missing or null.
template <typename T>
std::optional<T> optional(const Json &object, std::string_view key)
{
    const Json *value = find(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    return value->get<T>();
}

// The value under `key` converted to T, or `fallback` when the key is missing or null.
template <typename T>
T valueOr(const Json &object, std::string_view key, T fallback)
{
    auto value = optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

// The value under `key` converted to T; a missing or null key is an error.
template <typename T>
T required(const Json &object, std::string_view key)
{
    const Json *value = find(object, key);
    if (!value || value->is_null())
        throw std::invalid_argument("missing key: " + std::string(key));
    return value->get<T>();
}

// Writes `value` under `key` only when present (for formats that leave absent keys out).
template <typename T>
void putIfPresent(Json &object, std::string_view key, const std::optional<T> &value)
{
    if (value)
        object[std::string(key)] = *value;
}

} // namespace json_helpers
