#pragma once

#include "util/json/json.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// The pattern of every enumerated text of the Kelvo interface: a value class holds one of a
// fixed list of member texts (`Derived::texts`, in decoding order), so two values are equal
// exactly when their texts are. A text that is no member, compared case-sensitively, decodes
// to no value: only a required field turns that into a failed read.
template <typename Derived>
class KelvoWireEnum {
public:
    // The member whose text is `text`; a text that is no member does not compile.
    static consteval Derived member(std::string_view text)
    {
        for (std::size_t i = 0; i < Derived::texts.size(); ++i)
            if (Derived::texts[i] == text)
                return at(i);
        throw std::invalid_argument("no member text");
    }

    // The member whose text equals the JSON string `json`, or no value (null, another kind, or
    // a text that is no member).
    static std::optional<Derived> fromJson(const Json &json)
    {
        if (!json.is_string())
            return std::nullopt;
        const std::string &text = json.get_ref<const std::string &>();
        for (std::size_t i = 0; i < Derived::texts.size(); ++i)
            if (Derived::texts[i] == text)
                return at(i);
        return std::nullopt;
    }

    // The members of a JSON array, skipping elements that are none; empty for anything else.
    static std::vector<Derived> listFromJson(const Json &json)
    {
        std::vector<Derived> members;
        if (json.is_array())
            for (const Json &element : json)
                if (auto decoded = fromJson(element))
                    members.push_back(*decoded);
        return members;
    }

    std::string_view text() const { return Derived::texts[_index]; }
    QString value() const { return QString::fromUtf8(text().data(), qsizetype(text().size())); }
    Json toJson() const { return Json(std::string(text())); }
    QString toString() const { return value(); }
    // The position of the text in `Derived::texts`.
    std::size_t index() const { return _index; }
    std::size_t hash() const { return std::hash<std::string_view>()(text()); }

    bool operator==(const KelvoWireEnum &) const = default;

private:
    static constexpr Derived at(std::size_t index)
    {
        Derived member;
        static_cast<KelvoWireEnum &>(member)._index = index;
        return member;
    }

    std::size_t _index = 0;
};

// The decoder beside each value class (`KelvoPoolStatusDtoTypeTransformer`): stateless, it
// gives what the value class's `fromJson` gives.
template <typename Enum>
struct KelvoWireEnumDecoder {
    static std::optional<Enum> decode(const Json &json) { return Enum::fromJson(json); }
};
