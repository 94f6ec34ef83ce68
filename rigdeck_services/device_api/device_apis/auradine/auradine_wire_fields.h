#pragma once

// The pattern of the Auradine wire records: a plain struct with one field per JSON member and
// a table of them (`fields()`: JSON key and member, in the device's order). Reading and
// writing walk that table; the member's C++ type gives the JSON kind, read with the cgminer
// rules (cgminer_reply_fields): a member of another kind fails the whole record, a missing or
// null optional member is absent.
//
//   qint64 / std::optional<qint64>          any JSON number, truncated toward zero
//   std::optional<double>                   any JSON number
//   std::optional<AuradineNumber>           a number kept as the device sent it
//   std::optional<QString>, <bool>          a text, a switch
//   std::optional<std::vector<std::optional<QString>>>  a list of texts or nulls
//   std::vector<R> / std::optional<std::vector<R>>      a list of records (required or not)

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "util/json/json.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

// A JSON number as the device wrote it: whole or with a fraction.
using AuradineNumber = std::variant<qint64, double>;

namespace auradine_wire {

template <typename Record, typename Member>
struct Field {
    std::string_view key;
    Member Record::*member;
};

template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member)
{
    return {key, member};
}

template <typename T>
struct IsOptional : std::false_type { };
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type { };
template <typename T>
struct IsVector : std::false_type { };
template <typename T>
struct IsVector<std::vector<T>> : std::true_type { };

template <typename R>
R readRecord(const Json &json);
template <typename R>
Json writeRecord(const R &record);

inline std::optional<AuradineNumber> optionalNumber(const Json &object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (found->is_number_integer() &&
        (!found->is_number_unsigned() || found->get<quint64>() <= quint64(INT64_MAX)))
        return AuradineNumber(found->get<qint64>());
    if (found->is_number())
        return AuradineNumber(found->get<double>());
    throw std::invalid_argument("not a number: " + std::string(key));
}

inline std::optional<std::vector<std::optional<QString>>> optionalTexts(const Json &object,
                                                                        std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_array())
        throw std::invalid_argument("not a list: " + std::string(key));
    std::vector<std::optional<QString>> texts;
    for (const Json &element : *found) {
        if (!element.is_null() && !element.is_string())
            throw std::invalid_argument("a list element that is no text: " + std::string(key));
        texts.push_back(element.is_null()
                            ? std::nullopt
                            : std::optional(QString::fromStdString(element.get<std::string>())));
    }
    return texts;
}

template <typename M>
M readMember(const Json &object, std::string_view key)
{
    using namespace cgminer_fields;
    if constexpr (std::is_same_v<M, qint64>)
        return requiredWhole(object, key);
    else if constexpr (std::is_same_v<M, std::optional<qint64>>)
        return optionalWhole(object, key);
    else if constexpr (std::is_same_v<M, std::optional<double>>)
        return optionalReal(object, key);
    else if constexpr (std::is_same_v<M, std::optional<QString>>)
        return optionalText(object, key);
    else if constexpr (std::is_same_v<M, std::optional<bool>>)
        return optionalBool(object, key);
    else if constexpr (std::is_same_v<M, std::optional<AuradineNumber>>)
        return optionalNumber(object, key);
    else if constexpr (std::is_same_v<M, std::optional<std::vector<std::optional<QString>>>>)
        return optionalTexts(object, key);
    else if constexpr (IsVector<M>::value)
        return requiredObjectList<typename M::value_type>(object, key, readRecord<typename M::value_type>);
    else {
        static_assert(IsOptional<M>::value && IsVector<typename M::value_type>::value, "a kind of the table");
        using Element = typename M::value_type::value_type;
        return optionalObjectList<Element>(object, key, readRecord<Element>);
    }
}

template <typename M>
Json writeMember(const M &value)
{
    if constexpr (IsOptional<M>::value)
        return value ? writeMember(*value) : Json(nullptr);
    else if constexpr (std::is_same_v<M, QString>)
        return value.toStdString();
    else if constexpr (std::is_same_v<M, AuradineNumber>)
        return std::visit([](auto number) { return Json(number); }, value);
    else if constexpr (IsVector<M>::value) {
        Json list = Json::array();
        for (const auto &element : value)
            list.push_back(writeMember(element));
        return list;
    } else if constexpr (std::is_arithmetic_v<M>)
        return Json(value);
    else
        return writeRecord(value);
}

// The record of a JSON object; throws std::invalid_argument for anything else and at the first
// member of another kind.
template <typename R>
R readRecord(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("not an object");
    R record{};
    std::apply(
        [&](const auto &...fields) {
            ((record.*fields.member =
                  readMember<std::remove_cvref_t<decltype(record.*fields.member)>>(json, fields.key)),
             ...);
        },
        R::fields());
    return record;
}

// Every key in table order, null where a member has no value.
template <typename R>
Json writeRecord(const R &record)
{
    Json json = Json::object();
    std::apply(
        [&](const auto &...fields) {
            ((json[std::string(fields.key)] = writeMember(record.*fields.member)), ...);
        },
        R::fields());
    return json;
}

} // namespace auradine_wire
