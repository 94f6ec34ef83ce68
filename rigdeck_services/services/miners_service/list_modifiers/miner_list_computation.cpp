#include "services/miners_service/list_modifiers/miner_list_computation.h"

#include "models/miner/miner_comparators.h"
#include "models/miner/miner_field_descriptions.h"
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

// How the devices of a group are put in order: each device's key read once, then compared.
// By the sort field's comparator on its values.
class ValueOrder {
public:
    using Key = MinerFieldValue;

    explicit ValueOrder(FieldDirection sort) : _sort(sort) { }

    Key keyOf(const MinerFields &record) const { return record.getFieldValue(_sort.first); }
    int compare(const Key &a, const DeviceIpAddress &aIp, const Key &b, const DeviceIpAddress &bIp) const
    {
        return MinerComparators::compareValues(_sort.first, _sort.second, a, aIp, b, bIp);
    }

private:
    FieldDirection _sort;
};

// The same order for a field ordered by the numbers of its values, on the numbers: a sort
// compares each device many times, and a comparison through the field's comparator costs many
// times one of two numbers.
class NumberOrder {
public:
    using Key = std::optional<double>;

    explicit NumberOrder(FieldDirection sort) : _sort(sort) { }

    Key keyOf(const MinerFields &record) const { return orderNumber(record.getFieldValue(_sort.first)); }
    int compare(const Key &a, const DeviceIpAddress &aIp, const Key &b, const DeviceIpAddress &bIp) const
    {
        const bool ascending = _sort.second == OrderingDirectionEnum::asc;
        return MinerComparators::breakTie(
            _sort.first, ascending ? compareOrderNumbers(a, b) : compareOrderNumbers(b, a), aIp, bIp);
    }

private:
    FieldDirection _sort;
};

// A device that passed the filters and the search, with its sort key.
template <typename Key>
struct VisibleMiner {
    const MinerFields *record;
    Key key;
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
template <typename Key>
struct ChunkResult {
    DevicesTally total;
    MinerListGroups<VisibleMiner<Key>> groups;
};

// The records the list is made of, read in place: the isolated ones in the order of the isolated
// set (addresses without a record left out), or every record.
class ConsideredRecords {
public:
    ConsideredRecords(const MinerListModifiers &modifiers,
                      std::vector<std::shared_ptr<const MinerFields>> &records)
        : _records(records)
    {
        if (modifiers.isolatedIps().empty())
            return;
        std::unordered_map<DeviceIpAddress, std::size_t> byAddress;
        for (std::size_t index = 0; index < records.size(); ++index)
            byAddress.emplace(records[index]->ip(), index);
        _isolated.emplace();
        for (const DeviceIpAddress &ip : modifiers.isolatedIps())
            if (const auto found = byAddress.find(ip); found != byAddress.end())
                _isolated->push_back(found->second);
    }

    std::size_t size() const { return _isolated ? _isolated->size() : _records.size(); }
    bool empty() const { return size() == 0; }
    const MinerFields &operator[](std::size_t index) const { return *_records[recordIndex(index)]; }
    // Lets go of the record; it is not read again.
    void release(std::size_t index) { _records[recordIndex(index)].reset(); }

private:
    std::size_t recordIndex(std::size_t index) const { return _isolated ? (*_isolated)[index] : index; }

    std::vector<std::shared_ptr<const MinerFields>> &_records;
    std::optional<std::vector<std::size_t>> _isolated;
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

template <typename Order>
class Computation {
public:
    using Key = typename Order::Key;
    using Visible = VisibleMiner<Key>;

    Computation(const MinerListModifiers &modifiers, std::vector<std::shared_ptr<const MinerFields>> &records,
                Order order)
        : _considered(modifiers, records), _order(order), _fits(modifiers)
    {
        if (modifiers.grouping() && !modifiers.grouping()->empty())
            _grouping = modifiers.grouping()->front();
    }

    MinerListModificationResult run()
    {
        // Each device is tested on its own and sums and groups merge, so runs of devices are
        // worked on side by side, then merged in list order.
        std::vector<ChunkResult<Key>> chunks((_considered.size() + chunkSize - 1) / chunkSize);
        runInParallel(static_cast<int>(chunks.size()), [&](int chunk) { testChunk(chunk, chunks[chunk]); });

        DevicesTally total;
        DevicesTally filtered;
        MinerListGroups<const Visible *> merged;
        for (ChunkResult<Key> &chunk : chunks) {
            total.add(chunk.total);
            for (const MinerListGroup<Visible> &part : chunk.groups.groups()) {
                filtered.add(part.tally);
                MinerListGroup<const Visible *> &group = merged.groupOf(part.key);
                group.tally.add(part.tally);
                for (const Visible &miner : part.miners)
                    group.miners.push_back(&miner);
            }
        }
        std::vector<MinerListGroup<const Visible *>> &groups = merged.groups();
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
    void testChunk(int chunk, ChunkResult<Key> &result)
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
            if (!_fits(record)) {
                _considered.release(i);
                continue;
            }
            MinerListGroup<Visible> &group =
                result.groups.groupOf(_grouping ? record.getFieldValue(_grouping->first) : MinerFieldValue());
            group.tally.add(record);
            group.miners.push_back({.record = &record, .key = _order.keyOf(record)});
        }
    }

    // Sorted by the record comparator of the sort field, on the keys read beforehand; devices
    // the comparator cannot tell apart keep the list's order.
    MinersGroup toMinersGroup(MinerListGroup<const Visible *> &group) const
    {
        std::vector<const Visible *> &miners = group.miners;
        std::stable_sort(miners.begin(), miners.end(), [this](const Visible *a, const Visible *b) {
            return _order.compare(a->key, a->record->ip(), b->key, b->record->ip()) < 0;
        });
        MinersGroup result{.key = group.key, .ips = {}, .summary = group.tally.summary().toNormalized()};
        result.ips.reserve(miners.size());
        // Each copy counts a reference in the block of the address's text, which lies apart from
        // the record, as the record lies apart from the others: the record is asked for first,
        // and the text once the record, which says where it is, has arrived.
        for (std::size_t i = 0; i < miners.size(); ++i) {
            if (i + 2 * prefetchDistance < miners.size())
                __builtin_prefetch(&miners[i + 2 * prefetchDistance]->record->ip());
            if (i + prefetchDistance < miners.size())
                __builtin_prefetch(miners[i + prefetchDistance]->record->ip().address().constData(), 1);
            result.ips.push_back(miners[i]->record->ip());
        }
        return result;
    }

    // By the grouping field's value order, reversed for the descending direction.
    void orderGroups(std::vector<MinerListGroup<const Visible *>> &groups) const
    {
        const auto &compare = MinerFields::getFieldComparator(_grouping->first);
        const bool ascending = _grouping->second == OrderingDirectionEnum::asc;
        std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
            return (ascending ? compare(a.key, b.key) : compare(b.key, a.key)) < 0;
        });
    }

    ConsideredRecords _considered;
    Order _order;
    std::optional<FieldDirection> _grouping;
    MinerFitsPredicate _fits;
};

} // namespace

MinerListModificationResult
MinerListComputation::compute(const MinerListModifiers &modifiers,
                              std::vector<std::shared_ptr<const MinerFields>> &records)
{
    const FieldDirection sort = modifiers.ordering().empty()
                                    ? FieldDirection{MinerFieldEnum::ip, OrderingDirectionEnum::asc}
                                    : modifiers.ordering().front();
    if (MinerFieldDescriptions::describe(sort.first).ordersByNumber())
        return Computation(modifiers, records, NumberOrder(sort)).run();
    return Computation(modifiers, records, ValueOrder(sort)).run();
}
