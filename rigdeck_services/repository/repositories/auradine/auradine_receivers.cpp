/*
 * Runs the network side of the Auradine tasks as coroutines and returns plain results, leaving the
 * miner record alone. Reads go through the interface they are given, while login and commands use
 * one shared HTTP client. A discovery contains a whole statistics read and adds the identity
 * report and the pools.
 */
#include "repository/repositories/auradine/auradine_receivers.h"

#include "device_api/device_apis/auradine/auradine_api_session.h"
#include "device_api/device_apis/auradine/auradine_device_api.h"
#include "repository/base/shared_handlers.h"

namespace {

const AuradineDeviceApi &httpApi()
{
    static const AuradineDeviceApi instance;
    return instance;
}

} // namespace

namespace auradine_receivers {

// QCoro tasks start when called, so the three reads are already under way before the first
// co_await. Awaiting each call directly would run them one after another.
QCoro::Task<AuradineStatisticsResult> updateStatsReceiver(const AuradineDeviceInterface &api,
                                                          DeviceApiRequest<std::any> request)
{
    auto fan = api.fan(request);
    auto summary = api.auradineSummary(request);
    auto temperature = api.temperature(request);
    AuradineStatisticsResult result;
    const auto fans = co_await fan;
    if (fans)
        result.fans = fans->toFanList();
    const auto summaries = co_await summary;
    // A summary with an empty list counts as no summary, so it does not keep the device online by
    // itself.
    if (summaries && !summaries->entries.empty())
        result.summary = summaries->entries.front();
    result.temperature = co_await temperature;
    co_return result;
}

QCoro::Task<AuradineDiscoverResult> discoverReceiver(const AuradineDeviceInterface &api,
                                                     DeviceApiRequest<std::any> request)
{
    auto statistics = updateStatsReceiver(api, request);
    auto report = api.ipReport(request);
    auto pools = api.auradinePools(request);
    AuradineDiscoverResult result;
    // Assigns only the inherited statistics part; the report and the pools are filled below.
    static_cast<AuradineStatisticsResult &>(result) = co_await statistics;
    const auto reports = co_await report;
    result.pools = co_await pools;
    // A missing report is accepted and leaves ipReport empty, but an empty list is an error. The
    // check follows the three awaits, so no read is still running when it throws.
    if (reports && reports->entries.empty())
        throw AppException(QStringLiteral("The identity report lists no device"));
    if (reports)
        result.ipReport = reports->entries.front();
    co_return result;
}

QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request)
{
    const auto method = shared_handlers::loginPasswordMethod(request.data, FirmwareVendorEnum::auradine);
    if (!method)
        co_return std::make_shared<const ApiSession>();
    // An empty result is a refused login and becomes a plain session below; an exception passes on
    // to the caller.
    auto login = shared_handlers::loginOrRefusal(httpApi().unlock(request.copyWithData(*method)));
    auto session = co_await login;
    if (!session)
        co_return std::make_shared<const ApiSession>();
    co_return std::make_shared<const AuradineApiSession>(std::move(*session));
}

// Reboot and restart use the same device call and differ only in the command put into the request.
QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request)
{
    return httpApi().restart(request.copyWithData(AuradineRestartCommandDto::reboot()));
}

QCoro::Task<void> restartReceiver(DeviceApiRequest<std::any> request)
{
    return httpApi().restart(request.copyWithData(AuradineRestartCommandDto::restart()));
}

QCoro::Task<void> changePoolsReceiver(DeviceApiRequest<AuradinePoolConfigurationChangeDto> request)
{
    return httpApi().updatePools(std::move(request));
}

} // namespace auradine_receivers
