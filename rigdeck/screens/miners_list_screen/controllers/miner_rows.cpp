/*
 * Looks devices up through two parallel vectors in a shared body: keys[i] is the address key of
 * rows[i]. find turns a key into a place and value turns that place into a record, so both vectors
 * must have the same length and order.
 */
#include "screens/miners_list_screen/controllers/miner_rows.h"

#include "models/miner/miner.h"

#include <QDebug>

MinerRows::MinerRows() : _body(std::make_shared<const Body>()) { }

// Copies rows into the first argument rather than moving it: arguments are evaluated in no fixed
// order, so a move could empty rows before keysOf reads them.
MinerRows::MinerRows(Rows rows) : MinerRows(rows, keysOf(rows)) { }

MinerRows::MinerRows(Rows rows, std::vector<qint64> keys)
{
    auto body = std::make_shared<Body>();
    body->rows = std::move(rows);
    body->keys = std::move(keys);
    _body = std::move(body);
}

std::vector<qint64> MinerRows::keysOf(const Rows &rows)
{
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows)
        keys.push_back(row->ip().identityKey());
    return keys;
}

qsizetype MinerRows::find(qint64 key, qsizetype place) const
{
    const auto &keys = _body->keys;
    if (place >= 0 && place < qsizetype(keys.size()) && keys[std::size_t(place)] == key)
        return place;
    if (!_body->index) {
        QHash<qint64, qsizetype> index;
        index.reserve(qsizetype(keys.size()));
        // For a key that occurs twice the later place wins, as insert replaces the earlier one.
        for (qsizetype i = 0; i < qsizetype(keys.size()); ++i)
            index.insert(keys[std::size_t(i)], i);
        _body->index = std::move(index);
    }
    return _body->index->value(key, -1);
}

std::shared_ptr<Miner> MinerRows::value(const DeviceIpAddress &address, qsizetype place) const
{
    return value(address.identityKey(), place);
}

std::shared_ptr<Miner> MinerRows::value(qint64 key, qsizetype place) const
{
    const qsizetype found = find(key, place);
    return found < 0 ? nullptr : _body->rows[std::size_t(found)];
}

QDebug operator<<(QDebug debug, const MinerRows &rows)
{
    return debug << "MinerRows(" << rows.size() << ")";
}
