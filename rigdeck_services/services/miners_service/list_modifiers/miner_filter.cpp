/*
 * Converts a filter of the device list to JSON and back. toJson() writes the fields of the kind
 * held but no tag naming it, so fromJson() infers the kind from which keys are there and what
 * their values look like. The key names and the order of those checks therefore have to stay in
 * step with what toJson() writes.
 */
#include "services/miners_service/list_modifiers/miner_filter.h"

#include "util/json/json_helpers.h"
#include "util/overloaded.h"

#include <cmath>
#include <stdexcept>

namespace {

MinerFieldEnum fieldOf(const Json &json)
{
    return enumByName<MinerFieldEnum>(json_helpers::required<std::string>(json, "field"));
}

bool includesOf(const Json &json)
{
    return json_helpers::required<bool>(json, "includes");
}

// Stored values come from a number field that may hold a whole number; keep it one.
Json numberJson(double value)
{
    double whole = 0;
    // 5.0 is written as 5, while 2.5 stays a double. The limit lies just under 2^53, where doubles
    // still hold every whole number exactly, and it keeps infinity, whose fractional part is also
    // 0, away from the cast.
    if (std::modf(value, &whole) == 0.0 && std::abs(whole) < 9.0e15)
        return static_cast<qint64>(whole);
    return value;
}

} // namespace

MinerFilterBool MinerFilterBool::copyWith(std::optional<bool> newFilteringValue,
                                          std::optional<bool> newIncludes, bool resetFilteringValue) const
{
    // An empty argument means "keep the present value", so it cannot ask for no value; that takes
    // `resetFilteringValue`, which wins even over a given new value.
    return {
        .field = field,
        .filteringValue =
            resetFilteringValue ? std::nullopt : (newFilteringValue ? newFilteringValue : filteringValue),
        .includes = newIncludes.value_or(includes),
    };
}

MinerFieldEnum MinerFilter::field() const
{
    // Relies on every kind in the variant having a member called `field`.
    return std::visit([](const auto &filter) { return filter.field; }, _kind);
}

MinerFilter MinerFilter::fromJson(const Json &json)
{
    // A null "comparisonType" counts as absent and leaves the later checks to decide. Any other
    // value settles on the numeric kind, so a missing number throws instead of trying the other
    // kinds.
    if (const Json *comparison = json_helpers::find(json, "comparisonType");
        comparison && !comparison->is_null()) {
        const Json *value = json_helpers::find(json, "value");
        if (!value || !value->is_number())
            throw std::invalid_argument("a numeric filter needs a number as \"value\"");
        return MinerFilterNumeric{fieldOf(json), comparison->get<MinerFilterComparisonTypeEnum>(),
                                  value->get<double>()};
    }
    // The first element decides for the whole list: a string makes a text filter, a number a
    // filter on range indexes.
    if (const Json *variants = json_helpers::find(json, "variants");
        variants && variants->is_array() && !variants->empty()) {
        if (variants->front().is_string())
            return MinerFilterString{fieldOf(json), variants->get<std::vector<QString>>(), includesOf(json)};
        if (variants->front().is_number()) {
            std::vector<int> indexes;
            for (const Json &index : *variants)
                indexes.push_back(static_cast<int>(index.get<double>())); // cut to a whole number
            return MinerFilterRange{fieldOf(json), std::move(indexes), includesOf(json)};
        }
    }
    // The key must be present, but its value may be null: that is a filter on "no value", whereas
    // a missing key falls through to the throw.
    if (const Json *value = json_helpers::find(json, "filteringValue");
        value && (value->is_boolean() || value->is_null()))
        return MinerFilterBool{fieldOf(json), value->get<std::optional<bool>>(), includesOf(json)};
    throw std::invalid_argument("MinerFilter.fromJson failed due unsupported parsing method");
}

Json MinerFilter::toJson() const
{
    // The last lambda serves both kinds that have `variants`; for the other two, overload
    // resolution prefers the lambda naming the exact type.
    return std::visit(Overloaded{
                          [](const MinerFilterNumeric &filter) {
                              return Json{{"field", filter.field},
                                          {"comparisonType", filter.comparisonType},
                                          {"value", numberJson(filter.value)}};
                          },
                          [](const MinerFilterBool &filter) {
                              return Json{{"field", filter.field},
                                          {"filteringValue", filter.filteringValue},
                                          {"includes", filter.includes}};
                          },
                          [](const auto &filter) {
                              return Json{{"field", filter.field},
                                          {"variants", filter.variants},
                                          {"includes", filter.includes}};
                          },
                      },
                      _kind);
}
