#include "services/miner_discoverer/miner_probe.h"

#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "services/isolate_service/isolate_service.h"

#include <array>

namespace {

using namespace std::chrono_literals;

// The pool's time-out of one probe: it bounds the probe even when the HTTP time-outs are longer.
constexpr auto probeTaskTimeout = 30s;

// 198.18.0.0/15
constexpr qint64 simulatedNetwork = (198LL << 24) | (18LL << 16);
constexpr qint64 simulatedMask = 0xFFFE0000LL;

// A reply to a redirect or a challenge names the family by the start of one header.
struct HeaderRule {
    int status;
    const char *header;
    const char *prefix;
    FirmwareVendorEnum family;
    // Without the header the reply cannot be read (no family), instead of being `unknown`.
    bool headerRequired;
};

constexpr auto headerRules = std::to_array<HeaderRule>({
    {401, "www-authenticate", "Digest", FirmwareVendorEnum::bitmain, false},
    {307, "location", "https", FirmwareVendorEnum::microBt, true},
});

// A page (status 200) as the body rules read it: marks searched in `text` match in case, marks
// searched in `lower` in any case.
struct Page {
    QString text;
    QString lower;
};

struct BodyRule {
    FirmwareVendorEnum family;
    bool (*matches)(const Page &page);
};

// Applied in order to every page; a later rule that matches replaces the family.
constexpr auto bodyRules = std::to_array<BodyRule>({
    {FirmwareVendorEnum::kelvo,
     [](const Page &page) { return page.text.contains(QLatin1String("PelmoraOS")); }},
    {FirmwareVendorEnum::canaan,
     [](const Page &page) {
         return page.text.contains(QLatin1String("login.cgi")) &&
                (page.lower.contains(QLatin1String("avalon")) ||
                 page.lower.contains(QLatin1String("canaan")));
     }},
    {FirmwareVendorEnum::luxor, [](const Page &page) { return page.lower.contains(QLatin1String("luxor")); }},
    {FirmwareVendorEnum::braiins,
     [](const Page &page) { return page.lower.contains(QLatin1String("braiins")); }},
    {FirmwareVendorEnum::auradine,
     [](const Page &page) {
         return page.lower.contains(QLatin1String("react")) &&
                page.lower.contains(QLatin1String("miner ui")) &&
                page.lower.contains(QLatin1String("noscript")) &&
                page.lower.contains(QLatin1String("div id=\"root\""));
     }},
});

FirmwareVendorEnum recognisePage(const QByteArray &body)
{
    Page page{.text = QString::fromUtf8(body), .lower = {}};
    page.lower = page.text.toLower();
    FirmwareVendorEnum family = FirmwareVendorEnum::unknown;
    for (const BodyRule &rule : bodyRules)
        if (rule.matches(page))
            family = rule.family;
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

IsolateResult<std::optional<FirmwareVendorEnum>> MinerProbe::probe(const HttpClient &client,
                                                                   const DeviceIpAddress &address,
                                                                   const UnlockSettings &unlockSettings)
{
    return IsolateService::instance().runIsolatedTask(
        [client, address, unlockSettings](IsolateAbortSignal abortSignal, IsolateSender<std::monostate>)
            -> QCoro::Task<std::optional<FirmwareVendorEnum>> {
            return discoverMinerIfExist(client, address, unlockSettings, std::move(abortSignal));
        },
        IsolateTaskOptions<std::monostate>{.taskIdentity =
                                               QStringLiteral("[discovery-%1]").arg(address.toString()),
                                           .overrideTaskTimeout = probeTaskTimeout});
}

QCoro::Task<std::optional<FirmwareVendorEnum>>
MinerProbe::discoverMinerIfExist(HttpClient client, DeviceIpAddress address, UnlockSettings unlockSettings,
                                 IsolateAbortSignal abortSignal)
{
    std::optional<FirmwareVendorEnum> family;
    if (isSimulatedAddress(address)) {
        family = FirmwareVendorEnum::mock;
    } else {
        HttpRequest request{.path = QStringLiteral("http://") + address.hostText(),
                            .cancelToken = std::move(abortSignal),
                            .validateStatus = [](std::optional<int>) { return true; }};
        try {
            family = recognise(co_await client.send(std::move(request)));
        } catch (...) {
            // No connection, a time-out, the abort or a reply that cannot be read: nothing there.
        }
    }
    if (!family || !isAllowedToDiscover(*family, unlockSettings))
        co_return std::nullopt;
    co_return family;
}

std::optional<FirmwareVendorEnum> MinerProbe::recognise(const HttpResponse &reply)
{
    const int status = reply.statusCode.value_or(0);
    if (status == 200)
        return recognisePage(reply.body);
    for (const HeaderRule &rule : headerRules) {
        if (rule.status != status)
            continue;
        const auto value = reply.header(rule.header);
        if (!value)
            return rule.headerRequired ? std::nullopt : std::optional(FirmwareVendorEnum::unknown);
        return value->startsWith(rule.prefix) ? rule.family : FirmwareVendorEnum::unknown;
    }
    return FirmwareVendorEnum::unknown;
}

bool MinerProbe::isAllowedToDiscover(FirmwareVendorEnum family, const UnlockSettings &unlockSettings)
{
    const auto method = unlockSettings.minersUnlock.find(family);
    return method == unlockSettings.minersUnlock.end() || !method->second ||
           method->second->type != UnlockTypeEnum::doNotDiscover;
}

bool MinerProbe::isSimulatedAddress(const DeviceIpAddress &address)
{
    return (address.ipCode() & simulatedMask) == simulatedNetwork;
}
