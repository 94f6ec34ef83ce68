/*
 * Shares one row object per address through an index of weak references. row() reuses or makes a
 * row, whose deleter removes its entry; follow() moves the live rows to new records and returns
 * those without one.
 */
#include "screens/miners_list_screen/controllers/live_miner_rows.h"

#include "models/miner/miner.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"

LiveMinerRows::LiveMinerRows(Make make) : _make(std::move(make)) { }

std::shared_ptr<MinerController> LiveMinerRows::row(const std::shared_ptr<Miner> &record)
{
    const qint64 key = record->ip().identityKey();
    if (auto live = find(key)) {
        live->follow(record);
        return live;
    }
    // Held weakly because a row may outlive this object; its deleter then only deletes the row.
    const std::weak_ptr<Index> index = _rows;
    std::shared_ptr<MinerController> made(_make(record), [index, key](MinerController *row) {
        // An entry made anew for the address meanwhile stays.
        if (const auto rows = index.lock())
            if (const auto it = rows->find(key); it != rows->end() && it->expired())
                rows->erase(it);
        delete row;
    });
    _rows->insert(key, made);
    return made;
}

std::shared_ptr<MinerController> LiveMinerRows::find(qint64 key) const
{
    const auto it = _rows->constFind(key);
    // An entry whose row is already gone gives null, like a missing one.
    return it == _rows->cend() ? nullptr : it->lock();
}

std::vector<std::shared_ptr<MinerController>> LiveMinerRows::follow(const MinerRows &records)
{
    std::vector<std::shared_ptr<MinerController>> left;
    // all() returns owning references, so a row whose other holders let go during the loop cannot
    // change the index under it.
    for (const auto &row : all()) {
        if (const auto record = records.value(row->miner()->ip()))
            row->follow(record);
        else
            left.push_back(row);
    }
    return left;
}

std::vector<std::shared_ptr<MinerController>> LiveMinerRows::all() const
{
    std::vector<std::shared_ptr<MinerController>> rows;
    rows.reserve(std::size_t(_rows->size()));
    for (const auto &weak : *_rows)
        if (auto row = weak.lock())
            rows.push_back(std::move(row));
    return rows;
}
