#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"

#include "util/json/date_time_json_helper.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const Json *present(const Json &object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json &required(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    if (!value)
        throw std::invalid_argument("missing key: " + std::string(key));
    return *value;
}

[[noreturn]] void wrongKind(std::string_view key, const char *kind)
{
    throw std::invalid_argument("not " + std::string(kind) + ": " + std::string(key));
}

QString textOf(const Json &value, std::string_view key)
{
    if (!value.is_string())
        wrongKind(key, "a text");
    return QString::fromStdString(value.get<std::string>());
}

qint64 wholeOf(const Json &value, std::string_view key)
{
    if (value.is_number_integer())
        return value.is_number_unsigned() ? static_cast<qint64>(std::min<quint64>(
                                                value.get<quint64>(), std::numeric_limits<qint64>::max()))
                                          : value.get<qint64>();
    if (!value.is_number())
        wrongKind(key, "a number");
    const double real = value.get<double>();
    if (!std::isfinite(real) || std::abs(real) >= 9.2e18)
        wrongKind(key, "a whole number in range");
    return static_cast<qint64>(std::trunc(real));
}

double realOf(const Json &value, std::string_view key)
{
    if (!value.is_number())
        wrongKind(key, "a number");
    return value.get<double>();
}

} // namespace

namespace cgminer_fields {

QString requiredText(const Json &object, std::string_view key)
{
    return textOf(required(object, key), key);
}

std::optional<QString> optionalText(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    return value ? std::optional(textOf(*value, key)) : std::nullopt;
}

qint64 requiredWhole(const Json &object, std::string_view key)
{
    return wholeOf(required(object, key), key);
}

std::optional<qint64> optionalWhole(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    return value ? std::optional(wholeOf(*value, key)) : std::nullopt;
}

double requiredReal(const Json &object, std::string_view key)
{
    return realOf(required(object, key), key);
}

std::optional<double> optionalReal(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    return value ? std::optional(realOf(*value, key)) : std::nullopt;
}

std::optional<bool> optionalBool(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongKind(key, "true or false");
    return value->get<bool>();
}

std::optional<QDateTime> optionalDate(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    try {
        return DateTimeJsonHelper::fromStringOrInt(*value);
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

QString anyText(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace cgminer_fields
