#include "models/settings/settings_json.h"

#include "util/json/json_helpers.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace settings_json {

namespace {
std::invalid_argument wrongKind(std::string_view key, std::string_view expected, const Json &value)
{
    return std::invalid_argument("\"" + std::string(key) + "\" must be " + std::string(expected) + ", not " +
                                 value.dump());
}

const Json *present(const Json &object, std::string_view key)
{
    const Json *value = json_helpers::find(object, key);
    return value && !value->is_null() ? value : nullptr;
}
} // namespace

void requireObject(const Json &json, std::string_view what)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string(what) + " must be an object, not " + json.dump());
}

std::optional<double> optionalReal(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        throw wrongKind(key, "a number", *value);
    return value->get<double>();
}

std::optional<int> optionalInteger(const Json &object, std::string_view key)
{
    const auto real = optionalReal(object, key);
    if (!real)
        return std::nullopt;
    const double truncated = std::trunc(*real);
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        throw wrongKind(key, "an integer in range", *present(object, key));
    return static_cast<int>(truncated);
}

const Json *optionalObject(const Json &object, std::string_view key)
{
    const Json *value = present(object, key);
    if (value && !value->is_object())
        throw wrongKind(key, "an object", *value);
    return value;
}

std::chrono::milliseconds secondsToDuration(double seconds)
{
    const double millis = std::trunc(seconds * 1000);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!(millis > -limit && millis < limit))
        throw std::invalid_argument("not a duration in seconds: " + std::to_string(seconds));
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(millis));
}

} // namespace settings_json
