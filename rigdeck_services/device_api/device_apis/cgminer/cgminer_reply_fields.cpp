#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"

#include "util/json/date_time_json_helper.h"

#include <stdexcept>

namespace {

template <typename M>
M read(const Json &object, std::string_view key)
{
    return wire_record::readMember<M, cgminer_fields::policy>(object, key);
}

} // namespace

namespace cgminer_fields {

QString requiredText(const Json &object, std::string_view key)
{
    return read<QString>(object, key);
}

std::optional<QString> optionalText(const Json &object, std::string_view key)
{
    return read<std::optional<QString>>(object, key);
}

qint64 requiredWhole(const Json &object, std::string_view key)
{
    return read<qint64>(object, key);
}

std::optional<qint64> optionalWhole(const Json &object, std::string_view key)
{
    return read<std::optional<qint64>>(object, key);
}

double requiredReal(const Json &object, std::string_view key)
{
    return read<double>(object, key);
}

std::optional<double> optionalReal(const Json &object, std::string_view key)
{
    return read<std::optional<double>>(object, key);
}

std::optional<bool> optionalBool(const Json &object, std::string_view key)
{
    return read<std::optional<bool>>(object, key);
}

std::optional<QDateTime> optionalDate(const Json &object, std::string_view key)
{
    const Json *value = json_helpers::find(object, key);
    if (!value || value->is_null())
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
