#pragma once

// The two readers every Kelvo wire record reads its members with.

#include "util/json/json.h"

#include <QString>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

namespace api_helper {

// The member `key` of `map` when `map` is an object that has it.
inline const Json *member(const Json &map, std::string_view key)
{
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

// A JSON value as T (64-bit integer, double, text or flag), or no value when it is of another
// kind. An integer is no double's kind but converts to one; 3.0 is no integer, nor is the
// text "3", nor an unsigned number beyond the 64-bit signed range.
template <typename T>
std::optional<T> valueOfType(const Json &value)
{
    if constexpr (std::same_as<T, qint64>) {
        if (value.is_number_unsigned())
            return value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                       ? std::nullopt
                       : std::optional<qint64>(qint64(value.get<quint64>()));
        if (value.is_number_integer())
            return value.get<qint64>();
    } else if constexpr (std::same_as<T, double>) {
        if (value.is_number())
            return value.get<double>();
    } else if constexpr (std::same_as<T, QString>) {
        if (value.is_string())
            return QString::fromStdString(value.get_ref<const std::string &>());
    } else {
        static_assert(std::same_as<T, bool>, "integer, double, text or flag");
        if (value.is_boolean())
            return value.get<bool>();
    }
    return std::nullopt;
}

// The member `key` of `map` as T, or no value when the member is absent or of another kind.
template <typename T>
std::optional<T> mapValueOfType(const Json &map, std::string_view key)
{
    const Json *value = member(map, key);
    return value ? valueOfType<T>(*value) : std::nullopt;
}

// The member `key` of `map` when it is an object, or no value.
inline std::optional<Json> mapCastOfType(const Json &map, std::string_view key)
{
    const Json *value = member(map, key);
    return value && value->is_object() ? std::optional<Json>(*value) : std::nullopt;
}

} // namespace api_helper
