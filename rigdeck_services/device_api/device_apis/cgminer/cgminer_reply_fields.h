#pragma once

#include "util/json/json.h"
#include "util/json/wire_record.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The value kinds of cgminer reply members, as the records read them. A required member that
// is missing, null or of another kind throws std::invalid_argument naming the key, which makes
// the whole record fail; an optional value that is missing, null or of another kind is absent
// (the lists of objects below fail when present as anything else). "Whole" numbers are any JSON
// number truncated, "reals" any number as a double.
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

// A number sent as a number or as a text holding one ("53.24", " -5 "); none for anything
// else, and for a value that is no finite number.
std::optional<double> numberOrNumericText(const Json &value);

// The members of a family of keys numbered by hash chain, `prefix` and the chain's number from
// 1 to 16, the miner program's limit ("temp6", "temp2_7", "chain_rate8"): each with its
// number, in the order of the numbers.
std::vector<std::pair<int, const Json *>> chainMembers(const Json &entry, std::string_view prefix);

// The temperatures of the chain sensors `prefix`N, each member read into its values by `read`
// (a number gives one, a text "47-34-34-47" several). Chains are numbered from 1, and the
// sensors of chains 1–3 are read as they come. Many S9 builds number their chains 6–8 and leave
// 1–3 at 0 or out: where chains 1–3 give no reading but 0, every chain present is read, and a
// 0 °C sensor there is one that is absent, as no running board is that cold.
template <typename Read>
std::vector<int> chainTemperatures(const Json &entry, std::string_view prefix, Read read)
{
    const auto members = chainMembers(entry, prefix);
    std::vector<int> firstChains;
    for (const auto &[chain, member] : members)
        if (chain <= 3)
            for (const int value : read(*member))
                firstChains.push_back(value);
    if (std::ranges::any_of(firstChains, [](int value) { return value != 0; }))
        return firstChains;
    std::vector<int> everyChain;
    for (const auto &[chain, member] : members)
        for (const int value : read(*member))
            if (value != 0)
                everyChain.push_back(value);
    return everyChain;
}

// The same of sensors sent as numbers or numeric texts, each cut to a whole degree.
std::vector<int> chainTemperatures(const Json &entry, std::string_view prefix);

// The sum of the numbers (or numeric texts) of `prefix`N over every chain present, a
// consumption or a rate; none when no chain gives one.
std::optional<double> chainSum(const Json &entry, std::string_view prefix);

// The whole watts the chains draw, "chain_consumptionN" summed; none when no chain gives one.
std::optional<int> chainConsumption(const Json &entry);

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
