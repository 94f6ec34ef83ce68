#include "services/miners_service/list_modifiers/miner_list_computation.h"

#include "models/miner/miner_comparators.h"
#include "models/miner/miner_fields.h"
#include "services/miners_service/list_modifiers/miner_fits_predicate.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "util/parallel_chunks.h"

#include <algorithm>
#include <optional>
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

// The records the list is made of, read in place: the isolated ones in the order of the isolated
// set (addresses without a record left out), or every record.
class ConsideredRecords {
public:
    ConsideredRecords(const MinerListModifiers &modifiers,
                      const std::vector<std::shared_ptr<const MinerFields>> &records)
        : _records(records)
    {
        if (modifiers.isolatedIps().empty())
            return;
        std::unordered_map<DeviceIpAddress, const MinerFields *> byAddress;
        for (const auto &record : records)
            byAddress.emplace(record->ip(), record.get());
        _isolated.emplace();
        for (const DeviceIpAddress &ip : modifiers.isolatedIps())
            if (const auto found = byAddress.find(ip); found != byAddress.end())
                _isolated->push_back(found->second);
    }

    std::size_t size() const { return _isolated ? _isolated->size() : _records.size(); }
    bool empty() const { return size() == 0; }
    const MinerFields &operator[](std::size_t index) const
    {
        return _isolated ? *(*_isolated)[index] : *_records[index];
    }

private:
    const std::vector<std::shared_ptr<const MinerFields>> &_records;
    std::optional<std::vector<const MinerFields *>> _isolated;
};

// Asks for every cache line of a record. The records lie apart in memory and a test reads
// several of their lines; asked for a few records before their turn, they arrive while the
// records before them are tested instead of one wait after the other.
void prefetchRecord(const MinerFields &record)
{
    const char *bytes = reinterpret_cast<const char *>(&record);
    for (std::size_t offset = 0; offset < sizeof(MinerFields); offset += 64)
        __builtin_prefetch(bytes + offset);
}

// How many records before its turn a record is asked for: enough for its lines to arrive,
// few enough that they are still in the cache at its turn. Its texts are asked for halfway,
// once the record itself, which says where they are, has arrived.
constexpr std::size_t prefetchDistance = 8;

class Computation {
public:
    Computation(const MinerListModifiers &modifiers,
                const std::vector<std::shared_ptr<const MinerFields>> &records)
        : _considered(modifiers, records),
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
        std::size_t visible = 0;
        for (const MinersGroup &group : result.groups)
            visible += group.ips.size();
        result.ips.reserve(visible);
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
            if (i + prefetchDistance < end)
                prefetchRecord(_considered[i + prefetchDistance]);
            if (i + prefetchDistance / 2 < end)
                _fits.prefetchFilterTexts(_considered[i + prefetchDistance / 2]);
            const MinerFields &record = _considered[i];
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

    ConsideredRecords _considered;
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
