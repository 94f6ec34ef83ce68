/*
 * Builds the body that copies of a map share, and looks records up in it. The constructor from
 * records must find repeated addresses, so it makes the index on the way, while ofDistinct leaves
 * that to the first lookup. A body is filled before it is handed over as const.
 */
#include "services/miners_service/miners_map.h"

#include "models/miner/miner.h"

MinersMap::MinersMap() : _body(std::make_shared<const Body>()) { }

MinersMap::MinersMap(const Records &records)
{
    auto body = std::make_shared<Body>();
    body->records.reserve(records.size());
    QHash<DeviceIpAddress, qsizetype> places;
    places.reserve(static_cast<qsizetype>(records.size()));
    for (const auto &miner : records) {
        const auto found = places.constFind(miner->ip());
        if (found != places.constEnd()) {
            // For A1, B, A2 the records become A2, B, and the index stays right as no place moves.
            body->records[*found] = miner;
        } else {
            places.insert(miner->ip(), static_cast<qsizetype>(body->records.size()));
            body->records.push_back(miner);
        }
    }
    body->madeIndex = std::move(places);
    _body = std::move(body);
}

MinersMap MinersMap::ofDistinct(Records records)
{
    auto body = std::make_shared<Body>();
    body->records = std::move(records);
    return MinersMap(std::move(body));
}

const QHash<DeviceIpAddress, qsizetype> &MinersMap::Body::index() const
{
    if (!madeIndex) {
        madeIndex.emplace();
        madeIndex->reserve(static_cast<qsizetype>(records.size()));
        // insert replaces, so an address present twice would lead to its last record.
        for (qsizetype i = 0; i < static_cast<qsizetype>(records.size()); ++i)
            madeIndex->insert(records[i]->ip(), i);
    }
    return *madeIndex;
}

std::shared_ptr<Miner> MinersMap::value(const DeviceIpAddress &address) const
{
    const auto &index = _body->index();
    const auto found = index.constFind(address);
    return found == index.constEnd() ? nullptr : _body->records[*found];
}
