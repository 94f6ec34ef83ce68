/*
 * Implements the checked readers that the settings records build on. Each optional reader first
 * looks the key up and checks the kind of value, then numbers go through a range check, and a
 * failure at either step becomes a ValueError with the key as its path. Outer records extend that
 * path as the error passes through them. A missing key and a null are treated alike, as absent, so
 * callers decide what absence means.
 */
#include "models/settings/settings_json.h"

#include "util/json/json_helpers.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace settings_json {

namespace {
// The default case takes the signed, unsigned and floating-point kinds together, since the
// settings do not tell them apart.
std::string kindOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::null:
        return "null";
    default:
        return "a number";
    }
}

ValueError wrongKind(std::string_view key, std::string_view expected, const Json &value)
{
    return ValueError(std::string(key), "must be " + std::string(expected) + ", not " + kindOf(value));
}

// Whole numbers in full ("1000000", not "1e+06").
std::string numberText(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

// The value under `key`, which must be of the kind `isKind` tells; nullptr when the key is
// missing or null.
const Json *presentOfKind(const Json &object, std::string_view key, bool (Json::*isKind)() const noexcept,
                          std::string_view kind)
{
    const Json *value = json_helpers::find(object, key);
    if (!value || value->is_null())
        return nullptr;
    if (!(value->*isKind)())
        throw wrongKind(key, kind, *value);
    return value;
}

double checked(std::string_view key, double value, NumberRange range)
{
    const bool aboveMin = range.minExcluded ? value > range.min : value >= range.min;
    // Written as a negated "is inside" test so that NaN, for which every comparison is false, is
    // refused too.
    if (!(aboveMin && value <= range.max))
        throw ValueError(std::string(key),
                         std::string("must be ") + (range.minExcluded ? "more than " : "at least ") +
                             numberText(range.min) + " and at most " + numberText(range.max));
    return value;
}
} // namespace

// The base class is initialised before the members, so the message is composed from the path and
// requirement before they are moved away.
ValueError::ValueError(std::string path, std::string requirement, std::string subject)
    : std::invalid_argument((path.empty() ? subject : "\"" + path + "\"") + " " + requirement),
      _path(std::move(path)), _requirement(std::move(requirement)), _subject(std::move(subject))
{ }

// The message is fixed at construction, so a longer path needs a new error: "password" seen from
// "kelvo" becomes "kelvo.password". The subject is dropped because a key now names the value.
ValueError ValueError::within(std::string_view key) const
{
    return ValueError(_path.empty() ? std::string(key) : std::string(key) + "." + _path, _requirement);
}

void requireObject(const Json &json, std::string_view what)
{
    // With an empty path the message starts with the record's name, until an enclosing nested()
    // call supplies a key.
    if (!json.is_object())
        throw ValueError({}, "must be an object, not " + kindOf(json), std::string(what));
}

std::optional<double> optionalReal(const Json &object, std::string_view key, NumberRange range)
{
    const Json *value = presentOfKind(object, key, &Json::is_number, "a number");
    return value ? std::optional(checked(key, value->get<double>(), range)) : std::nullopt;
}

std::optional<int> optionalInteger(const Json &object, std::string_view key, NumberRange range)
{
    const auto real = optionalReal(object, key, range);
    if (!real)
        return std::nullopt;
    // The range was checked before truncation, so with a minimum of 1 the value 0.9 fails and does
    // not become 0. The cast relies on the caller's range lying within int; 2.9 gives 2 and -2.9
    // gives -2.
    return static_cast<int>(std::trunc(*real));
}

const Json *optionalObject(const Json &object, std::string_view key)
{
    return presentOfKind(object, key, &Json::is_object, "an object");
}

std::optional<QString> optionalText(const Json &object, std::string_view key)
{
    const Json *value = presentOfKind(object, key, &Json::is_string, "a text");
    return value ? std::optional(value->get<QString>()) : std::nullopt;
}

std::optional<bool> optionalBool(const Json &object, std::string_view key)
{
    const Json *value = presentOfKind(object, key, &Json::is_boolean, "true or false");
    return value ? std::optional(value->get<bool>()) : std::nullopt;
}

std::chrono::milliseconds secondsToDuration(double seconds)
{
    // Truncation comes after scaling, so 1.2345 seconds gives 1234 ms.
    const double millis = std::trunc(seconds * 1000);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Must come before the cast, because converting a double that does not fit the integer type is
    // undefined behaviour. NaN and both infinities fail this test as well.
    if (!(millis > -limit && millis < limit))
        throw std::invalid_argument("not a duration in seconds: " + std::to_string(seconds));
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(millis));
}

} // namespace settings_json
