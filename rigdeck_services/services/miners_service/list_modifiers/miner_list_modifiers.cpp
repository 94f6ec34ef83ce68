/*
 * Builds, edits, compares and serialises the settings of a device list, and hands the making of
 * the list to the worker pool. Edits and JSON reading end in the same constructor, so the isolated
 * addresses hold no duplicates, which the comparison relies on. The pool's task carries its own
 * copy of the settings and owns the record copies, so it does not reach back to the object it was
 * started from.
 */
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"

#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/list_modifiers/miner_list_computation.h"
#include "util/json/json_helpers.h"

#include <algorithm>
#include <unordered_set>

namespace {

template <typename V, typename Read>
MinerFieldMap<V> fieldMapFromJson(const Json &json, Read read)
{
    // Checked first because items() also walks null, as if it were empty: null would pass for a
    // map without fields.
    if (!json.is_object())
        throw std::invalid_argument("a map of fields must be an object");
    MinerFieldMap<V> map;
    for (const auto &[name, value] : json.items())
        map.set(enumByName<MinerFieldEnum>(name), read(value));
    return map;
}

template <typename V, typename Write>
Json fieldMapToJson(const MinerFieldMap<V> &map, Write write)
{
    // An explicit object, so that an empty map is not written as null, which fieldMapFromJson
    // refuses.
    Json json = Json::object();
    for (const auto &[field, value] : map)
        json[enumName(field)] = write(value);
    return json;
}

MinerListModifiers::Directions directionsFromJson(const Json &json)
{
    return fieldMapFromJson<OrderingDirectionEnum>(json, [](const Json &value) {
        return enumByName<OrderingDirectionEnum>(value.get_ref<const std::string &>());
    });
}

Json directionsToJson(const MinerListModifiers::Directions &directions)
{
    return fieldMapToJson(directions, [](OrderingDirectionEnum direction) { return Json(direction); });
}

const Json &requiredValue(const Json &json, const char *key)
{
    const Json *value = json_helpers::find(json, key);
    if (!value)
        throw std::invalid_argument(std::string("missing key: ") + key);
    return *value;
}

bool sameMembers(const std::vector<DeviceIpAddress> &a, const std::vector<DeviceIpAddress> &b)
{
    // Equal sizes and one-way membership suffice only because neither list repeats an address: [A,
    // B] against [A, A] would otherwise pass as equal.
    if (a.size() != b.size())
        return false;
    const std::unordered_set<DeviceIpAddress> members(a.begin(), a.end());
    return std::all_of(b.begin(), b.end(), [&](const DeviceIpAddress &ip) { return members.contains(ip); });
}

} // namespace

MinerListModifiers::MinerListModifiers(Directions ordering, std::optional<Directions> grouping,
                                       Filters filters, std::vector<DeviceIpAddress> isolatedIps,
                                       std::optional<QString> search)
    : _ordering(std::move(ordering)), _grouping(std::move(grouping)), _filters(std::move(filters)),
      _search(std::move(search))
{
    std::unordered_set<DeviceIpAddress> seen;
    // [A, B, A] becomes [A, B]: the computation takes one record per listed address, so a repeat
    // would show and count its device twice. The set copies the address before it is moved on.
    for (DeviceIpAddress &ip : isolatedIps)
        if (seen.insert(ip).second)
            _isolatedIps.push_back(std::move(ip));
}

MinerListModifiers MinerListModifiers::copyWith(Changes changes) const
{
    // An absent grouping means keep, so grouping is turned off with an empty map, which the
    // computation treats like none.
    return {changes.ordering.value_or(_ordering), changes.grouping ? std::move(changes.grouping) : _grouping,
            changes.filters.value_or(_filters), changes.isolatedIps.value_or(_isolatedIps),
            changes.search ? std::move(changes.search) : _search};
}

MinerListModifiers MinerListModifiers::reset(bool clearFilters) const
{
    // Built directly, as copyWith would take the absent search text to mean keep.
    return {_ordering, _grouping, clearFilters ? Filters() : _filters, _isolatedIps, std::nullopt};
}

bool MinerListModifiers::isFiltrationEmpty() const
{
    return _filters.empty() && _isolatedIps.empty();
}

IsolateResult<MinerListModificationResult> MinerListModifiers::applyToCopies(Copies copies) const
{
    // Held through a pointer, which the computation may change through: it lets go of the
    // records it is done with.
    return IsolateService::instance().runIsolatedTask(
        [modifiers = *this, records = std::make_shared<Copies>(std::move(copies))](
            IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<MinerListModificationResult> {
            co_return MinerListComputation::compute(modifiers, *records);
        });
}

bool MinerListModifiers::operator==(const MinerListModifiers &other) const
{
    // The isolated addresses come last, as comparing them may build a hash set. An absent grouping
    // and an empty one differ here, though both give an ungrouped list.
    return _search == other._search && _grouping == other._grouping && _ordering == other._ordering &&
           _filters == other._filters && sameMembers(_isolatedIps, other._isolatedIps);
}

MinerListModifiers MinerListModifiers::fromJson(const Json &json)
{
    // A missing key and null both mean no grouping, while the keys read through requiredValue must
    // be there.
    const Json *grouping = json_helpers::find(json, "grouping");
    return {
        directionsFromJson(requiredValue(json, "ordering")),
        grouping && !grouping->is_null() ? std::optional(directionsFromJson(*grouping)) : std::nullopt,
        fieldMapFromJson<MinerFilter>(requiredValue(json, "filters"), &MinerFilter::fromJson),
        requiredValue(json, "isolatedIps").get<std::vector<DeviceIpAddress>>(),
        json_helpers::optional<QString>(json, "search"),
    };
}

Json MinerListModifiers::toJson() const
{
    std::optional<Json> grouping;
    if (_grouping)
        grouping = directionsToJson(*_grouping);
    // Each inner pair starts with a string, which is what makes the library build an object here
    // and not an array.
    return Json{
        {"ordering", directionsToJson(_ordering)},
        {"grouping", grouping},
        {"filters", fieldMapToJson(_filters, [](const MinerFilter &filter) { return filter.toJson(); })},
        {"isolatedIps", _isolatedIps},
        {"search", _search},
    };
}
