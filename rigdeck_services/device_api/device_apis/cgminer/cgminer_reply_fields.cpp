/*
 * Turns the members of cgminer JSON replies into typed values. The plain required and optional
 * readers differ only in the type they ask of read(): a bare type throws, a std::optional comes
 * back empty. Keys numbered by chain go through chainMembers(), which picks and orders them, and
 * numberOrNumericText() then gives the temperature and sum readers their numbers.
 */
#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"

#include "util/json/date_time_json_helper.h"

#include <cmath>
#include <limits>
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
    // Only std::out_of_range becomes an absent date; any other exception from the helper reaches
    // the caller.
    try {
        return DateTimeJsonHelper::fromStringOrInt(*value);
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

QString anyText(const Json &value)
{
    // dump() would keep the quotes and escapes of a text, so only other kinds go through it.
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

std::optional<double> numberOrNumericText(const Json &value)
{
    const auto number = wire_record::numberOf(value);
    if (!number)
        return std::nullopt;
    const double real = std::visit([](auto n) { return static_cast<double>(n); }, *number);
    // NaN has to stop here: the callers' range tests compare false for it and would let it reach
    // the cast to int.
    return std::isfinite(real) ? std::optional(real) : std::nullopt;
}

std::vector<std::pair<int, const Json *>> chainMembers(const Json &entry, std::string_view prefix)
{
    constexpr int lastChain = 16;
    std::vector<std::pair<int, const Json *>> members;
    if (!entry.is_object())
        return members;
    for (const auto &[key, value] : entry.items()) {
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        // With prefix "temp", "temp6" leaves "6" and passes, while "temp2_7" leaves "2_7" and is
        // too long. Refusing a leading 0 excludes chain 0 and second spellings such as "temp06";
        // two digits keep stoi() in range.
        if (digits.size() > 2 || digits.front() == '0' ||
            !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int chain = std::stoi(std::string(digits));
        if (chain <= lastChain)
            members.emplace_back(chain, &value);
    }
    // As text "temp10" sorts before "temp6", so the numbers decide. The pointers lead into
    // `entry`, which must outlive them.
    std::ranges::stable_sort(members, {}, &std::pair<int, const Json *>::first);
    return members;
}

std::vector<int> chainTemperatures(const Json &entry, std::string_view prefix)
{
    return chainTemperatures(entry, prefix, [](const Json &value) {
        const auto number = numberOrNumericText(value);
        if (!number || std::abs(*number) >= std::numeric_limits<int>::max())
            return std::vector<int>{};
        // The cast cuts towards zero: "53.24" gives 53.
        return std::vector{static_cast<int>(*number)};
    });
}

std::optional<double> chainSum(const Json &entry, std::string_view prefix)
{
    // Starts empty, so chains that all report 0 sum to 0 while chains without a number give none.
    std::optional<double> sum;
    for (const auto &[chain, member] : chainMembers(entry, prefix))
        if (const auto number = numberOrNumericText(*member))
            sum = sum.value_or(0) + *number;
    return sum;
}

std::optional<int> chainConsumption(const Json &entry)
{
    // Only the total is cut: 400.6 and 400.6 give 801, not 800.
    const auto watts = chainSum(entry, "chain_consumption");
    if (!watts || std::abs(*watts) >= std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*watts);
}

} // namespace cgminer_fields
