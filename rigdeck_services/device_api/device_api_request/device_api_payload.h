#pragma once

#include "device_api/http_client/http_body.h"
#include "util/json/json.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <type_traits>
#include <variant>

// How a request's payload shows as text and goes out as a body: a text or bytes as they are,
// a JSON value in its compact form (a JSON text as the text itself), a number or switch in
// its usual text, a multipart form as a form; nothing for an empty payload. Records that
// are sent as they are give their `toString()`.

template <typename T>
struct IsStdOptional : std::false_type { };
template <typename T>
struct IsStdOptional<std::optional<T>> : std::true_type { };

template <typename T>
QString payloadText(const T &data)
{
    if constexpr (std::is_same_v<T, QString>)
        return data;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return QString::fromUtf8(data);
    else if constexpr (std::is_same_v<T, Json>)
        return data.is_string() ? QString::fromStdString(data.template get<std::string>())
                                : QString::fromStdString(data.dump());
    else if constexpr (std::is_same_v<T, std::monostate>)
        return QStringLiteral("null");
    else if constexpr (IsStdOptional<T>::value)
        return data ? payloadText(*data) : QStringLiteral("null");
    else if constexpr (std::is_same_v<T, bool>)
        return data ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(data);
    else
        return data.toString();
}

template <typename T>
HttpBody payloadBody(const T &data)
{
    if constexpr (std::is_same_v<T, std::monostate>)
        return {};
    else if constexpr (IsStdOptional<T>::value)
        return data ? payloadBody(*data) : HttpBody{};
    else if constexpr (std::is_same_v<T, MultipartForm>)
        return data;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return data;
    else if constexpr (std::is_same_v<T, Json>)
        return data.is_null() ? HttpBody{} : HttpBody{payloadText(data).toUtf8()};
    else
        return payloadText(data).toUtf8();
}
