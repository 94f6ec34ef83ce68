#pragma once

#include "util/json/json.h"
#include "util/json/wire_record.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

// The value kinds of cgminer reply members, as the records read them. A required member that
// is missing or null, and any member of another kind, throws std::invalid_argument naming
// the key, which makes the whole record fail; an optional member that is missing or null is
// absent. "Whole" numbers are any JSON number truncated, "reals" any number as a double.
namespace cgminer_fields {

// The read policy of these replies, for wire records read with the same rules.
inline constexpr wire_record::Policy policy{.otherKind = wire_record::Fault::refused,
                                            .wholes = wire_record::Wholes::truncated};

QString requiredText(const Json &object, std::string_view key);
std::optional<QString> optionalText(const Json &object, std::string_view key);

qint64 requiredWhole(const Json &object, std::string_view key);
std::optional<qint64> optionalWhole(const Json &object, std::string_view key);

double requiredReal(const Json &object, std::string_view key);
std::optional<double> optionalReal(const Json &object, std::string_view key);

std::optional<bool> optionalBool(const Json &object, std::string_view key);

// An integer is seconds since the epoch, a text an ISO-8601 date; a text of another form
// ("0:00:03", as firmware writes the time since the last share) is no date and absent.
std::optional<QDateTime> optionalDate(const Json &object, std::string_view key);

// The value's text: a text as it is, any other value in its JSON form.
QString anyText(const Json &value);

// The elements of the list under `key`, each an object, read with `read`; a missing member is
// absent, anything but a list of objects throws.
template <typename T, typename Read>
std::optional<std::vector<T>> optionalObjectList(const Json &object, std::string_view key, Read read)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_array())
        throw std::invalid_argument("not a list: " + std::string(key));
    std::vector<T> entries;
    entries.reserve(found->size());
    for (const Json &element : *found) {
        if (!element.is_object())
            throw std::invalid_argument("an element that is no object: " + std::string(key));
        entries.push_back(read(element));
    }
    return entries;
}

// As optionalObjectList for a list the record cannot do without.
template <typename T, typename Read>
std::vector<T> requiredObjectList(const Json &object, std::string_view key, Read read)
{
    auto entries = optionalObjectList<T>(object, key, read);
    if (!entries)
        throw std::invalid_argument("missing key: " + std::string(key));
    return std::move(*entries);
}

} // namespace cgminer_fields
