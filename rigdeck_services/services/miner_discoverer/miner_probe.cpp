#include "services/miner_discoverer/miner_probe.h"

#include "device_api/http_client/device_connections.h"
#include "device_api/http_client/socket_http_transport.h"
#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/connect_sweep.h"

#include <QTcpSocket>
#include <QUrl>
#include <array>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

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

// A page is read no further than this: a device's start page is a few kilobytes, and a host
// that sends more is no device the probe knows.
constexpr qint64 maxPageBytes = 1024 * 1024;

// A page (status 200) as the body rules read it, in place: the marks are ASCII, so searching
// the bytes as Latin-1 finds them in UTF-8 text too, and no byte of a multi-byte character
// can match one.
struct Page {
    QLatin1StringView bytes;

    bool has(const char *mark) const { return bytes.contains(QLatin1StringView(mark)); }
    bool hasInAnyCase(const char *mark) const
    {
        return bytes.contains(QLatin1StringView(mark), Qt::CaseInsensitive);
    }
};

struct BodyRule {
    FirmwareVendorEnum family;
    bool (*matches)(const Page &page);
};

// Applied in order to every page; a later rule that matches replaces the family.
constexpr auto bodyRules = std::to_array<BodyRule>({
    {FirmwareVendorEnum::kelvo, [](const Page &page) { return page.has("PelmoraOS"); }},
    {FirmwareVendorEnum::canaan,
     [](const Page &page) {
         return page.has("login.cgi") && (page.hasInAnyCase("avalon") || page.hasInAnyCase("canaan"));
     }},
    {FirmwareVendorEnum::luxor, [](const Page &page) { return page.hasInAnyCase("luxor"); }},
    {FirmwareVendorEnum::braiins, [](const Page &page) { return page.hasInAnyCase("braiins"); }},
    {FirmwareVendorEnum::auradine,
     [](const Page &page) {
         return page.hasInAnyCase("react") && page.hasInAnyCase("miner ui") &&
                page.hasInAnyCase("noscript") && page.hasInAnyCase("div id=\"root\"");
     }},
});

bool isSimulated(qint64 ipCode)
{
    return (ipCode & simulatedMask) == simulatedNetwork;
}

FirmwareVendorEnum recognisePage(const QByteArray &body)
{
    const Page page{QLatin1StringView(body)};
    FirmwareVendorEnum family = FirmwareVendorEnum::unknown;
    for (const BodyRule &rule : bodyRules)
        if (rule.matches(page))
            family = rule.family;
    return family;
}

QString pageUrl(const DeviceIpAddress &address)
{
    return QStringLiteral("http://") + address.hostText();
}

// Hands a connection that a run's bare connect opened to the probe's request that follows.
void keepForProbe(DeviceConnections &connections, const DeviceIpAddress &address, int descriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    connections.adopt(DeviceConnections::endpointOf(QUrl(pageUrl(address))), socket);
}

QCoro::Task<void> probeAndReport(HttpClient client, DeviceIpAddress address,
                                 std::shared_ptr<const UnlockSettings> unlockSettings,
                                 IsolateAbortSignal abortSignal, IsolateSender<MinerProbe::Found> found,
                                 int position)
{
    auto probing = MinerProbe::discoverMinerIfExist(std::move(client), std::move(address),
                                                    std::move(unlockSettings), abortSignal);
    const auto family = co_await probing;
    if (family)
        found({position, *family});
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
    std::optional<FirmwareVendorEnum> family;
    if (isSimulatedAddress(address)) {
        family = FirmwareVendorEnum::mock;
    } else {
        HttpRequest request{.path = pageUrl(address),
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

IsolateResult<void> MinerProbe::probeRun(const HttpClient &client, std::vector<ScanAddress> run,
                                         std::shared_ptr<const UnlockSettings> unlockSettings,
                                         std::function<void(Found)> found)
{
    const ScanAddress first = run.front();
    return IsolateService::instance().runIsolatedTask(
        [client, run = std::move(run), unlockSettings](IsolateAbortSignal abortSignal,
                                                       IsolateSender<Found> found) -> QCoro::Task<void> {
            return probeRunHere(client, run, unlockSettings, std::move(found), std::move(abortSignal));
        },
        IsolateTaskOptions<Found>{.callback = std::move(found),
                                  .taskIdentity =
                                      QStringLiteral("[discovery-%1]").arg(first.address().toString()),
                                  .overrideTaskTimeout = taskTimeout,
                                  .affinity = first.ipCode});
}

QCoro::Task<void> MinerProbe::probeRunHere(HttpClient client, std::vector<ScanAddress> run,
                                           std::shared_ptr<const UnlockSettings> unlockSettings,
                                           IsolateSender<Found> found, IsolateAbortSignal abortSignal)
{
    std::vector<QCoro::Task<void>> probes;
    const auto probe = [&](int position) {
        probes.push_back(
            probeAndReport(client, run[position].address(), unlockSettings, abortSignal, found, position));
    };
    const bool overSockets = dynamic_cast<const SocketHttpTransport *>(client.transport().get()) != nullptr;
    DeviceConnections *connections = overSockets ? DeviceConnections::current() : nullptr;
    std::vector<int> swept; // the positions of the connects, in order
    std::vector<ConnectSweep::Target> targets;
    for (int position = 0; position < static_cast<int>(run.size()); ++position) {
        const ScanAddress &address = run[position];
        if (connections && !isSimulated(address.ipCode)) {
            swept.push_back(position);
            targets.push_back({address.ipCode, static_cast<quint16>(address.port.value_or(80))});
        } else {
            probe(position);
        }
    }
    ConnectSweep sweep(targets, client.timeouts().connectTimeout, abortSignal,
                       [&](int target, int descriptor) {
                           const int position = swept[target];
                           keepForProbe(*connections, run[position].address(), descriptor);
                           probe(position);
                       });
    auto connected = sweep.finished();
    co_await connected;
    for (auto &running : probes)
        co_await running;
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
    return isSimulated(address.ipCode());
}
