#pragma once

#include "util/json/json.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

// Readers of the dialog state's values: a missing key or null is absent, any other value of
// the wrong kind throws, so that the caller can drop the whole unreadable state.
namespace dialog_state_json {

// A JSON number truncated to an integer; texts, booleans and numbers out of range throw.
inline std::optional<int> truncatedInt(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw std::invalid_argument("not a number: " + std::string(key));
    const double value = std::trunc(it->get<double>());
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        throw std::invalid_argument("number out of range: " + std::string(key));
    return static_cast<int>(value);
}

template <typename T>
std::optional<T> optional(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<T>();
}

} // namespace dialog_state_json
