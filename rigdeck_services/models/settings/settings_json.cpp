#include "models/settings/settings_json.h"

#include "util/json/json_helpers.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace settings_json {

namespace {
std::string kindOf(const Json &value)
{
    return value.is_number()    ? "a number"
           : value.is_boolean() ? "true or false"
                                : std::string("a ") + value.type_name();
}

std::invalid_argument wrongKind(std::string_view key, std::string_view expected, const Json &value)
{
    return std::invalid_argument("\"" + std::string(key) + "\" must be " + std::string(expected) + ", not " +
                                 kindOf(value));
}

std::string numberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

const Json *present(const Json &object, std::string_view key)
{
    const Json *value = json_helpers::find(object, key);
    return value && !value->is_null() ? value : nullptr;
}

double checked(std::string_view key, double value, NumberRange range)
{
    const bool aboveMin = range.minExcluded ? value > range.min : value >= range.min;
    if (!(aboveMin && value <= range.max))
        throw std::invalid_argument("\"" + std::string(key) + "\" must be " +
                                    (range.minExcluded ? "more than " : "at least ") + numberText(range.min) +
                                    " and at most " + numberText(range.max) + ", not " + numberText(value));
    return value;
}
} // namespace

void requireObject(const Json &json, std::string_view what)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string(what) + " must be an object, not " + kindOf(json));
}

std::optional<double> optionalReal(const Json &object, std::string_view key, NumberRange range)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        throw wrongKind(key, "a number", *value);
    return checked(key, value->get<double>(), range);
}

std::optional<int> optionalInteger(const Json &object, std::string_view key, NumberRange range)
{
    const auto real = optionalReal(object, key, range);
    if (!real)
        return std::nullopt;
    return static_cast<int>(std::trunc(*real));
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
