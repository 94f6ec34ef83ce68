/*
 * Collects Braiins OS statistics by running several device commands at once, and removes the
 * firmware over SSH. Both reads fill the same result type, in which a part without an answer stays
 * absent, and the appliers rely on that to tell an offline device from a partial read.
 */
#include "repository/repositories/braiins/braiins_receivers.h"

#include "device_api/device_apis/braiins/braiins_device_api.h"
#include "device_api/ssh_client/ssh_client.h"
#include "exceptions/app_exception.h"

namespace {

const BraiinsDeviceApi api;

std::optional<std::vector<int>> speedsOf(const std::optional<BraiinsFansResponseDto> &record)
{
    // An absent reply must stay absent and not become an empty list, since isEmpty() would count
    // an empty list as an answer.
    return record ? std::optional(record->toFanSpeedList()) : std::nullopt;
}

// A reply without a device list, or with an empty one, counts as no answer; front() on an empty
// vector would be undefined behaviour.
std::optional<CgminerDevDetailsEntryDto> firstDevice(const std::optional<CgminerDevDetailsDto> &record)
{
    if (!record || !record->devDetails || record->devDetails->empty())
        return std::nullopt;
    return record->devDetails->front();
}

} // namespace

namespace braiins_receivers {

QCoro::Task<BraiinsUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    // QCoro tasks start when they are called, so all five commands are under way before the first
    // co_await. Awaiting each call in place would run them one after another: five replies of 2
    // seconds would take about 10 seconds instead of about 2.
    auto summary = api.summary(request);
    auto stats = api.stats(request);
    auto fans = api.fans(request);
    auto temps = api.temps(request);
    auto tunerStatus = api.tunerStatus(request);
    BraiinsUpdateStatisticsResult result;
    result.summary = payloadOf(co_await summary, &CgminerSummaryDto::summary);
    result.stats = payloadOf(co_await stats, &CgminerStatsDto::stats);
    result.fanSpeeds = speedsOf(co_await fans);
    result.temps = entriesOf(co_await temps, &BraiinsLuxorTempsResponseDto::temps);
    result.tunerStatus = firstEntryOf(co_await tunerStatus, &BraiinsTunerStatusResponseDto::tunerStatus);
    co_return result;
}

QCoro::Task<BraiinsUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    // As in updateStatsReceiver, every command is started before one is awaited; a command added
    // here should be started in this block too.
    auto devDetails = api.devDetails(request);
    auto summary = api.summary(request);
    auto temps = api.temps(request);
    auto fans = api.fans(request);
    auto stats = api.stats(request);
    auto pools = api.pools(request);
    auto config = api.config(request);
    auto tunerStatus = api.tunerStatus(request);
    BraiinsUpdateStatisticsResult result;
    result.devDetails = firstDevice(co_await devDetails);
    result.summary = payloadOf(co_await summary, &CgminerSummaryDto::summary);
    result.temps = entriesOf(co_await temps, &BraiinsLuxorTempsResponseDto::temps);
    result.fanSpeeds = speedsOf(co_await fans);
    result.stats = payloadOf(co_await stats, &CgminerStatsDto::stats);
    // The reply is kept whole, so one without a pool list still marks the device as online; the
    // applier checks for the list itself.
    result.pools = co_await pools;
    result.config = firstEntryOf(co_await config, &BraiinsConfigResponseDto::config);
    result.tunerStatus = firstEntryOf(co_await tunerStatus, &BraiinsTunerStatusResponseDto::tunerStatus);
    co_return result;
}

QCoro::Task<void> removeFirmwareReceiver(DeviceApiRequest<std::any> request)
{
    // Checked before anything connects, because the host key could not be verified without this
    // file.
    const auto knownHosts = SshClient::knownHostsFile();
    if (!knownHosts)
        throw AppException(
            QStringLiteral("SSH host keys cannot be checked without the application's data folder"));
    SshCommand command{
        .host = DeviceIpAddress::fromIpCode(request.host.ipCode()).hostText(),
        .user = QStringLiteral("root"),
        .command = QStringLiteral("bos uninstall"),
    };
    // Without a connect time-out in the request, the SshCommand keeps its own default.
    if (const auto connectTimeout = request.client.timeouts().connectTimeout)
        command.connectTimeout = *connectTimeout;
    auto running = SshClient::run(std::move(command), *knownHosts, request.cancelToken);
    const SshCommandResult result = co_await running;
    // An exit status that is absent also compares unequal to 0, so a command that ended without
    // one is reported as a failure.
    if (result.exitStatus != 0)
        throw AppException(QStringLiteral("Can't uninstall firmware: ") +
                           QString::fromLatin1(result.lastErrorChunk));
}

} // namespace braiins_receivers
