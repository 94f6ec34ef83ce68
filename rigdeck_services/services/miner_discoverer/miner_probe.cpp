/*
 * Recognises the device family at an address from its HTTP reply, or from the address alone where
 * a family has a rule for that. probe handles one address and probeRun a whole run; both queue
 * their work with IsolateService, and both reach discoverMinerIfExist, which sends the request,
 * has recognise judge the reply and then applies the unlock settings. In a run, probeRunHere can
 * first sweep the addresses with bare connects, so that those where none opened cost no request.
 * Findings leave through the sender while the run is still going.
 */
#include "services/miner_discoverer/miner_probe.h"

#include "device_api/http_client/http_transport.h"
#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "repository/device_families.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/connect_sweep.h"

namespace {

using namespace std::chrono_literals;

// A page is read no further than this: a device's start page is a few kilobytes, and a host
// that sends more is no device the probe knows.
constexpr qint64 maxPageBytes = 1024 * 1024;

// The family a page shows: each family's page rule in the list's order, a later match
// replacing an earlier one.
FirmwareVendorEnum recognisePage(const QByteArray &body)
{
    // The view borrows the bytes of `body` without copying them, so the page must not outlive it.
    // The loop does not stop at a match: if the second and the fourth family both match, the
    // fourth is returned.
    const ProbePage page{QLatin1StringView(body)};
    FirmwareVendorEnum family = FirmwareVendorEnum::unknown;
    for (const DeviceFamily *candidate : deviceFamilies())
        if (candidate->probe.page && candidate->probe.page(page))
            family = candidate->member;
    return family;
}

QString pageUrl(const DeviceIpAddress &address)
{
    return QStringLiteral("http://") + address.hostText();
}

QCoro::Task<void> probeAndReport(HttpClient client, DeviceIpAddress address,
                                 std::shared_ptr<const UnlockSettings> unlockSettings,
                                 IsolateAbortSignal abortSignal, IsolateSender<MinerProbe::Heard> found,
                                 int position)
{
    auto probing = MinerProbe::discoverMinerIfExist(std::move(client), std::move(address),
                                                    std::move(unlockSettings), abortSignal);
    const auto family = co_await probing;
    // A host that accepted the connect but gave no family is reported neither here nor among the
    // silent positions; the caller can settle it only when the run ends.
    if (family)
        found(MinerProbe::Found{position, *family});
}

} // namespace

HttpClient MinerProbe::createClient(const Farm &farm, const AppSettings &settings)
{
    const std::vector<std::optional<NetworkTimeoutSettings>> sources{farm.timeoutsUnder(settings),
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
    // The captures are copies because the work runs on a pool thread, possibly after this call has
    // returned. The lambda only returns the task and is no coroutine itself, so the running
    // coroutine relies on its own parameters and not on the closure.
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
    // A family known by address skips the request but still has to pass the settings check below.
    std::optional<FirmwareVendorEnum> family = recogniseAddress(address.ipCode());
    if (!family) {
        // Each status has to pass as a reply, because recognise also tells families by statuses
        // other than 200. Treated as an error, such a reply would end in the catch and look like
        // an empty address.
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
    // `unknown` is a value here, not an absence: a host that answers without matching a rule is
    // reported as `unknown` unless the settings bar that family.
    if (!family || !isAllowedToDiscover(*family, *unlockSettings))
        co_return std::nullopt;
    co_return family;
}

IsolateResult<void> MinerProbe::probeRun(const HttpClient &client, std::vector<ScanAddress> run,
                                         std::shared_ptr<const UnlockSettings> unlockSettings,
                                         std::function<void(Heard)> heard)
{
    // Copied before `run` is moved into the work, since the identity and the affinity below still
    // need it. front() requires a run of at least one address.
    const ScanAddress first = run.front();
    return IsolateService::instance().runIsolatedTask(
        [client, run = std::move(run), unlockSettings](IsolateAbortSignal abortSignal,
                                                       IsolateSender<Heard> heard) -> QCoro::Task<void> {
            return probeRunHere(client, run, unlockSettings, std::move(heard), std::move(abortSignal));
        },
        IsolateTaskOptions<Heard>{.callback = std::move(heard),
                                  .taskIdentity =
                                      QStringLiteral("[discovery-%1]").arg(first.address().toString()),
                                  .overrideTaskTimeout = taskTimeout,
                                  .affinity = first.ipCode});
}

QCoro::Task<void> MinerProbe::probeRunHere(HttpClient client, std::vector<ScanAddress> run,
                                           std::shared_ptr<const UnlockSettings> unlockSettings,
                                           IsolateSender<Heard> heard, IsolateAbortSignal abortSignal)
{
    // A QCoro task starts when it is called and runs to its first suspension, so the probes
    // collected here overlap; awaiting them one after another at the end does not put them in
    // sequence.
    std::vector<QCoro::Task<void>> probes;
    const auto probe = [&](int position) {
        probes.push_back(
            probeAndReport(client, run[position].address(), unlockSettings, abortSignal, heard, position));
    };
    const HttpTransport &transport = *client.transport();
    const bool connectFirst = transport.adoptsConnections();
    // Maps a target's index to its position in the run. If position 1 of four is recognised by
    // address, swept holds 0, 2 and 3, and target 1 stands for position 2.
    std::vector<int> swept; // the positions of the connects, in order
    std::vector<ConnectSweep::Target> targets;
    for (int position = 0; position < static_cast<int>(run.size()); ++position) {
        const ScanAddress &address = run[position];
        if (connectFirst && !recogniseAddress(address.ipCode)) {
            swept.push_back(position);
            // Without a port of its own the address is tried on 80, the port that an http URL
            // implies.
            targets.push_back({address.ipCode, static_cast<quint16>(address.port.value_or(80))});
        } else {
            probe(position);
        }
    }
    std::vector<bool> opened(targets.size());
    ConnectSweep sweep(
        targets, client.timeouts().connectTimeout, abortSignal, [&](int target, int descriptor) {
            // The connection carries the probe's request that follows.
            const int position = swept[target];
            opened[static_cast<std::size_t>(target)] = true;
            // Must come before the probe, which starts its request at once and could otherwise
            // find no open connection to use.
            transport.adoptConnection(targets[target].ipCode, targets[target].port, descriptor);
            probe(position);
        });
    auto connected = sweep.finished();
    // The sweep's callback writes to `opened` and `probes`, so both are read only after the sweep
    // has finished.
    co_await connected;
    // Told at once, so that the scan need not wait for the run's devices to end those addresses;
    // connects that an abort cut short tell nothing.
    NothingListens nothing;
    // With targets for positions 0, 2 and 3 of which only the second opened, positions 0 and 3 are
    // listed.
    for (std::size_t target = 0; target < targets.size(); ++target)
        if (!opened[target])
            nothing.positions.push_back(swept[target]);
    if (!nothing.positions.empty() && !abortSignal.isAborted())
        heard(std::move(nothing));
    // The run's result waits for the last probe, so each family found has been sent before it
    // ends.
    for (auto &running : probes)
        co_await running;
}

std::optional<FirmwareVendorEnum> MinerProbe::recognise(const HttpResponse &reply)
{
    // A reply without a status counts as 0 and so goes to the header rules, not the page rules.
    const int status = reply.statusCode.value_or(0);
    if (status == 200)
        return recognisePage(reply.body);
    // Unlike the page rules, the first family whose header rule has this status decides, and later
    // ones are not asked. For a rule on 401, a header with the right prefix gives the family and
    // any other value `unknown`; a missing header gives none if the rule requires it, else
    // `unknown`.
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

// Discovery is allowed by default: a family without an entry passes, and so does one whose entry
// holds no method.
bool MinerProbe::isAllowedToDiscover(FirmwareVendorEnum family, const UnlockSettings &unlockSettings)
{
    const auto method = unlockSettings.minersUnlock.find(family);
    return method == unlockSettings.minersUnlock.end() || !method->second ||
           method->second->type != UnlockTypeEnum::doNotDiscover;
}

// Asked twice for an address in a run: probeRunHere uses it to leave the address out of the
// connect sweep, and discoverMinerIfExist then takes the family from it. The first matching family
// in the list wins.
std::optional<FirmwareVendorEnum> MinerProbe::recogniseAddress(qint64 ipCode)
{
    for (const DeviceFamily *candidate : deviceFamilies())
        if (candidate->probe.address && candidate->probe.address(ipCode))
            return candidate->member;
    return std::nullopt;
}
