#pragma once

// Shared by the settings records: checked JSON readers and the seconds-to-duration rule.
//
// nlohmann converts `true` to 1 and treats a non-object as having no keys; the stored
// settings must fail on a value of the wrong kind instead, so that a damaged file falls
// back to the defaults rather than to odd values. Their errors (ValueError) name the key and
// the kind of value, or the values allowed, never the value itself: it may be a password, or
// megabytes of nested lists.

#include "util/enum_names.h"
#include "util/json/json.h"

#include <QString>
#include <chrono>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace settings_json {

// A value of the settings that cannot be used: where it stands, as the dotted path of its keys
// ("unlock.minersUnlock.kelvo.password"), and what it must be.
class ValueError : public std::invalid_argument {
public:
    // `subject` names the value while no key does (a record read on its own).
    ValueError(std::string path, std::string requirement, std::string subject = {});
    // The same error seen from the record one level out, where the value is under `key`.
    ValueError within(std::string_view key) const;

private:
    std::string _path;
    std::string _requirement;
    std::string _subject;
};

// What `read` gives for the value under `key`; its errors name the key in their path.
template <typename Read>
auto nested(std::string_view key, Read &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const ValueError &error) {
        throw error.within(key);
    }
}

// The names of an enum's members, for an error that lists what a value may be.
template <NamedEnum E>
std::string memberNames()
{
    std::string names;
    for (const auto &[member, name] : EnumNames<E>::table)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// The values a number of the settings may take. A value outside fails the read with its
// key named, so that a typing slip never turns into "no limit" or "no worker".
struct NumberRange {
    double min;
    double max;
    bool minExcluded = false; // the minimum itself is outside
};

// Any number.
inline constexpr NumberRange anyReal{std::numeric_limits<double>::lowest(),
                                     std::numeric_limits<double>::max()};

// Any value an int holds.
inline constexpr NumberRange anyInteger{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// Time-outs: more than nothing, at most a day.
inline constexpr NumberRange timeoutRange{0, 86400, true};

// Fails unless `json` is an object; `what` names the record in the error.
void requireObject(const Json &json, std::string_view what);

// The number under `key` as a real; absent when the key is missing or null. Fails for
// another kind of value or a number outside `range`.
std::optional<double> optionalReal(const Json &object, std::string_view key, NumberRange range);

// The number under `key`, truncated toward zero; absent when the key is missing or null.
// Fails for another kind of value or a number outside `range`.
std::optional<int> optionalInteger(const Json &object, std::string_view key, NumberRange range);

// The object under `key`; nullptr when the key is missing or null.
const Json *optionalObject(const Json &object, std::string_view key);

// The text under `key`; absent when the key is missing or null. Fails for another kind.
std::optional<QString> optionalText(const Json &object, std::string_view key);

// The yes or no under `key`; absent when the key is missing or null. Fails for another kind.
std::optional<bool> optionalBool(const Json &object, std::string_view key);

// The member of E named by the text under `key`; absent when the key is missing or null.
// Fails for another kind of value or a name that is no member; `what` names the members'
// kind ("a log level").
template <NamedEnum E>
std::optional<E> optionalEnum(const Json &object, std::string_view key, std::string_view what)
{
    const auto name = optionalText(object, key);
    if (!name)
        return std::nullopt;
    if (auto member = tryEnumByName<E>(*name))
        return member;
    throw ValueError(std::string(key), "must be " + std::string(what) + " (" + memberNames<E>() + ")");
}

// A time held as real seconds, as whole milliseconds truncated toward zero. A value that
// is not finite or does not fit a duration is an error rather than an arbitrary result.
std::chrono::milliseconds secondsToDuration(double seconds);

} // namespace settings_json
