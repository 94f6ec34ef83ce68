#pragma once

// The pattern of every Kelvo wire record: a plain struct with one field per JSON member and a
// table of its fields (`fields()`: JSON key, field name and member, in declaration order).
// Reading, writing, printing and hashing walk that table; the field's C++ type gives its
// kind and presence:
//
//   T                  required: absent, null, another kind or no member text fails the read
//   std::optional<T>   optional: every fault reads as no value; only a nested object that
//                      fails to read fails the enclosing record too
//   std::vector<T>     list: empty unless the member is an array; elements as below
//   Json               object map: the member when it is an object, else the empty object
//
// with T one of qint64 (a JSON integer, never 3.0 or "3"), double (any number), QString,
// bool, a value class of KelvoWireEnum, another record, or KelvoNumberFromText.

#include "dto/kelvo/api_helper.h"
#include "dto/kelvo/kelvo_wire_enum.h"
#include "util/class_name.h"
#include "util/dart_text.h"
#include "util/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

// A record's member failed to read; the message names the record and the key.
class KelvoDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number that the device sends as a JSON number or as a text holding one: an integer
// stays an integer, a fraction or exponent gives a double.
using KelvoNumberFromText = std::variant<qint64, double>;

namespace kelvo_wire {

template <typename Record, typename Member>
struct Field {
    std::string_view key;
    std::string_view name;
    Member Record::*member;
};

template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view key, std::string_view name, Member Record::*member)
{
    return {key, name, member};
}

template <typename T>
concept Record = requires
{
    T::fields();
};
template <typename T>
concept Enum = std::derived_from<T, KelvoWireEnum<T>>;
template <typename T>
concept Scalar =
    std::same_as<T, qint64> || std::same_as<T, double> || std::same_as<T, QString> || std::same_as<T, bool>;

template <typename T>
struct IsOptional : std::false_type { };
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type { };
template <typename T>
struct IsVector : std::false_type { };
template <typename T>
struct IsVector<std::vector<T>> : std::true_type { };

// Where a read is, for the message of its failure.
struct Place {
    std::string_view record;
    std::string_view key;

    [[noreturn]] void fail(std::string_view reason) const
    {
        throw KelvoDecodeError(std::string(record) + '.' + std::string(key) + ": " + std::string(reason));
    }
};

template <typename T>
std::string recordName()
{
    return className(typeid(T)).toStdString();
}

template <Record T>
std::optional<T> readRecord(const Json &json);

inline KelvoNumberFromText readNumberFromText(const Json *value, const Place &place)
{
    if (value && value->is_number_float())
        return value->get<double>();
    if (value && value->is_number()) {
        if (auto integer = api_helper::valueOfType<qint64>(*value))
            return *integer;
        return value->get<double>();
    }
    if (value && value->is_string()) {
        const QString text = QString::fromStdString(value->get_ref<const std::string &>()).trimmed();
        if (auto integer = dart_text::intTryParse(text))
            return *integer;
        if (auto real = dart_text::doubleTryParse(text))
            return *real;
    }
    place.fail("not a number or a text holding one");
}

// One value of kind T, or no value; a nested object that fails to read throws.
template <typename T>
std::optional<T> readValue(const Json *value)
{
    if (!value)
        return std::nullopt;
    if constexpr (Scalar<T>)
        return api_helper::valueOfType<T>(*value);
    else if constexpr (Enum<T>)
        return T::fromJson(*value);
    else
        return readRecord<T>(*value);
}

// A list field: empty unless the member is an array. Records skip elements that are no
// object; integers and texts fail on an element of another kind; lists of value classes
// keep the members of each inner array.
template <typename T>
std::vector<T> readList(const Json *value, const Place &place)
{
    std::vector<T> list;
    if (!value || !value->is_array())
        return list;
    list.reserve(value->size());
    for (const Json &element : *value) {
        if constexpr (Scalar<T>) {
            auto item = api_helper::valueOfType<T>(element);
            if (!item)
                place.fail("a list element of another kind");
            list.push_back(std::move(*item));
        } else if constexpr (IsVector<T>::value) {
            list.push_back(T::value_type::listFromJson(element));
        } else if (auto item = readRecord<T>(element)) {
            list.push_back(std::move(*item));
        }
    }
    return list;
}

template <typename M>
M readField(const Json *value, const Place &place)
{
    if constexpr (std::same_as<M, Json>)
        return value && value->is_object() ? *value : Json::object();
    else if constexpr (std::same_as<M, KelvoNumberFromText>)
        return readNumberFromText(value, place);
    else if constexpr (IsOptional<M>::value)
        return readValue<typename M::value_type>(value);
    else if constexpr (IsVector<M>::value)
        return readList<typename M::value_type>(value, place);
    else {
        auto read = readValue<M>(value);
        if (!read)
            place.fail(value && !value->is_null() ? "of another kind" : "missing");
        return std::move(*read);
    }
}

// The record read from a JSON object, field by field in declaration order; no record for
// anything but an object. Throws KelvoDecodeError at the first required field that fails.
template <Record T>
std::optional<T> readRecord(const Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    static const std::string name = recordName<T>();
    T record{};
    std::apply(
        [&](const auto &...fields) {
            ((record.*fields.member = readField<std::remove_cvref_t<decltype(record.*fields.member)>>(
                  api_helper::member(json, fields.key), Place{name, fields.key})),
             ...);
        },
        T::fields());
    return record;
}

// The records of a JSON array in order, skipping elements that are no object; empty for
// anything but an array. An object that fails to read fails the list.
template <Record T>
std::vector<T> readRecordList(const Json &json)
{
    return readList<T>(&json, Place{"list", "element"});
}

template <typename M>
Json writeValue(const M &value)
{
    if constexpr (std::same_as<M, QString>)
        return value.toStdString();
    else if constexpr (std::same_as<M, KelvoNumberFromText>)
        return std::visit([](auto number) { return Json(number); }, value);
    else if constexpr (IsOptional<M>::value)
        return value ? writeValue(*value) : Json(nullptr);
    else if constexpr (IsVector<M>::value) {
        Json array = Json::array();
        for (const auto &element : value)
            array.push_back(writeValue(element));
        return array;
    } else if constexpr (Enum<M> || Record<M>)
        return value.toJson();
    else
        return Json(value);
}

// Every key in declaration order, null where a field has no value.
template <Record T>
Json writeRecord(const T &record)
{
    Json json = Json::object();
    std::apply(
        [&](const auto &...fields) {
            ((json[std::string(fields.key)] = writeValue(record.*fields.member)), ...);
        },
        T::fields());
    return json;
}

template <typename M>
QString printValue(const M &value)
{
    if constexpr (std::same_as<M, QString>)
        return value;
    else if constexpr (std::same_as<M, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::same_as<M, qint64>)
        return QString::number(value);
    else if constexpr (std::same_as<M, double>)
        return dart_text::doubleToString(value);
    else if constexpr (std::same_as<M, KelvoNumberFromText>)
        return std::visit([](auto number) { return printValue(number); }, value);
    else if constexpr (std::same_as<M, Json>)
        return QString::fromStdString(value.dump());
    else if constexpr (IsOptional<M>::value)
        return value ? printValue(*value) : QStringLiteral("null");
    else if constexpr (IsVector<M>::value) {
        QStringList items;
        for (const auto &element : value)
            items << printValue(element);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    } else
        return value.toString();
}

// "KelvoTempRangeDto[max=80, min=60]".
template <Record T>
QString printRecord(const T &record)
{
    QStringList items;
    std::apply(
        [&](const auto &...fields) {
            ((items << QString::fromLatin1(fields.name.data(), qsizetype(fields.name.size())) +
                           QLatin1Char('=') + printValue(record.*fields.member)),
             ...);
        },
        T::fields());
    return QString::fromStdString(recordName<T>()) + QLatin1Char('[') + items.join(QStringLiteral(", ")) +
           QLatin1Char(']');
}

template <typename M>
std::size_t hashValue(const M &value)
{
    if constexpr (std::same_as<M, QString>)
        return qHash(value);
    else if constexpr (IsOptional<M>::value)
        return value ? hashValue(*value) : 0;
    else if constexpr (IsVector<M>::value) {
        std::size_t hash = 0;
        for (const auto &element : value)
            hash = hash * 31 + hashValue(element);
        return hash;
    } else if constexpr (Enum<M> || Record<M>)
        return value.hash();
    else
        return std::hash<M>()(value);
}

// The sum of the fields' hashes: equal records hash equal.
template <Record T>
std::size_t hashRecord(const T &record)
{
    std::size_t hash = 0;
    std::apply([&](const auto &...fields) { ((hash += hashValue(record.*fields.member)), ...); },
               T::fields());
    return hash;
}

} // namespace kelvo_wire

// The members every wire record offers; its fields and their table are its own.
#define KELVO_WIRE_RECORD(Type)                                                                              \
    static std::optional<Type> fromJson(const Json &json)                                                    \
    {                                                                                                        \
        return kelvo_wire::readRecord<Type>(json);                                                           \
    }                                                                                                        \
    static std::vector<Type> listFromJson(const Json &json)                                                  \
    {                                                                                                        \
        return kelvo_wire::readRecordList<Type>(json);                                                       \
    }                                                                                                        \
    Json toJson() const                                                                                      \
    {                                                                                                        \
        return kelvo_wire::writeRecord(*this);                                                               \
    }                                                                                                        \
    QString toString() const                                                                                 \
    {                                                                                                        \
        return kelvo_wire::printRecord(*this);                                                               \
    }                                                                                                        \
    std::size_t hash() const                                                                                 \
    {                                                                                                        \
        return kelvo_wire::hashRecord(*this);                                                                \
    }                                                                                                        \
    bool operator==(const Type &) const = default;
