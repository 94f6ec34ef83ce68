#include "screens/miners_list_screen/controllers/miner_rows.h"

#include "screens/miners_list_screen/controllers/miner_controller.h"

#include <QDebug>

MinerRows::MinerRows() : _body(std::make_shared<const Body>()) { }

MinerRows::MinerRows(Rows rows)
{
    auto body = std::make_shared<Body>();
    body->byAddress.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        body->byAddress.insert(row->miner()->ip(), row);
    body->rows = std::move(rows);
    _body = std::move(body);
}

std::shared_ptr<MinerController> MinerRows::value(const DeviceIpAddress &address) const
{
    return _body->byAddress.value(address);
}

QDebug operator<<(QDebug debug, const MinerRows &rows)
{
    return debug << "MinerRows(" << rows.size() << ")";
}
