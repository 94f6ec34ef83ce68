/*
 * Works out the filter that a tap in a filter editor leads to, without changing the current one:
 * the editing functions read it through a const pointer and return a new filter or none. The
 * result is meant for apply, the one function here that touches the list's modifiers, where none
 * removes the field's filter.
 */
#include "screens/miners_list_screen/menu/filter_edits.h"

#include "screens/common/controllers/modifiers_controller.h"
#include "util/overloaded.h"

namespace filter_edits {

namespace {

template <typename T>
std::optional<MinerFilter> toggled(MinerFieldEnum field, const MinerVariantsFilter<T> *current,
                                   const T &value, bool select, bool includes)
{
    // Erasing before adding keeps a value from appearing twice: selecting 3 in {3, 5} gives {5,
    // 3}. Deselecting a value that is not held leaves the others as they were.
    std::vector<T> variants = current ? current->variants : std::vector<T>();
    std::erase(variants, value);
    if (select)
        variants.push_back(value);
    if (variants.empty())
        return std::nullopt;
    if (current)
        return MinerFilter(current->copyWith(std::nullopt, std::move(variants)));
    return MinerFilter(MinerVariantsFilter<T>{field, std::move(variants), includes});
}

template <typename K>
const K *kindOf(const MinerFilter *filter)
{
    // A filter of another kind gives null just as a missing one does, so the toggles start afresh
    // instead of converting it.
    return filter ? std::get_if<K>(&filter->kind()) : nullptr;
}

} // namespace

std::optional<MinerFilter> toggleVariant(MinerFieldEnum field, const MinerFilter *current,
                                         const MinerFieldValue &value, bool select, bool includes)
{
    if (const int *index = std::get_if<int>(&value))
        return toggled(field, kindOf<MinerFilterRange>(current), *index, select, includes);
    return toggled(field, kindOf<MinerFilterString>(current), plainText(value), select, includes);
}

std::optional<MinerFilter> toggleBool(MinerFieldEnum field, const MinerFilter *current,
                                      std::optional<bool> value, bool includes)
{
    const auto *flag = kindOf<MinerFilterBool>(current);
    // Both sides are optionals, so tapping the unset choice while it is the stored one clears the
    // filter too.
    if (flag && flag->filteringValue == value)
        return std::nullopt;
    // An empty first argument means "keep the value" to copyWith, so storing an empty value has to
    // be asked for through the third one.
    if (flag)
        return MinerFilter(flag->copyWith(value, std::nullopt, !value.has_value()));
    return MinerFilter(MinerFilterBool{field, value, includes});
}

std::optional<MinerFilter> withIncludes(const MinerFilter *current, bool includes)
{
    if (!current)
        return std::nullopt;
    return std::visit(
        Overloaded{
            [&](const MinerFilterBool &f) -> std::optional<MinerFilter> {
                // The yes/no filter needs its own branch because its copyWith takes the value
                // before `includes`, while the variants filters take `includes` first.
                return MinerFilter(f.copyWith(std::nullopt, includes));
            },
            [](const MinerFilterNumeric &) -> std::optional<MinerFilter> { return std::nullopt; },
            [&](const auto &f) -> std::optional<MinerFilter> { return MinerFilter(f.copyWith(includes)); }},
        current->kind());
}

std::optional<bool> includesOf(const MinerFilter *current)
{
    if (!current)
        return std::nullopt;
    return std::visit(
        Overloaded{[](const MinerFilterNumeric &) -> std::optional<bool> { return std::nullopt; },
                   [](const auto &f) -> std::optional<bool> { return f.includes; }},
        current->kind());
}

void apply(ModifiersController &modifiers, MinerFieldEnum field, const std::optional<MinerFilter> &filter)
{
    if (filter)
        modifiers.addFilter(*filter);
    else
        modifiers.removeFilter(field);
}

} // namespace filter_edits
