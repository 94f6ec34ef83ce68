#pragma once

#include "models/miner/miner_field_enum.h"
#include "models/miner/miner_field_value.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

class MinerFields;
class MinerListController;

// The values the devices offer one field's filter: texts, or range indexes for `range`.
using FilterValues = std::vector<MinerFieldValue>;
// Every field the list can filter by with its values, in the fields' declaration order. A
// field without choices of its own (power, the flags) has none.
using FilterValuesMap = std::vector<std::pair<MinerFieldEnum, FilterValues>>;

namespace filter_values {

// The fields the list can filter by, in declaration order.
const std::vector<MinerFieldEnum> &filterableFields();

// The values `offered` (as the devices offer them, repeated) made distinct, with the `selected`
// ones a filter holds even when no device has them any more: texts by UTF-16 code units ("Zeta"
// before "alpha"), other values by the field's own order. Pure, so it runs in a worker.
FilterValues distinctValues(MinerFieldEnum field, const FilterValues &offered, const FilterValues &selected);
// The same over records; none for a field without choices.
std::optional<FilterValues> valuesOf(MinerFieldEnum field, const std::vector<MinerFields> &records,
                                     const FilterValues &selected);

// The values of one field over the list: the rows shown, or, while the field has a filter of
// its own, every device of the group, so that the filter does not hide the others. The values
// the devices offer are read on the main thread a few milliseconds of records per frame (texts
// are shared, not copied) and made distinct and ordered in the worker pool, slice by slice as
// they are read. Throws when the list goes meanwhile.
QCoro::Task<std::optional<FilterValues>> valuesOver(MinerFieldEnum field, QPointer<MinerListController> list);

// The map over the list, every field read in the same pass over the devices; a field with
// choices stays only with two values or more.
QCoro::Task<FilterValuesMap> mapOver(QPointer<MinerListController> list);

// The field's values in the map, or none when the field is no key.
const FilterValues *find(const FilterValuesMap &map, MinerFieldEnum field);

void logFailure(const std::exception &error);

// What `computing` gives, or none when it fails (a worker's time-out, the list gone); the failure
// is logged and nothing else comes of it.
template <typename T>
QCoro::Task<std::optional<T>> orLogged(QCoro::Task<T> computing)
{
    try {
        co_return co_await std::move(computing);
    } catch (const std::exception &error) {
        logFailure(error);
        co_return std::nullopt;
    }
}

} // namespace filter_values
