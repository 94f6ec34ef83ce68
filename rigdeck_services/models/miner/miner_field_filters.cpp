/*
 * Decides which kind of filter a field takes and collects the choices a device offers for it.
 * filterTable holds one row per filterable field, and find turns it into an array of pointers
 * indexed by field number. The three public methods each look up a row there and answer with a
 * default when the field has none.
 */
#include "models/miner/miner_field_filters.h"

#include "models/miner/miner_fields.h"
#include "models/miner/pool_worker_name.h"

#include <array>

namespace {

using F = MinerFieldEnum;
using Choices = std::optional<std::vector<MinerFieldValue>>;

struct FieldFilter {
    MinerFieldEnum field;
    FilterTypeEnum type;
    // An empty function means that the field offers no choices, and variantsGetter then reports
    // null.
    MinerFieldVariantsGetter variants;
    bool choosesDisplayText = false;
};

// A text filter whose single choice is the field's own display text.
FieldFilter displayText(MinerFieldEnum field)
{
    // The list always has exactly one element, whatever the display text is.
    return {field, FilterTypeEnum::string,
            [field](const MinerFields &fields) -> Choices { return {{fields.getFieldDisplayValue(field)}}; },
            true};
}

// One choice per pool, cut from its worker name.
MinerFieldVariantsGetter perPoolWorker(QString (*part)(const QString &))
{
    // Missing pools give no choices at all, an empty pool list an empty one. Repeats are kept:
    // three pools with the same worker give the same choice three times.
    return [part](const MinerFields &fields) -> Choices {
        if (!fields.pools)
            return std::nullopt;
        std::vector<MinerFieldValue> choices;
        for (const MinerPool &pool : *fields.pools)
            choices.emplace_back(part(pool.worker));
        return choices;
    };
}

Choices coolingModeName(const MinerFields &fields)
{
    // Both levels must be present before the mode is read. A device without a mode offers the
    // no-value text as its choice.
    const bool hasMode = fields.cooling && fields.cooling->coolingMode;
    return {
        {hasMode ? enumNameText(*fields.cooling->coolingMode) : QString(MinerFieldDescription::noValueText)}};
}

const std::vector<FieldFilter> &filterTable()
{
    using T = FilterTypeEnum;
    static const std::vector<FieldFilter> table{
        {F::range, T::range, [](const MinerFields &m) -> Choices { return {{m.range}}; }},
        {F::power, T::number, nullptr},
        {F::lockState, T::bool_, nullptr},
        {F::defFeeOnline, T::bool_, nullptr},
        displayText(F::model),
        displayText(F::minerPreset),
        displayText(F::currentPreset),
        displayText(F::minPreset),
        displayText(F::topPreset),
        displayText(F::firmware),
        displayText(F::firmwareBuildName),
        displayText(F::firmwareBuildDate),
        displayText(F::platform),
        displayText(F::installType),
        displayText(F::minerStatus),
        {F::poolAccount, T::string, perPoolWorker(workerAccount)},
        {F::poolWorker, T::none, perPoolWorker(workerSuffix)},
        {F::coolingMode, T::string, coolingModeName},
    };
    return table;
}

const FieldFilter *find(MinerFieldEnum field)
{
    // Slots of fields without a row stay null through the {}. The pointers remain valid because
    // the static table is not changed after it is built.
    static const std::array<const FieldFilter *, minerFieldCount> byField = [] {
        std::array<const FieldFilter *, minerFieldCount> index{};
        for (const FieldFilter &filter : filterTable())
            index[static_cast<std::size_t>(filter.field)] = &filter;
        return index;
    }();
    return byField[static_cast<std::size_t>(field)];
}

} // namespace

FilterTypeEnum MinerFieldFilters::getFilterType(MinerFieldEnum field)
{
    const FieldFilter *filter = find(field);
    return filter ? filter->type : FilterTypeEnum::none;
}

bool MinerFieldFilters::choosesDisplayText(MinerFieldEnum field)
{
    const FieldFilter *filter = find(field);
    return filter && filter->choosesDisplayText;
}

const MinerFieldVariantsGetter *MinerFieldFilters::variantsGetter(MinerFieldEnum field)
{
    const FieldFilter *filter = find(field);
    // Points into the static table, so the caller must not delete it and may keep it.
    return filter && filter->variants ? &filter->variants : nullptr;
}
