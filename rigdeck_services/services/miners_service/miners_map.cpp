#include "services/miners_service/miners_map.h"

#include "models/miner/miner.h"

MinersMap::MinersMap() : _body(std::make_shared<const Body>()) { }

MinersMap::MinersMap(const Records &records)
{
    auto body = std::make_shared<Body>();
    body->records.reserve(records.size());
    body->positions.reserve(static_cast<qsizetype>(records.size()));
    for (const auto &miner : records)
        body->put(miner);
    _body = std::move(body);
}

void MinersMap::Body::put(std::shared_ptr<Miner> miner)
{
    const auto found = positions.constFind(miner->ip());
    if (found != positions.constEnd())
        records[*found] = std::move(miner);
    else
        append(std::move(miner));
}

void MinersMap::Body::append(std::shared_ptr<Miner> miner)
{
    positions.insert(miner->ip(), static_cast<qsizetype>(records.size()));
    records.push_back(std::move(miner));
}

std::shared_ptr<Miner> MinersMap::value(const DeviceIpAddress &address) const
{
    const auto found = _body->positions.constFind(address);
    return found == _body->positions.constEnd() ? nullptr : _body->records[*found];
}
