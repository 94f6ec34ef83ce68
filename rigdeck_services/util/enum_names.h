#pragma once

// Enums stored by member name. An enum opts in by specialising EnumNames with a table of
// its members and names; the JSON serializers and the parsers below then use that table.
//
//   template <> struct EnumNames<CoolingModeEnum> {
//       static constexpr std::array<std::pair<CoolingModeEnum, const char *>, 3> table{{...}};
//   };
//
// A few enums store texts of their own instead (units as "TH/s", states as "auto-tuning");
// they add a `jsonTable` of the same shape, which JSON then uses both ways while the member
// names stay what translation keys and other lookups use.

#include "util/json/json.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <type_traits>

template <typename E>
struct EnumNames; // specialised per enum: `static constexpr ... table`

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    EnumNames<E>::table;
};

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

// At most the first 40 bytes of `text` for an error message, "..." marking a cut: the text
// may come from a file of any size.
inline std::string messageExcerpt(std::string_view text)
{
    constexpr std::size_t shown = 40;
    return text.size() <= shown ? std::string(text) : std::string(text.substr(0, shown)) + "...";
}

// The member named exactly `name`; any other text is an error.
template <NamedEnum E>
E enumByName(std::string_view name)
{
    if (auto member = tryEnumByName<E>(name))
        return *member;
    throw std::invalid_argument("unknown enum member: " + messageExcerpt(name));
}

template <typename E>
concept JsonTextEnum = NamedEnum<E> && requires
{
    EnumNames<E>::jsonTable;
};

template <NamedEnum E>
constexpr const auto &enumJsonTable()
{
    if constexpr (JsonTextEnum<E>)
        return EnumNames<E>::jsonTable;
    else
        return EnumNames<E>::table;
}

// The text JSON stores for `value`: its member name unless the enum has texts of its own.
template <NamedEnum E>
const char *enumJsonText(E value)
{
    for (const auto &[member, text] : enumJsonTable<E>())
        if (member == value)
            return text;
    throw std::logic_error("enum member without a text");
}

// The member stored as exactly `text`; any other text is an error that lists the valid ones.
template <NamedEnum E>
E enumByJsonText(std::string_view text)
{
    std::string supported;
    for (const auto &[member, memberText] : enumJsonTable<E>()) {
        if (text == memberText)
            return member;
        supported += (supported.empty() ? "" : ", ") + std::string(memberText);
    }
    throw std::invalid_argument("`" + messageExcerpt(text) +
                                "` is not one of the supported values: " + supported);
}

namespace nlohmann {
template <NamedEnum E>
struct adl_serializer<E, void> {
    template <typename J>
    static void to_json(J &j, E value)
    {
        j = enumJsonText(value);
    }
    template <typename J>
    static void from_json(const J &j, E &value)
    {
        value = enumByJsonText<E>(j.template get_ref<const std::string &>());
    }
};
} // namespace nlohmann
