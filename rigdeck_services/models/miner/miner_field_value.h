#pragma once

#include "dto/miner/common/chain_state_enum.h"
#include "dto/miner/common/fan_dto.h"
#include "dto/miner/common/miner_state_enum.h"
#include "dto/miner/common/temp_range_dto.h"
#include "models/hashrate/hashrate.h"
#include "runtime/device_ip_address.h"

#include <QString>
#include <array>
#include <chrono>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// The value of one field of a device record, of the type the field table gives that field;
// std::monostate stands for no value.
using MinerFieldValue =
    std::variant<std::monostate, QString, int, double, bool, DeviceIpAddress, Hashrate, TempRangeDto,
                 std::chrono::microseconds, MinerStateEnum, std::vector<FanDto>, std::vector<ChainStateEnum>>;

template <typename T, typename... Types>
constexpr std::size_t variantIndexOf(const std::variant<Types...> *)
{
    constexpr std::array<bool, sizeof...(Types)> matches{std::is_same_v<T, Types>...};
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (matches[i])
            return i;
    return matches.size();
}

// The position of T among the alternatives of MinerFieldValue.
template <typename T>
inline constexpr std::size_t
    minerFieldValueIndex = variantIndexOf<T>(static_cast<const MinerFieldValue *>(nullptr));

inline bool hasValue(const MinerFieldValue &value)
{
    return !std::holds_alternative<std::monostate>(value);
}

// -1, 0 or 1 as `a` sorts before, with or after `b`.
template <typename T>
int compareOrdered(const T &a, const T &b)
{
    return (a > b) - (a < b);
}

// The value's own text: numbers in decimal, addresses, hash rates and temperature ranges as
// they print themselves, fans as their speeds, chains as their marks; empty for no value.
QString plainText(const MinerFieldValue &value);

// Every character, lower-cased, that the plain text of a value of the alternative at `index`
// can hold, for the alternatives whose texts are made of a few (numbers, units, marks, state
// labels); null for those whose texts can hold any (texts, addresses as typed). A lower-cased
// text with a character outside these is in no such plain text, which spares the search
// making them.
const QString *plainTextCharacters(std::size_t index);

// The order of a field without a comparator of its own: no value first, then the natural
// order of comparable values (texts by character code), anything else by its text.
int compareByDefault(const MinerFieldValue &a, const MinerFieldValue &b);

// Whether compareByDefault orders values of the alternative at `index` by a number of theirs:
// ints, doubles and hash rates (by their giga values).
constexpr bool orderedByNumber(std::size_t index)
{
    return index == minerFieldValueIndex<int> || index == minerFieldValueIndex<double> ||
           index == minerFieldValueIndex<Hashrate>;
}
// The number compareByDefault orders such a value by; none for no value (or a value of another
// type). Sorting many values may read their numbers once and compare those.
std::optional<double> orderNumber(const MinerFieldValue &value);
// compareByDefault of two values ordered by number (or without a value), given their numbers.
int compareOrderNumbers(std::optional<double> a, std::optional<double> b);

// The name of the value type at `index`, for debug texts ("String", "Hashrate").
const char *minerFieldValueTypeName(std::size_t index);
