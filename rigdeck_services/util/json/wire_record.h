#pragma once

// The engine of the wire records that device replies are read into: a plain struct with one
// field per JSON member, a table of its fields (`fields()`: JSON key, field name and member, in
// the device's order) and the read policy of its interface. Reading, writing, printing and
// hashing walk the table; the member's C++ type gives its JSON kind and presence:
//
//   T                  required: a missing or null member fails the read
//   std::optional<T>   optional: a missing or null member is no value
//   std::vector<T>     a list (its presence follows the policy, below)
//   Json               an object map: the member when it is an object, else the empty object
//
// with T a whole number (qint64), a real (double, any number), a text (QString), a switch
// (bool), a Number (kept as the device sent it), a value class (an enumerated text whose
// `fromJson` gives std::optional<T>), another record, or a list of these.
//
// An optional member of another kind than its field's is no value under every policy: one
// wrongly typed member that a record can do without never costs the whole record (a list with
// an element of another kind, or a present record that fails, still fails it). The policy says
// what the members a record cannot do without do, and how whole numbers read. Under `absent`
// (typed interfaces, where a member of another kind is a newer or older firmware's) a list is
// empty (also when missing) and skips elements that are no record or member text; a required
// value still fails, and so does an element of another kind in a list of plain values (a list
// with a hole means nothing). Under `refused` (replies whose shape is all there is to trust) a
// required value, a list that is not std::optional (missing or not a list) and any element of
// another kind in a list fail the whole record, and anything but an object is no record.
// Whole numbers are `exact` (JSON integers only: never 3.0 or "3") or `truncated` (any number,
// cut toward zero). The same readers serve hand-written reply readers (`readMember`).

#include "util/class_name.h"
#include "util/dart_text.h"
#include "util/json/json.h"
#include "util/json/json_helpers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace wire_record {

// A member failed to read; the message names the record (where there is one) and the key.
class DecodeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A number as the device sent it, as a JSON number or as a text holding one: an integer stays
// an integer, a fraction or exponent gives a double.
using Number = std::variant<qint64, double>;

enum class Fault { absent, refused };
enum class Wholes { exact, truncated };

struct Policy {
    Fault otherKind;
    Wholes wholes;
};

template <typename Record, typename Member>
struct Field {
    std::string_view key;
    std::string_view name;
    Member Record::*member;
};

// A field whose name, in printed records, is its JSON key unless given.
template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view key, std::string_view name, Member Record::*member)
{
    return {key, name, member};
}
template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member)
{
    return {key, key, member};
}

template <typename T>
concept Record = requires
{
    T::fields();
    T::wirePolicy;
};
template <typename T>
concept ValueClass = !Record<T> && requires(const Json &json)
{
    {
        T::fromJson(json)
        } -> std::same_as<std::optional<T>>;
};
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
        const std::string where =
            record.empty() ? std::string(key) : std::string(record) + '.' + std::string(key);
        throw DecodeError(where + ": " + std::string(reason));
    }
};

template <typename T>
std::string recordName()
{
    return className(typeid(T)).toStdString();
}

// A JSON value as a whole number by `wholes`, or none when it is of another kind (or beyond
// the 64-bit signed range, unless it is an unsigned integer that `truncated` clamps).
inline std::optional<qint64> wholeOf(const Json &value, Wholes wholes)
{
    if (value.is_number_unsigned()) {
        const quint64 number = value.get<quint64>();
        const quint64 top = quint64(std::numeric_limits<qint64>::max());
        if (number <= top)
            return qint64(number);
        return wholes == Wholes::truncated ? std::optional(qint64(top)) : std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (wholes == Wholes::exact || !value.is_number())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    // Outside the range a conversion could hold, the number means nothing as a count.
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// A JSON value as T, or none when it is of another kind. An integer converts to a double.
template <typename T>
std::optional<T> scalarOf(const Json &value, Wholes wholes)
{
    if constexpr (std::same_as<T, qint64>) {
        return wholeOf(value, wholes);
    } else if constexpr (std::same_as<T, double>) {
        if (value.is_number())
            return value.get<double>();
    } else if constexpr (std::same_as<T, QString>) {
        if (value.is_string())
            return QString::fromStdString(value.get_ref<const std::string &>());
    } else {
        static_assert(std::same_as<T, bool>, "a whole number, a real, a text or a switch");
        if (value.is_boolean())
            return value.get<bool>();
    }
    return std::nullopt;
}

inline std::optional<Number> numberOf(const Json &value)
{
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_number())
        return value.is_number_unsigned() &&
                       value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                   ? Number(value.get<double>())
                   : Number(value.get<qint64>());
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get_ref<const std::string &>()).trimmed();
        if (auto integer = dart_text::intTryParse(text))
            return *integer;
        if (auto real = dart_text::doubleTryParse(text))
            return *real;
    }
    return std::nullopt;
}

template <Record T>
std::optional<T> readRecord(const Json &json);

// One present, non-null value of kind T, or none when it is of another kind. A record fails by
// its own policy.
template <typename T, Policy P>
std::optional<T> valueOf(const Json &value)
{
    if constexpr (Scalar<T>)
        return scalarOf<T>(value, P.wholes);
    else if constexpr (std::same_as<T, Number>)
        return numberOf(value);
    else if constexpr (ValueClass<T>)
        return T::fromJson(value);
    else
        return readRecord<T>(value);
}

template <typename M, Policy P>
M readMember(const Json *value, const Place &place);

// A list member: the elements of an array, each read as its kind (see the policies above).
template <typename T, Policy P>
std::optional<std::vector<T>> listOf(const Json &value, const Place &place)
{
    if (!value.is_array()) {
        if (P.otherKind == Fault::refused)
            place.fail("not a list");
        return std::nullopt;
    }
    std::vector<T> list;
    list.reserve(value.size());
    for (const Json &element : value) {
        if constexpr (IsOptional<T>::value || IsVector<T>::value) {
            list.push_back(readMember<T, P>(&element, place));
        } else {
            auto item = valueOf<T, P>(element);
            if (item)
                list.push_back(std::move(*item));
            else if (P.otherKind == Fault::refused || Scalar<T> || std::same_as<T, Number>)
                place.fail("a list element of another kind");
        }
    }
    return list;
}

// The member read as a field of type M (see the table above); `value` is null when missing.
template <typename M, Policy P>
M readMember(const Json *value, const Place &place)
{
    const bool present = value && !value->is_null();
    if constexpr (std::same_as<M, Json>) {
        return value && value->is_object() ? *value : Json::object();
    } else if constexpr (IsOptional<M>::value) {
        using T = typename M::value_type;
        if (!present)
            return std::nullopt;
        // Of another kind (a text for a number, no list, no object): no value, whatever the
        // policy. A list with an element of another kind or a record that fails still fail.
        if constexpr (IsVector<T>::value) {
            if (!value->is_array())
                return std::nullopt;
            return listOf<typename T::value_type, P>(*value, place);
        } else if constexpr (Record<T>) {
            if (!value->is_object())
                return std::nullopt;
            return valueOf<T, P>(*value);
        } else {
            return valueOf<T, P>(*value);
        }
    } else if constexpr (IsVector<M>::value) {
        if (!present) {
            if (P.otherKind == Fault::refused)
                place.fail("missing");
            return {};
        }
        auto list = listOf<typename M::value_type, P>(*value, place);
        return list ? std::move(*list) : M{};
    } else {
        if (!present)
            place.fail("missing");
        auto read = valueOf<M, P>(*value);
        if (!read)
            place.fail("of another kind");
        return std::move(*read);
    }
}

// The member `key` of `object` read as a field of type M, for readers written by hand.
template <typename M, Policy P>
M readMember(const Json &object, std::string_view key)
{
    return readMember<M, P>(json_helpers::find(object, key), Place{{}, key});
}

// The record read from a JSON object, field by field in table order. Anything but an object
// is no record under `absent` and fails under `refused`. Throws DecodeError at the first field
// that fails.
template <Record T>
std::optional<T> readRecord(const Json &json)
{
    static const std::string name = recordName<T>();
    if (!json.is_object()) {
        if (T::wirePolicy.otherKind == Fault::refused)
            throw DecodeError(name + ": not an object");
        return std::nullopt;
    }
    T record{};
    std::apply(
        [&](const auto &...fields) {
            ((record.*fields.member =
                  readMember<std::remove_cvref_t<decltype(record.*fields.member)>, T::wirePolicy>(
                      json_helpers::find(json, fields.key), Place{name, fields.key})),
             ...);
        },
        T::fields());
    return record;
}

// The records of a JSON array in order, each element read as in a list field.
template <Record T>
std::vector<T> readRecordList(const Json &json)
{
    return readMember<std::vector<T>, T::wirePolicy>(&json, Place{"list", "element"});
}

template <typename M>
Json writeValue(const M &value)
{
    if constexpr (std::same_as<M, QString>)
        return value.toStdString();
    else if constexpr (std::same_as<M, Number>)
        return std::visit([](auto number) { return Json(number); }, value);
    else if constexpr (IsOptional<M>::value)
        return value ? writeValue(*value) : Json(nullptr);
    else if constexpr (IsVector<M>::value) {
        Json array = Json::array();
        for (const auto &element : value)
            array.push_back(writeValue(element));
        return array;
    } else if constexpr (ValueClass<M> || Record<M>)
        return value.toJson();
    else
        return Json(value);
}

// Every key in table order, null where a field has no value.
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
    else if constexpr (std::same_as<M, Number>)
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
    } else if constexpr (ValueClass<M> || Record<M>)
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

} // namespace wire_record

// The members every wire record offers, read with `policy`; its fields and their table are its own.
#define WIRE_RECORD(Type, policy)                                                                            \
    static constexpr wire_record::Policy wirePolicy = policy;                                                \
    static std::optional<Type> fromJson(const Json &json)                                                    \
    {                                                                                                        \
        return wire_record::readRecord<Type>(json);                                                          \
    }                                                                                                        \
    static std::vector<Type> listFromJson(const Json &json)                                                  \
    {                                                                                                        \
        return wire_record::readRecordList<Type>(json);                                                      \
    }                                                                                                        \
    Json toJson() const                                                                                      \
    {                                                                                                        \
        return wire_record::writeRecord(*this);                                                              \
    }                                                                                                        \
    QString toString() const                                                                                 \
    {                                                                                                        \
        return wire_record::printRecord(*this);                                                              \
    }                                                                                                        \
    std::size_t hash() const                                                                                 \
    {                                                                                                        \
        return wire_record::hashRecord(*this);                                                               \
    }                                                                                                        \
    bool operator==(const Type &) const = default;
