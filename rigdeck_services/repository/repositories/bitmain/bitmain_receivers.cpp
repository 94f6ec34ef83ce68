/*
 * Runs the network and plugin side of the stock Antminer tasks and returns results for the
 * appliers. S-series and Z-series devices have different calls, so reads ask both ways at once,
 * while writes try one and fall back to the other. Firmware work goes to the native plugin, whose
 * events ffiCallback turns into progress values and log messages for the request's callback.
 */
#include "repository/repositories/bitmain/bitmain_receivers.h"

#include "device_api/device_apis/bitmain/bitmain_device_api.h"
#include "exceptions/app_exception.h"
#include "models/settings/unlock_settings.h"
#include "plugin_support/native_plugin/native_plugin.h"
#include "runtime/logging/app_log_message.h"
#include "util/finally.h"

namespace {

const BitmainDeviceApi api;

// Counts the first attempt too, so a failing install is repeated at most twice.
constexpr int installTries = 3;

// The name is compared without regard to case. The levels all, nothing and off are filter settings
// and not levels of a message, so they become trace, as does an unknown name.
LogLevel levelNamed(const QString &text)
{
    for (const auto &[level, name] : EnumNames<LogLevel>::table)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return level == LogLevel::all || level == LogLevel::nothing || level == LogLevel::off
                       ? LogLevel::trace
                       : level;
    return LogLevel::trace;
}

std::optional<UnlockMethod> bitmainMethod(const std::any &payload)
{
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so that case ends as no method.
    const auto *settings = std::any_cast<UnlockSettings>(&payload);
    if (!settings)
        return std::nullopt;
    const auto entry = settings->minersUnlock.find(FirmwareVendorEnum::bitmain);
    return entry == settings->minersUnlock.end() ? std::nullopt : entry->second;
}

// A method of the right type still needs both its login and its password.
bool canLogIn(const UnlockMethod &method)
{
    return method.type == UnlockTypeEnum::loginPassword && method.login && method.password;
}

} // namespace

BitmainDiscoverResult
BitmainDiscoverResult::fromUpdateStatistic(std::optional<MinerTypeDto> minerType,
                                           std::optional<AntminerSystemInfoDto> systemInfo,
                                           BitmainUpdateStatisticsResult statistics)
{
    // The order follows the members of the result: the statistics come first, although they are
    // the last parameter.
    return {std::move(statistics), std::move(systemInfo), std::move(minerType)};
}

namespace bitmain_receivers {

// Only a missing method is an error here. A method that cannot log in gives a plain session
// without sending a request, and a failed login gives one as well; unlockApplier then reports the
// device as not unlocked.
QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request)
{
    const auto method = bitmainMethod(request.data);
    if (!method)
        throw AppException(QStringLiteral("error.no_unlock_method"));
    if (!canLogIn(*method))
        co_return std::make_shared<const ApiSession>();
    auto unlocking = api.unlock(request.copyWithData(*method));
    // Every failure ends here, time-outs included, and leads to the plain session below.
    try {
        co_return co_await unlocking;
    } catch (...) { }
    co_return std::make_shared<const ApiSession>();
}

// The five reads are started before the first is awaited, so they overlap and the slowest one sets
// the total time.
QCoro::Task<BitmainUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequestContext request)
{
    auto config = api.getMinerConfig(request);
    auto sSeriesStats = api.getSSeriesStats(request);
    auto zSeriesStats = api.getZSeriesStats(request);
    auto sSeriesBlink = api.getSSeriesBlink(request);
    auto zSeriesBlink = api.getZSeriesBlink(request);
    BitmainUpdateStatisticsResult result;
    result.config = co_await config;
    result.sSeriesStats = co_await sSeriesStats;
    result.zSeriesStats = co_await zSeriesStats;
    const std::optional<bool> sBlink = co_await sSeriesBlink;
    const std::optional<bool> zBlink = co_await zSeriesBlink;
    // Chosen by whether the S-series read answered, not by its value: an S-series false wins over
    // a Z-series true.
    result.blink = sBlink ? sBlink : zBlink;
    co_return result;
}

// The statistics read starts its own five requests, and the two here join them before anything is
// awaited.
QCoro::Task<BitmainDiscoverResult> discoverReceiver(DeviceApiRequestContext request)
{
    auto statistics = updateStatsReceiver(request);
    auto systemInfo = api.getSystemInfo(request);
    auto minerType = api.getMinerType(request);
    auto readStatistics = co_await statistics;
    auto readSystemInfo = co_await systemInfo;
    co_return BitmainDiscoverResult::fromUpdateStatistic(co_await minerType, std::move(readSystemInfo),
                                                         std::move(readStatistics));
}

// The Z-series write goes first, and its false result leads to the S-series write, which takes the
// configuration as JSON text. If the Z-series call throws, the S-series one is not tried. A reply
// marked as failed becomes an exception with the device's message.
QCoro::Task<MinerRestartResponse> changePoolsReceiver(DeviceApiRequest<AntminerConfDto> request)
{
    auto zSeriesWrite = api.setZMinerConfig(request);
    if (!co_await zSeriesWrite) {
        const QString json = QString::fromStdString(request.data.toJson().dump());
        auto sSeriesWrite = api.setSMinerConfig(request.copyWithData(json));
        const AntminerConfigResponseDto reply = co_await sSeriesWrite;
        if (reply.failed())
            throw AppException(reply.msg);
    }
    co_return MinerRestartResponse{};
}

QCoro::Task<void> findMinerReceiver(DeviceApiRequest<IsEnabledParam> request)
{
    // C++ does not allow co_await inside a catch block, so the flag carries the outcome out to the
    // second attempt. An S-series failure is dropped, while a Z-series one reaches the caller.
    bool sSeriesDone = false;
    auto sSeries = api.setSSeriesBlink(request);
    try {
        co_await sSeries;
        sSeriesDone = true;
    } catch (...) { }
    if (sSeriesDone)
        co_return;
    auto zSeries = api.setZSeriesBlink(request);
    co_await zSeries;
}

QCoro::Task<void> rebootReceiver(DeviceApiRequestContext request)
{
    return api.reboot(std::move(request));
}

QCoro::Task<void> updateStockFirmwareReceiver(DeviceApiRequest<UpdateFirmwareParam> request)
{
    return api.updateFirmware(std::move(request));
}

QCoro::Task<ResultEvent> installFirmwareReceiver(DeviceApiRequest<InstallFirmwareTaskParam> request)
{
    // The coroutine uses the `request` captured in this lambda object, so the lambda must outlive
    // it. As a named local it stays in this frame until the await below ends; calling a temporary
    // lambda would leave the capture dangling.
    const auto install = [request]() -> QCoro::Task<ResultEvent> {
        const DeviceApiTimeouts overrides = request.timeoutSettings.value_or(DeviceApiTimeouts{});
        for (int attempt = 1;; ++attempt) {
            // Built anew in each round because the attempt number, starting at 1, is part of the
            // parameters.
            const InstallFirmwareParam param = request.data.toFfiParam(
                request.host.hostText(), attempt, overrides.sendTimeout, overrides.connectTimeout);
            auto installing = NativePlugin::installFirmware(param, ffiCallback(request));
            try {
                // Success leaves the loop at once. Only an FfiResultException leads to another
                // round, and the third one is thrown on; any other exception ends the install on
                // its first occurrence.
                co_return co_await installing;
            } catch (const FfiResultException &) {
                if (attempt == installTries)
                    throw;
            }
        }
    };
    // Progress is reported as 1.0 once the install has ended, whether it succeeded or failed, so a
    // progress display does not stop halfway.
    auto installing = awaitFinally(install(), [&] { request.report(1.0); });
    co_return co_await installing;
}

// Makes a single attempt, numbered 1, with no retry and no closing progress report.
QCoro::Task<ResultEvent> installFirmwareMockReceiver(DeviceApiRequest<InstallFirmwareTaskParam> request)
{
    const DeviceApiTimeouts overrides = request.timeoutSettings.value_or(DeviceApiTimeouts{});
    return NativePlugin::installFirmwareMock(
        request.data.toFfiParam(request.host.hostText(), 1, overrides.sendTimeout, overrides.connectTimeout),
        ffiCallback(request));
}

QCoro::Task<ResultEvent> restoreCvitekFirmwareReceiver(DeviceApiRequest<RestoreCvitekFirmwareParam> request)
{
    return NativePlugin::restoreCvitekFirmware(request.data, ffiCallback(request));
}

FfiEventCallback ffiCallback(const DeviceApiRequestContext &request)
{
    // Copies the callback and the host instead of keeping the request, so an event that arrives
    // after the request is gone still finds both. Without a callback events are dropped, as are
    // kinds other than progress and log.
    return [callback = request.callback, host = request.host](const FfiEvent &event) {
        if (!callback)
            return;
        if (const auto *progress = std::get_if<ProgressEvent>(&event))
            callback(progress->progress);
        else if (const auto *log = std::get_if<FfiLogEvent>(&event))
            callback(LeveledLogMessage(host, levelNamed(log->logLevel), log->message));
    };
}

} // namespace bitmain_receivers
