/*
 * Talks to the Avalon pages for the repository's tasks and returns plain data, leaving the miner
 * record untouched. Unlocking and pool changes share one login helper, which turns the cookie of
 * the reply into a session. Both statistics reads go through the log page, and the full read adds
 * two more pages to it.
 */
#include "repository/repositories/canaan/canaan_receivers.h"

#include "device_api/api_session/session_cookie.h"
#include "device_api/device_apis/canaan/canaan_api_session.h"
#include "device_api/device_apis/canaan/canaan_device_api.h"
#include "exceptions/app_exception.h"
#include "repository/base/shared_handlers.h"

namespace {

const CanaanDeviceApi &api()
{
    static const CanaanDeviceApi instance;
    return instance;
}

// A login with `method`: the session of its cookie, or one without when the device refused.
QCoro::Task<std::shared_ptr<const CanaanApiSession>> login(DeviceApiRequestContext request,
                                                           UnlockMethod method)
{
    auto running =
        shared_handlers::loginOrRefusal(api().login(DeviceApiRequest<UnlockMethod>{request, method}));
    // No headers means the device refused the login; the session then still carries the method but
    // no cookie, and the caller has to check unlocked().
    const auto headers = co_await running;
    co_return std::make_shared<const CanaanApiSession>(
        std::move(method), headers ? session_cookie::find(*headers) : std::nullopt);
}

} // namespace

namespace canaan_receivers {

QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request)
{
    const auto method = shared_handlers::loginPasswordMethod(request.data, FirmwareVendorEnum::canaan);
    if (!method)
        co_return std::make_shared<const ApiSession>();
    auto running = login(request, *method);
    co_return co_await running;
}

QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request)
{
    return api().reboot(std::move(request));
}

QCoro::Task<std::optional<AvalonCgConfigDto>>
changePoolsReceiver(DeviceApiRequest<CanaanChangePoolsParam> request)
{
    ApiSessionPtr session = request.data.session;
    // Only a session of this family carries a method to log in with; any other session is used for
    // the write as it stands.
    if (const auto *canaan = sessionAs<CanaanApiSession>(session)) {
        auto running = login(request, canaan->unlockMethod());
        session = co_await running;
        if (!session->unlocked())
            throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
    }
    // The write has to finish before the read starts, or the read could return the old
    // configuration. Both use the session chosen above, not the one in the request's context.
    auto writing = api().setCgConfig(request.copyWithData(request.data.config, session));
    co_await writing;
    auto reading = api().getCgConfig(request.copyWithData(std::monostate(), session));
    co_return co_await reading;
}

QCoro::Task<CanaanUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    auto running = api().getCgLog(request);
    const auto log = co_await running;
    CanaanUpdateStatisticsResult result;
    // The summary and the statistics are taken separately, so a log page with just one of them
    // still gives a usable result.
    if (log && log->summary)
        result.summary = log->summary->summary;
    if (log && log->stats)
        result.stats = log->stats->stats;
    co_return result;
}

QCoro::Task<CanaanDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    // All three tasks are created before the first co_await, so the reads overlap instead of
    // queuing.
    auto statistics = updateStatsReceiver(request);
    auto minerInfo = api().getMinerInfo(request);
    auto config = api().getCgConfig(request);
    CanaanDiscoverResult result;
    // The cast assigns only the statistics part of the result; the two other members are filled by
    // the lines below.
    static_cast<CanaanUpdateStatisticsResult &>(result) = co_await statistics;
    result.minerInfo = co_await minerInfo;
    result.config = co_await config;
    co_return result;
}

} // namespace canaan_receivers
