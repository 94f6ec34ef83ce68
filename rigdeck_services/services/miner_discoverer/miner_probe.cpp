#include "services/miner_discoverer/miner_probe.h"

#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "repository/device_families.h"
#include "services/isolate_service/isolate_service.h"

namespace {

using namespace std::chrono_literals;

// A page is read no further than this: a device's start page is a few kilobytes, and a host
// that sends more is no device the probe knows.
constexpr qint64 maxPageBytes = 1024 * 1024;

// The family a page shows: each family's page rule in the list's order, a later match
// replacing an earlier one.
FirmwareVendorEnum recognisePage(const QByteArray &body)
{
    const ProbePage page{QLatin1StringView(body)};
    FirmwareVendorEnum family = FirmwareVendorEnum::unknown;
    for (const DeviceFamily *candidate : deviceFamilies())
        if (candidate->probe.page && candidate->probe.page(page))
            family = candidate->member;
    return family;
}

} // namespace

HttpClient MinerProbe::createClient(const Farm &farm, const AppSettings &settings)
{
    const std::vector<std::optional<NetworkTimeoutSettings>> sources{farm.timeoutSettings(),
                                                                     settings.timeouts};
    return HttpClient(
        {.baseUrl = {},
         .timeouts = {
             .connectTimeout =
                 getDurationFromSettingsList(sources, &NetworkTimeoutSettings::detectConnection),
             .sendTimeout = getDurationFromSettingsList(sources, &NetworkTimeoutSettings::send),
             .receiveTimeout = getDurationFromSettingsList(sources, &NetworkTimeoutSettings::receive),
         }});
}

IsolateResult<std::optional<FirmwareVendorEnum>>
MinerProbe::probe(const HttpClient &client, const DeviceIpAddress &address,
                  std::shared_ptr<const UnlockSettings> unlockSettings)
{
    return IsolateService::instance().runIsolatedTask(
        [client, address, unlockSettings](IsolateAbortSignal abortSignal, IsolateSender<std::monostate>)
            -> QCoro::Task<std::optional<FirmwareVendorEnum>> {
            return discoverMinerIfExist(client, address, unlockSettings, std::move(abortSignal));
        },
        IsolateTaskOptions<std::monostate>{.taskIdentity =
                                               QStringLiteral("[discovery-%1]").arg(address.toString()),
                                           .overrideTaskTimeout = taskTimeout,
                                           .affinity = static_cast<quint32>(address.ipCode())});
}

QCoro::Task<std::optional<FirmwareVendorEnum>>
MinerProbe::discoverMinerIfExist(HttpClient client, DeviceIpAddress address,
                                 std::shared_ptr<const UnlockSettings> unlockSettings,
                                 IsolateAbortSignal abortSignal)
{
    std::optional<FirmwareVendorEnum> family = recogniseAddress(address);
    if (!family) {
        HttpRequest request{.path = QStringLiteral("http://") + address.hostText(),
                            .cancelToken = std::move(abortSignal),
                            .validateStatus = [](std::optional<int>) { return true; },
                            .repeatable = true,
                            .maxBodyBytes = maxPageBytes};
        try {
            family = recognise(co_await client.send(std::move(request)));
        } catch (...) {
            // No connection, a time-out, the abort or a reply that cannot be read: nothing there.
        }
    }
    if (!family || !isAllowedToDiscover(*family, *unlockSettings))
        co_return std::nullopt;
    co_return family;
}

std::optional<FirmwareVendorEnum> MinerProbe::recognise(const HttpResponse &reply)
{
    const int status = reply.statusCode.value_or(0);
    if (status == 200)
        return recognisePage(reply.body);
    for (const DeviceFamily *candidate : deviceFamilies()) {
        const auto &rule = candidate->probe.header;
        if (!rule || rule->status != status)
            continue;
        const auto value = reply.header(rule->name);
        if (!value)
            return rule->required ? std::nullopt : std::optional(FirmwareVendorEnum::unknown);
        return value->startsWith(rule->prefix) ? candidate->member : FirmwareVendorEnum::unknown;
    }
    return FirmwareVendorEnum::unknown;
}

bool MinerProbe::isAllowedToDiscover(FirmwareVendorEnum family, const UnlockSettings &unlockSettings)
{
    const auto method = unlockSettings.minersUnlock.find(family);
    return method == unlockSettings.minersUnlock.end() || !method->second ||
           method->second->type != UnlockTypeEnum::doNotDiscover;
}

std::optional<FirmwareVendorEnum> MinerProbe::recogniseAddress(const DeviceIpAddress &address)
{
    for (const DeviceFamily *candidate : deviceFamilies())
        if (candidate->probe.address && candidate->probe.address(address))
            return candidate->member;
    return std::nullopt;
}
