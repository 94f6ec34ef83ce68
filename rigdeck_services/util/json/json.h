#pragma once

// The project's JSON type and its serializers for Qt and standard types.
//
// `Json` is nlohmann's ordered_json: it keeps key order as written, keeps integers apart
// from reals and writes 5.0 as "5.0", as the stored files and device protocols expect.

#include <QDateTime>
#include <QString>
#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

// Records with `Json toJson() const`, and `static T fromJson(const Json &)` where they are
// read back, convert like any other value: optionals and lists of them need no extra code.
template <typename T>
concept JsonWritableRecord = requires(const T &value)
{
    {
        value.toJson()
        } -> std::same_as<Json>;
};
template <typename T>
concept JsonReadableRecord = requires(const Json &json)
{
    {
        T::fromJson(json)
        } -> std::same_as<T>;
};

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json &j, const QString &s) { j = s.toStdString(); }
    static void from_json(const ordered_json &j, QString &s)
    {
        s = QString::fromStdString(j.get_ref<const std::string &>());
    }
    static void to_json(json &j, const QString &s) { j = s.toStdString(); }
    static void from_json(const json &j, QString &s)
    {
        s = QString::fromStdString(j.get_ref<const std::string &>());
    }
};

// Date-times are ISO-8601 texts with milliseconds; a text that does not parse is an error.
template <>
struct adl_serializer<QDateTime> {
    template <typename J>
    static void to_json(J &j, const QDateTime &d)
    {
        j = d.toString(Qt::ISODateWithMs).toStdString();
    }
    template <typename J>
    static void from_json(const J &j, QDateTime &d)
    {
        const auto text = QString::fromStdString(j.template get_ref<const std::string &>());
        d = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!d.isValid())
            throw std::invalid_argument("not an ISO-8601 date-time: " + text.toStdString());
    }
};

template <JsonWritableRecord T>
struct adl_serializer<T, void> {
    static void to_json(ordered_json &j, const T &value) { j = value.toJson(); }
    static T from_json(const ordered_json &j) requires JsonReadableRecord<T> { return T::fromJson(j); }
};

// An absent optional is written as null; null reads back as absent.
template <typename T>
struct adl_serializer<std::optional<T>> {
    template <typename J>
    static void to_json(J &j, const std::optional<T> &value)
    {
        if (value)
            j = *value;
        else
            j = nullptr;
    }
    template <typename J>
    static void from_json(const J &j, std::optional<T> &value)
    {
        if (j.is_null())
            value.reset();
        else
            value = j.template get<T>();
    }
};

} // namespace nlohmann
