#include "services/miners_service/list_modifiers/miner_list_computation.h"

#include "models/miner/miner_comparators.h"
#include "models/miner/miner_fields.h"
#include "services/miners_service/list_modifiers/miner_fits_predicate.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "util/parallel_chunks.h"

#include <algorithm>
#include <unordered_map>

namespace {

using FieldDirection = std::pair<MinerFieldEnum, OrderingDirectionEnum>;

// Records per run handed to one thread; a shorter list is computed by the worker alone.
constexpr std::size_t chunkSize = 2048;

// A device that passed the filters and the search, with its value of the sort field.
struct VisibleMiner {
    const MinerFields *record;
    MinerFieldValue sortValue;
};

// One group while the list is built: first per run of records, then for the whole list.
template <typename Miner>
struct MinerListGroup {
    MinerFieldValue key;
    std::vector<Miner> miners;
    DevicesTally tally;
};

// Groups found by their keys: a hash of the key narrows the search, equality decides.
template <typename Miner>
class MinerListGroups {
public:
    MinerListGroup<Miner> &groupOf(const MinerFieldValue &key)
    {
        auto &candidates = _byHash[hashOf(key)];
        for (std::size_t index : candidates)
            if (_groups[index].key == key)
                return _groups[index];
        candidates.push_back(_groups.size());
        return _groups.emplace_back(MinerListGroup<Miner>{.key = key});
    }

    std::vector<MinerListGroup<Miner>> &groups() { return _groups; }

private:
    static std::size_t hashOf(const MinerFieldValue &key)
    {
        if (const QString *text = std::get_if<QString>(&key))
            return qHash(*text);
        if (const int *number = std::get_if<int>(&key))
            return qHash(*number);
        if (const Hashrate *rate = std::get_if<Hashrate>(&key))
            return qHash(rate->hashCode());
        if (const DeviceIpAddress *ip = std::get_if<DeviceIpAddress>(&key))
            return qHash(*ip);
        return key.index(); // keys of the other types share one bucket per type
    }

    std::vector<MinerListGroup<Miner>> _groups;
    std::unordered_map<std::size_t, std::vector<std::size_t>> _byHash;
};

// What one run of records gives: the total of all of them, and the visible ones grouped, in
// list order, with the groups' totals.
struct ChunkResult {
    DevicesTally total;
    MinerListGroups<VisibleMiner> groups;
};

// The isolated records in the order of the isolated set (addresses without a record left
// out), or every record.
std::vector<const MinerFields *>
consideredRecords(const MinerListModifiers &modifiers,
                  const std::vector<std::shared_ptr<const MinerFields>> &records)
{
    std::vector<const MinerFields *> considered;
    if (modifiers.isolatedIps().empty()) {
        considered.reserve(records.size());
        for (const auto &record : records)
            considered.push_back(record.get());
        return considered;
    }
    std::unordered_map<DeviceIpAddress, const MinerFields *> byAddress;
    for (const auto &record : records)
        byAddress.emplace(record->ip(), record.get());
    for (const DeviceIpAddress &ip : modifiers.isolatedIps())
        if (const auto found = byAddress.find(ip); found != byAddress.end())
            considered.push_back(found->second);
    return considered;
}

class Computation {
public:
    Computation(const MinerListModifiers &modifiers,
                const std::vector<std::shared_ptr<const MinerFields>> &records)
        : _considered(consideredRecords(modifiers, records)),
          _sort(modifiers.ordering().empty() ? FieldDirection{MinerFieldEnum::ip, OrderingDirectionEnum::asc}
                                             : modifiers.ordering().front()),
          _fits(modifiers)
    {
        if (modifiers.grouping() && !modifiers.grouping()->empty())
            _grouping = modifiers.grouping()->front();
    }

    MinerListModificationResult run()
    {
        // Each device is tested on its own and sums and groups merge, so runs of devices are
        // worked on side by side, then merged in list order.
        std::vector<ChunkResult> chunks((_considered.size() + chunkSize - 1) / chunkSize);
        runInParallel(static_cast<int>(chunks.size()), [&](int chunk) { testChunk(chunk, chunks[chunk]); });

        DevicesTally total;
        DevicesTally filtered;
        MinerListGroups<const VisibleMiner *> merged;
        for (ChunkResult &chunk : chunks) {
            total.add(chunk.total);
            for (const MinerListGroup<VisibleMiner> &part : chunk.groups.groups()) {
                filtered.add(part.tally);
                MinerListGroup<const VisibleMiner *> &group = merged.groupOf(part.key);
                group.tally.add(part.tally);
                for (const VisibleMiner &miner : part.miners)
                    group.miners.push_back(&miner);
            }
        }
        std::vector<MinerListGroup<const VisibleMiner *>> &groups = merged.groups();
        if (_grouping && !_considered.empty())
            orderGroups(groups);

        MinerListModificationResult result{.groups = std::vector<MinersGroup>(groups.size()),
                                           .filteredSummary = filtered.summary().toNormalized(),
                                           .totalSummary = total.summary().toNormalized()};
        runInParallel(static_cast<int>(groups.size()),
                      [&](int index) { result.groups[index] = toMinersGroup(groups[index]); });
        for (const MinersGroup &group : result.groups)
            result.ips.insert(result.ips.end(), group.ips.begin(), group.ips.end());
        return result;
    }

private:
    void testChunk(int chunk, ChunkResult &result) const
    {
        const std::size_t begin = chunk * chunkSize;
        const std::size_t end = std::min(begin + chunkSize, _considered.size());
        for (std::size_t i = begin; i < end; ++i) {
            const MinerFields &record = *_considered[i];
            result.total.add(record);
            if (!_fits(record))
                continue;
            MinerListGroup<VisibleMiner> &group =
                result.groups.groupOf(_grouping ? record.getFieldValue(_grouping->first) : MinerFieldValue());
            group.tally.add(record);
            group.miners.push_back({.record = &record, .sortValue = record.getFieldValue(_sort.first)});
        }
    }

    // Sorted by the record comparator of the sort field, on the values read beforehand;
    // devices the comparator cannot tell apart keep the list's order.
    MinersGroup toMinersGroup(MinerListGroup<const VisibleMiner *> &group) const
    {
        const auto [field, direction] = _sort;
        std::stable_sort(
            group.miners.begin(), group.miners.end(),
            [&, field = field, direction = direction](const VisibleMiner *a, const VisibleMiner *b) {
                return MinerComparators::compareValues(field, direction, a->sortValue, a->record->ip(),
                                                       b->sortValue, b->record->ip()) < 0;
            });
        MinersGroup result{.key = group.key, .ips = {}, .summary = group.tally.summary().toNormalized()};
        result.ips.reserve(group.miners.size());
        for (const VisibleMiner *miner : group.miners)
            result.ips.push_back(miner->record->ip());
        return result;
    }

    // By the grouping field's value order, reversed for the descending direction.
    void orderGroups(std::vector<MinerListGroup<const VisibleMiner *>> &groups) const
    {
        const auto &compare = MinerFields::getFieldComparator(_grouping->first);
        const bool ascending = _grouping->second == OrderingDirectionEnum::asc;
        std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
            return (ascending ? compare(a.key, b.key) : compare(b.key, a.key)) < 0;
        });
    }

    std::vector<const MinerFields *> _considered;
    FieldDirection _sort;
    std::optional<FieldDirection> _grouping;
    MinerFitsPredicate _fits;
};

} // namespace

MinerListModificationResult
MinerListComputation::compute(const MinerListModifiers &modifiers,
                              const std::vector<std::shared_ptr<const MinerFields>> &records)
{
    return Computation(modifiers, records).run();
}
