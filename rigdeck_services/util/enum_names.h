#pragma once

// Enums stored by member name. An enum opts in by specialising EnumNames with a table of
// its members and names; the JSON serializers and the parsers below then use that table.
//
//   template <> struct EnumNames<CoolingModeEnum> {
//       static constexpr std::array<std::pair<CoolingModeEnum, const char *>, 3> table{{...}};
//   };

#include "util/json/json.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <type_traits>

template <typename E>
struct EnumNames; // specialised per enum: `static constexpr ... table`

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::table; };

template <NamedEnum E>
const char *enumName(E value)
{
    for (const auto &[member, name] : EnumNames<E>::table)
        if (member == value)
            return name;
    throw std::logic_error("enum member without a name");
}

template <NamedEnum E>
QString enumNameText(E value)
{
    return QString::fromLatin1(enumName(value));
}

// The member named exactly `name`, or absent.
template <NamedEnum E>
std::optional<E> tryEnumByName(std::string_view name)
{
    for (const auto &[member, memberName] : EnumNames<E>::table)
        if (name == memberName)
            return member;
    return std::nullopt;
}

template <NamedEnum E>
std::optional<E> tryEnumByName(const QString &name)
{
    const std::string text = name.toStdString();
    return tryEnumByName<E>(std::string_view(text));
}

// The member named exactly `name`; any other text is an error.
template <NamedEnum E>
E enumByName(std::string_view name)
{
    if (auto member = tryEnumByName<E>(name))
        return *member;
    throw std::invalid_argument("unknown enum member: " + std::string(name));
}

namespace nlohmann {
template <NamedEnum E>
struct adl_serializer<E, void> {
    template <typename J>
    static void to_json(J &j, E value)
    {
        j = enumName(value);
    }
    template <typename J>
    static void from_json(const J &j, E &value)
    {
        value = enumByName<E>(j.template get_ref<const std::string &>());
    }
};
} // namespace nlohmann
