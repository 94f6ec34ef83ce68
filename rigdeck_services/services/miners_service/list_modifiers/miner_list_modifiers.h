#pragma once

#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_fields.h"
#include "runtime/device_ip_address.h"
#include "runtime/isolate/isolate_result.h"
#include "services/miners_service/list_modifiers/miner_field_map.h"
#include "services/miners_service/list_modifiers/miner_filter.h"
#include "services/miners_service/list_modifiers/miner_list_modification_result.h"
#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// How the device list of a network group is ordered, grouped, filtered, searched and
// narrowed to isolated devices. Immutable: every edit makes a new record.
class MinerListModifiers {
public:
    using Directions = MinerFieldMap<OrderingDirectionEnum>;
    using Filters = MinerFieldMap<MinerFilter>;

    // No ordering, grouping, filter, isolated device or search text.
    MinerListModifiers() = default;
    // An address given twice in `isolatedIps` keeps its first place.
    MinerListModifiers(Directions ordering, std::optional<Directions> grouping, Filters filters,
                       std::vector<DeviceIpAddress> isolatedIps, std::optional<QString> search);

    // Only the first entry counts; the address ascending without one.
    const Directions &ordering() const { return _ordering; }
    // Only the first entry counts: the field whose values the devices are grouped by, and
    // the order of the groups.
    const std::optional<Directions> &grouping() const { return _grouping; }
    const Filters &filters() const { return _filters; }
    const std::vector<DeviceIpAddress> &isolatedIps() const { return _isolatedIps; }
    const std::optional<QString> &search() const { return _search; }

    struct Changes {
        std::optional<Filters> filters;
        std::optional<Directions> grouping;
        std::optional<std::vector<DeviceIpAddress>> isolatedIps;
        std::optional<Directions> ordering;
        std::optional<QString> search;
    };
    // Given values replace, absent ones keep: a search text goes only with `reset`.
    MinerListModifiers copyWith(Changes changes) const;
    // Drops the search text, and the filters too with `clearFilters`.
    MinerListModifiers reset(bool clearFilters) const;
    // Neither filters nor isolated devices; ordering, grouping and search do not count.
    bool isFiltrationEmpty() const;

    // Detached copies of device records, which any thread may read.
    using Copies = std::vector<std::shared_ptr<const MinerFields>>;

    // The list of `records` (pointers or shared pointers to device records, in the list's
    // order, one per address), computed in the worker pool on detached copies of them: the
    // copy a miner record keeps of itself until it changes, else one made here.
    template <typename Records>
    IsolateResult<MinerListModificationResult> apply(const Records &records) const
    {
        Copies copies;
        copies.reserve(records.size());
        for (const auto &record : records) {
            if constexpr (requires { record->sharedCopy(); })
                copies.push_back(record->sharedCopy());
            else
                copies.push_back(std::make_shared<const MinerFields>(record->copy()));
        }
        return applyToCopies(std::move(copies));
    }
    IsolateResult<MinerListModificationResult> applyToCopies(Copies copies) const;

    // Maps compare by their entries in any order, the isolated addresses as a set.
    bool operator==(const MinerListModifiers &other) const;

    // Throws std::invalid_argument (or a JSON type error) on a missing required key, a wrong
    // type or a field or direction name that names no member.
    static MinerListModifiers fromJson(const Json &json);
    Json toJson() const;

private:
    Directions _ordering;
    std::optional<Directions> _grouping = Directions();
    Filters _filters;
    std::vector<DeviceIpAddress> _isolatedIps;
    std::optional<QString> _search;
};
