#pragma once

#include "models/miner/miner_field_value.h"
#include "services/miners_service/list_modifiers/miner_filter.h"

#include <optional>

class ModifiersController;

// What the filter editors make of a tap, given the field's filter as it is: the filter to
// store, or none to drop the field's filter. No empty variants filter is ever stored.
namespace filter_edits {

// `current` counts only when it is a variants filter (of texts or range indexes); a new one
// takes `includes`.
std::optional<MinerFilter> toggleVariant(MinerFieldEnum field, const MinerFilter *current,
                                         const MinerFieldValue &value, bool select, bool includes);
// Tapping the value of a yes/no filter clears it; another value replaces it, keeping its
// `includes`.
std::optional<MinerFilter> toggleBool(MinerFieldEnum field, const MinerFilter *current,
                                      std::optional<bool> value, bool includes);
// The filter switched to `includes`, keeping its values; none for a filter of no such kind.
std::optional<MinerFilter> withIncludes(const MinerFilter *current, bool includes);
// The `includes` of the field's variants or yes/no filter, if it has one.
std::optional<bool> includesOf(const MinerFilter *current);

// Stores `filter` for the field, or drops the field's filter.
void apply(ModifiersController &modifiers, MinerFieldEnum field, const std::optional<MinerFilter> &filter);

} // namespace filter_edits
