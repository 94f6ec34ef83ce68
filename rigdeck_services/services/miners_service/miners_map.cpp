#include "services/miners_service/miners_map.h"

#include "models/miner/miner.h"

MinersMap::MinersMap() : _body(std::make_shared<const Body>()) {}

std::shared_ptr<Miner> MinersMap::value(const DeviceIpAddress &address) const
{
    const auto found = _body->positions.constFind(address);
    return found == _body->positions.constEnd() ? nullptr : _body->records[*found];
}

MinersMap MinersMap::with(std::shared_ptr<Miner> miner) const
{
    auto body = std::make_shared<Body>(*_body);
    const auto found = body->positions.constFind(miner->ip());
    if (found != body->positions.constEnd()) {
        body->records[*found] = std::move(miner);
    } else {
        body->positions.insert(miner->ip(), size());
        body->records.push_back(std::move(miner));
    }
    return MinersMap(std::move(body));
}

MinersMap MinersMap::without(const DeviceIpAddress &address) const
{
    const auto found = _body->positions.constFind(address);
    if (found == _body->positions.constEnd())
        return *this;
    const qsizetype removed = *found;
    auto body = std::make_shared<Body>();
    body->records.reserve(_body->records.size() - 1);
    body->positions.reserve(size() - 1);
    for (qsizetype i = 0; i < size(); ++i) {
        if (i == removed)
            continue;
        body->positions.insert(_body->records[i]->ip(), body->records.size());
        body->records.push_back(_body->records[i]);
    }
    return MinersMap(std::move(body));
}
