#pragma once

#include "models/miner/miner_field_enum.h"
#include "services/miners_service/list_modifiers/miner_filter_comparison_type_enum.h"
#include "util/json/json.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

// A filter on the choices a device offers a field (MinerFieldFilters::variantsGetter): with
// `includes` a device passes when one of its choices is among `variants`, without it when
// none is. `variants` is a set, kept in the order the values were picked.
template <typename T>
struct MinerVariantsFilter {
    MinerFieldEnum field;
    std::vector<T> variants;
    bool includes = true;

    MinerVariantsFilter copyWith(std::optional<bool> newIncludes,
                                 std::optional<std::vector<T>> newVariants = {}) const
    {
        return {field, newVariants.value_or(variants), newIncludes.value_or(includes)};
    }

    // The field is not compared: a modifiers record holds one filter per field.
    bool operator==(const MinerVariantsFilter &other) const
    {
        return includes == other.includes && containsAll(variants, other.variants) &&
               containsAll(other.variants, variants);
    }

private:
    static bool containsAll(const std::vector<T> &set, const std::vector<T> &members)
    {
        return std::all_of(members.begin(), members.end(), [&](const T &member) {
            return std::find(set.begin(), set.end(), member) != set.end();
        });
    }
};

// Texts, as a field's choices show them.
using MinerFilterString = MinerVariantsFilter<QString>;
// Indexes of the network group's address ranges.
using MinerFilterRange = MinerVariantsFilter<int>;

// Passes a device when whether its flag equals `filteringValue` (yes, no or none) is
// `includes`.
struct MinerFilterBool {
    MinerFieldEnum field;
    std::optional<bool> filteringValue;
    bool includes = true;

    // With `resetFilteringValue` the copy has no filtering value; otherwise a given one
    // replaces it.
    MinerFilterBool copyWith(std::optional<bool> filteringValue, std::optional<bool> includes,
                             bool resetFilteringValue = false) const;
    bool operator==(const MinerFilterBool &other) const
    {
        return includes == other.includes && filteringValue == other.filteringValue;
    }
};

// Passes a device whose numeric value compares with `value` as `comparisonType` says.
struct MinerFilterNumeric {
    MinerFieldEnum field;
    MinerFilterComparisonTypeEnum comparisonType = MinerFilterComparisonTypeEnum::greater;
    double value = 0;

    bool operator==(const MinerFilterNumeric &other) const
    {
        return comparisonType == other.comparisonType && value == other.value;
    }
};

// One filter of the device list, of any kind. Filters of different kinds are never equal.
class MinerFilter {
public:
    using Kind = std::variant<MinerFilterString, MinerFilterRange, MinerFilterBool, MinerFilterNumeric>;

    template <typename K>
    requires std::is_constructible_v<Kind, K> MinerFilter(K kind) : _kind(std::move(kind)) { }

    MinerFieldEnum field() const;
    const Kind &kind() const { return _kind; }

    bool operator==(const MinerFilter &other) const { return _kind == other._kind; }

    // Tells the kind from the keys present; throws std::invalid_argument when none fits
    // (an empty "variants" list fits none) and on a wrong type or unknown name.
    static MinerFilter fromJson(const Json &json);
    Json toJson() const;

private:
    Kind _kind;
};
