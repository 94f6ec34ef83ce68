/*
 * Sends the LuxOS commands and gathers their replies. The two reads fill the same result type, the
 * discovery with more parts, and reduce each reply to the piece the appliers use. The removal is a
 * chain instead: it needs a session id before it can send the uninstall command.
 */
#include "repository/repositories/luxor/luxor_receivers.h"

#include "device_api/device_apis/luxor/luxor_api_session.h"
#include "device_api/device_apis/luxor/luxor_device_api.h"
#include "exceptions/app_exception.h"

namespace {

const LuxorDeviceApi api;

// The first session with an id, if any.
std::optional<LuxorApiSession> sessionOf(const std::optional<LuxorSessionResponseDto> &record)
{
    // Entries with an empty id are passed over: ids "" and "a1" give the session "a1". No reply
    // and a reply without a usable id both end in nullopt.
    if (record)
        for (const LuxorSessionDto &entry : record->session)
            if (!entry.sessionId.isEmpty())
                return LuxorApiSession(entry.sessionId);
    return std::nullopt;
}

} // namespace

namespace luxor_receivers {

// The request is taken by value, so the coroutine holds its own copy while it is suspended; a
// reference could outlive the caller's object.
QCoro::Task<LuxorUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    // Every command is started before the first co_await. Awaiting each call where it is made
    // would run them one after another and add up their waiting times.
    auto summary = api.summary(request);
    auto stats = api.stats(request);
    auto temps = api.temps(request);
    auto power = api.power(request);
    LuxorUpdateStatisticsResult result;
    result.summary = payloadOf(co_await summary, &CgminerSummaryDto::summary);
    result.stats = payloadOf(co_await stats, &CgminerStatsDto::stats);
    result.temps = entriesOf(co_await temps, &BraiinsLuxorTempsResponseDto::temps);
    result.power = firstEntryOf(co_await power, &LuxorPowerResponseDto::power);
    co_return result;
}

QCoro::Task<LuxorUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    // Started together as in updateStatsReceiver(); the order of the awaits below only decides
    // when each result is stored.
    auto version = api.version(request);
    auto config = api.config(request);
    auto summary = api.summary(request);
    auto temps = api.temps(request);
    auto power = api.power(request);
    auto stats = api.stats(request);
    auto pools = api.pools(request);
    LuxorUpdateStatisticsResult result;
    result.version = firstEntryOf(co_await version, &LuxorVersionResponseDto::version);
    result.config = firstEntryOf(co_await config, &LuxorConfigResponseDto::config);
    result.summary = payloadOf(co_await summary, &CgminerSummaryDto::summary);
    result.temps = entriesOf(co_await temps, &BraiinsLuxorTempsResponseDto::temps);
    result.power = firstEntryOf(co_await power, &LuxorPowerResponseDto::power);
    result.stats = payloadOf(co_await stats, &CgminerStatsDto::stats);
    // Kept as the whole reply, unlike the other parts; the applier checks whether it contains a
    // pool list.
    result.pools = co_await pools;
    co_return result;
}

QCoro::Task<CgminerResponseDto> removeFirmwareReceiver(DeviceApiRequest<std::any> request)
{
    // The commands that look for a session send no parameter, whatever the task carries.
    const DeviceApiRequestContext bare = request;
    auto open = api.session(bare);
    auto session = sessionOf(co_await open);
    // A log-on is tried only when no open session was found. Its reply has the same form, so
    // sessionOf() reads both.
    if (!session) {
        auto logon = api.logon(bare);
        session = sessionOf(co_await logon);
    }
    // Stops here so that the uninstall command is never sent without a session id.
    if (!session)
        throw AppException(QStringLiteral("error.operation_cancelled"),
                           {.messageParams = QStringList{
                                QStringLiteral("Session not found or expired. Try again in a minute")}});
    // Uses the full request again, not the bare context of the session commands.
    auto uninstall = api.uninstallLuxOs(request, session->sessionId());
    co_return co_await uninstall;
}

} // namespace luxor_receivers
