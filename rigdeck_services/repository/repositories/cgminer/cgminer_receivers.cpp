/*
 * Sends the cgminer commands of a read and gathers the replies into one result, where a command
 * without an answer leaves its member empty.
 */
#include "repository/repositories/cgminer/cgminer_receivers.h"

#include "device_api/device_apis/cgminer/cgminer_api.h"

namespace {
const CgMinerApi api;
}

namespace cgminer_receivers {

// All four commands are started before the first co_await, so a slow reply does not hold back the
// sending of the others; the order of awaiting only decides which member is filled first.
QCoro::Task<CgMinerUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    auto stats = api.stats(request);
    auto summary = api.summary(request);
    auto devDetails = api.devDetails(request);
    auto pools = api.pools(request);
    CgMinerUpdateStatisticsResult result;
    result.stats = co_await stats;
    result.summary = co_await summary;
    result.devDetails = co_await devDetails;
    result.pools = co_await pools;
    co_return result;
}

QCoro::Task<CgMinerUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    auto stats = api.stats(request);
    auto summary = api.summary(request);
    CgMinerUpdateStatisticsResult result;
    result.stats = co_await stats;
    result.summary = co_await summary;
    co_return result;
}

} // namespace cgminer_receivers
