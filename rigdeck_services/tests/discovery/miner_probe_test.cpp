// The discovery probe: one GET of an address, recognised by status, headers and body. The
// families' own answers come from the device emulator over real sockets; the order of the
// body rules and their marks are walked on replies made here.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "exceptions/http_client_error.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_probe.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::valueOf;
using V = FirmwareVendorEnum;

namespace {

// Hands a reply built in memory straight to the recognition rules, so the cases need no socket,
// worker or emulator.
std::optional<V> recognised(int status, const QByteArray &body, HttpHeaders headers = {})
{
    return MinerProbe::recognise(
        HttpResponse{.statusCode = status, .statusMessage = {}, .headers = headers, .body = body});
}

struct ReplyCase {
    const char *name;
    int status;
    HttpHeaders headers;
    QByteArray body;
    // No value means the reply could not be read; unknown means it was read but no rule named a
    // family.
    std::optional<V> family;
};

// Rows with two marks fix the precedence of the body rules: braiins beats kelvo and luxor, and
// auradine beats braiins. The status comes first, so a 500 whose body says PelmoraOS stays
// unknown. Case matters for PelmoraOS and login.cgi, while avalon is also found in capitals. A
// canaan page needs login.cgi together with one of its two names, and a react page without its
// root element is not taken for auradine.
const ReplyCase replyCases[] = {
    {"digest challenge", 401, {{"WWW-Authenticate", "Digest realm=\"x\", nonce=\"1\""}}, {}, V::bitmain},
    {"header names in any case", 401, {{"www-AUTHENTICATE", "Digest realm=\"x\""}}, {}, V::bitmain},
    {"basic challenge", 401, {{"WWW-Authenticate", "Basic realm=\"x\""}}, {}, V::unknown},
    {"challenge without header", 401, {}, {}, V::unknown},
    {"redirect to https", 307, {{"Location", "https://10.0.0.1/"}}, {}, V::microBt},
    {"redirect to http", 307, {{"Location", "http://10.0.0.1/cgi-bin/luci"}}, {}, V::unknown},
    {"redirect without location cannot be read", 307, {}, {}, std::nullopt},
    {"other redirect", 302, {{"Location", "https://10.0.0.1/"}}, {}, V::unknown},
    {"server error", 500, {}, "PelmoraOS", V::unknown},
    {"page naming nothing", 200, {}, "<html>It works!</html>", V::unknown},
    {"kelvo mark matches in case only", 200, {}, "<title>PelmoraOS</title>", V::kelvo},
    {"kelvo mark in other case", 200, {}, "<title>pelmoraos</title>", V::unknown},
    {"later rule wins over kelvo", 200, {}, "PelmoraOS by braiins", V::braiins},
    {"braiins wins over luxor", 200, {}, "Luxor and Braiins", V::braiins},
    {"avalon login page in capitals", 200, {}, "<a href=\"login.cgi\">AVALON</a>", V::canaan},
    {"canaan login page", 200, {}, "<form action=\"login.cgi\">Canaan</form>", V::canaan},
    {"avalon without login page", 200, {}, "avalon", V::unknown},
    {"login page mark matches in case only", 200, {}, "LOGIN.CGI avalon", V::unknown},
    {"luxor", 200, {}, "LuxOS by LUXOR", V::luxor},
    {"auradine react page",
     200,
     {},
     "<title>Miner UI</title><noscript>enable JavaScript</noscript><div id=\"root\"></div><script "
     "src=react.js>",
     V::auradine},
    {"react page missing its root", 200, {}, "React Miner UI <noscript></noscript>", V::unknown},
    {"auradine wins over braiins", 200, {}, "braiins react miner ui noscript div id=\"root\"", V::auradine},
};

TEST(MinerProbeRecognise, ReplyTable)
{
    for (const ReplyCase &c : replyCases) {
        SCOPED_TRACE(c.name);
        // The arguments go in as status, body, headers, not in the order of the fields.
        EXPECT_EQ(recognised(c.status, c.body, c.headers), c.family);
    }
}

TEST(MinerProbeRecognise, DoNotDiscoverSkipsAFamily)
{
    UnlockSettings settings = UnlockSettings::defaults();
    EXPECT_FALSE(MinerProbe::isAllowedToDiscover(V::unknown, settings));
    EXPECT_TRUE(MinerProbe::isAllowedToDiscover(V::braiins, settings));
    settings.minersUnlock[V::braiins] = UnlockMethod::doNotDiscover();
    // An empty entry is no ban: it lifts the one that the default settings put on unknown.
    settings.minersUnlock[V::unknown] = std::nullopt;
    EXPECT_FALSE(MinerProbe::isAllowedToDiscover(V::braiins, settings));
    EXPECT_TRUE(MinerProbe::isAllowedToDiscover(V::unknown, settings));
    EXPECT_TRUE(MinerProbe::isAllowedToDiscover(V::kelvo, UnlockSettings()));
}

TEST(MinerProbeRecognise, SimulatedAddressesAreThoseReservedForBenchmarks)
{
    for (const char *address : {"198.18.0.0", "198.18.0.1", "198.19.255.255"})
        EXPECT_EQ(MinerProbe::recogniseAddress(DeviceIpAddress::fromAddress(address).ipCode()), V::mock)
            << address;
    for (const char *address : {"198.17.255.255", "198.20.0.0", "127.0.0.1", "10.0.0.1"})
        EXPECT_EQ(MinerProbe::recogniseAddress(DeviceIpAddress::fromAddress(address).ipCode()), std::nullopt)
            << address;
}

TEST(MinerProbeClient, TimeOutsComeFromTheGroupThenTheApplicationThenTheDefaults)
{
    AppSettings settings = AppSettings::defaults();
    settings.timeouts = NetworkTimeoutSettings{.detectConnection = 3.0, .receive = 7.5};
    const Farm farm(QStringLiteral("farm"), {},
                    {.timeoutSettings = NetworkTimeoutSettings{.detectConnection = 1.5}});

    const HttpClient client = MinerProbe::createClient(farm, settings);
    EXPECT_EQ(client.baseUrl(), QString());
    // The group's 1.5 s beats the application's 3 s; each time-out is settled on its own, so
    // receive still falls back to 7.5 s.
    EXPECT_EQ(client.timeouts().connectTimeout, 1500ms);
    EXPECT_EQ(client.timeouts().receiveTimeout, 7500ms);
    EXPECT_EQ(client.timeouts().sendTimeout, 120s); // the default
    EXPECT_EQ(MinerProbe::createClient(Farm(QStringLiteral("farm"), {}), settings).timeouts().connectTimeout,
              3s);
}

// Emulated devices on 127.82.1.0/24, one per family and misbehaviour.
struct DeviceCase {
    // What the emulator is to play, a kind of device with optional settings after colons; null
    // starts no device at that address.
    const char *spec;
    const char *address;
    std::optional<V> family;
};

// An empty family has three causes here: a kind of device that the default settings leave out, a
// reply that fails or cannot be read, and an address where nothing listens. Latency is measured
// against the fixture's receive time-out of 1 s: 3 s is given up, 300 ms passes.
const DeviceCase deviceCases[] = {
    {"bitmain", "127.82.1.1", V::bitmain},
    {"microBt", "127.82.1.2", V::microBt},
    {"canaan", "127.82.1.3", V::canaan},
    {"luxor", "127.82.1.4", V::luxor},
    {"braiins", "127.82.1.5", V::braiins},
    {"auradine", "127.82.1.6", V::auradine},
    {"kelvo", "127.82.1.7", V::kelvo},
    // Not miners: by default devices of no known family are not discovered.
    {"basic-auth", "127.82.1.8", std::nullopt},
    {"web-server", "127.82.1.9", std::nullopt},
    // Misbehaving miners give nothing to recognise.
    {"bitmain:misbehaviour=no-answer", "127.82.1.10", std::nullopt},
    {"braiins:misbehaviour=close-mid-reply", "127.82.1.11", std::nullopt},
    {"kelvo:misbehaviour=garbage", "127.82.1.12", std::nullopt},
    {"auradine:latency=3s", "127.82.1.13", std::nullopt},
    // Slow, but within the time-outs.
    {"canaan:latency=300ms", "127.82.1.14", V::canaan},
    // Nothing listens there: the connection is refused.
    {nullptr, "127.82.1.15", std::nullopt},
};

// Each test starts the emulator on addresses of its own: the tests may run side by side.
class MinerProbeTest : public testing::Test {
protected:
    // Short time-outs, so that a silent device is given up quickly.
    static HttpClient client()
    {
        return HttpClient({.timeouts = {.connectTimeout = 2s, .sendTimeout = 2s, .receiveTimeout = 1s}});
    }

    static std::optional<V> probe(const char *address,
                                  const UnlockSettings &unlock = UnlockSettings::defaults())
    {
        // Blocks until the probe ends, so calls in a loop run one after another; the settings are
        // copied into a shared object that the probe can hold.
        return valueOf(MinerProbe::probe(client(), DeviceIpAddress::fromAddress(address),
                                         std::make_shared<const UnlockSettings>(unlock)));
    }

    // Members are destroyed in reverse order, so the emulator goes before the engine scope.
    testing_support::EngineScope engine{testing_support::discoverySettings()};
    testing_support::EmulatorProcess emulator;
};

TEST_F(MinerProbeTest, EveryFamilyAndMisbehaviourOverRealSockets)
{
    // One emulator process plays all the devices; a row becomes, for example,
    // canaan:latency=300ms:first=127.82.1.14.
    QStringList arguments;
    for (const DeviceCase &c : deviceCases)
        if (c.spec)
            arguments << "--device" << QStringLiteral("%1:first=%2").arg(c.spec, c.address);
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();

    for (const DeviceCase &c : deviceCases) {
        SCOPED_TRACE(c.spec ? c.spec : "no device");
        EXPECT_EQ(probe(c.address), c.family);
    }
}

TEST_F(MinerProbeTest, UnlockSettingsDecideWhatIsDiscovered)
{
    ASSERT_TRUE(emulator.start({"--device", "basic-auth:first=127.82.5.1", "--device",
                                "web-server:first=127.82.5.2", "--device", "braiins:first=127.82.5.3",
                                "--device", "braiins:first=127.82.5.4:misbehaviour=close-mid-reply"}))
        << emulator.errorOutput().toStdString();
    UnlockSettings unlock = UnlockSettings::defaults();
    unlock.minersUnlock[V::unknown] = UnlockMethod::doNotUnlock();
    unlock.minersUnlock[V::braiins] = UnlockMethod::doNotDiscover();
    // Both kinds of device gave nothing under the default settings in the test above; allowing
    // unknown turns them into a result.
    EXPECT_EQ(probe("127.82.5.1", unlock), V::unknown);
    EXPECT_EQ(probe("127.82.5.2", unlock), V::unknown);
    EXPECT_EQ(probe("127.82.5.3", unlock), std::nullopt);
    // Were a broken reply counted as unknown, it would be found here, since unknown is allowed.
    EXPECT_EQ(probe("127.82.5.4", unlock), std::nullopt); // a reply that cannot be read stays nothing
}

TEST_F(MinerProbeTest, SimulatedAddressesAreMockWithoutARequest)
{
    // No emulator is started in this test, so the value comes from the address.
    EXPECT_EQ(probe("198.18.0.1"), V::mock);
    UnlockSettings unlock = UnlockSettings::defaults();
    unlock.minersUnlock[V::mock] = UnlockMethod::doNotDiscover();
    EXPECT_EQ(probe("198.18.0.1", unlock), std::nullopt);
}

TEST_F(MinerProbeTest, AbortingGivesUpAtOnce)
{
    ASSERT_TRUE(emulator.start({"--device", "auradine:first=127.82.6.1:latency=3s"}))
        << emulator.errorOutput().toStdString();
    // The device answers after 3 s; the receive time-out here is far longer.
    const HttpClient patient(
        {.timeouts = {.connectTimeout = 10s, .sendTimeout = 10s, .receiveTimeout = 10s}});
    const auto result = MinerProbe::probe(patient, DeviceIpAddress::fromAddress("127.82.6.1"),
                                          std::make_shared<const UnlockSettings>(UnlockSettings::defaults()));
    // Gives the request time to get under way, so that the abort meets a running probe and not one
    // still waiting to start.
    testing_support::spin(200ms);
    const auto started = std::chrono::steady_clock::now();
    result.abort();
    // An aborted probe ends as an empty value, not as an exception.
    EXPECT_EQ(valueOf(result), std::nullopt);
    // The device would answer about 2.8 s after the abort and the time-outs are 10 s, so ending
    // within 1 s can be put down to the abort.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

// Hosts that answer without end or without pace: each costs its probe no more than a bound of
// the reply or the deadline of the three time-outs added, never the pool's 30 s.
TEST_F(MinerProbeTest, HostileHostsEndAtABoundOrAtTheDeadline)
{
    // Pairs a misbehaviour with the message a direct request must fail with. 1048576 is the value
    // of maxBodyBytes below, 1 shifted left by 20.
    const std::pair<const char *, const char *> hosts[] = {
        {"endless-body", "Reply too large: body over 1048576 bytes"},
        {"huge-content-length", "Reply too large: body over 1048576 bytes"},
        {"endless-header", "Reply too large: a line over 65536 bytes"},
        {"huge-chunk", "Reply too large: body over 1048576 bytes"},
        {"endless-continue", "Reply too large: more than 16 interim replies"},
        {"trickle", "Request deadline reached."},
    };
    QStringList arguments;
    for (int i = 0; i < int(std::size(hosts)); ++i)
        arguments << "--device"
                  << QStringLiteral("kelvo:first=127.82.7.%1:misbehaviour=%2").arg(i + 1).arg(hosts[i].first);
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();
    // A byte a second keeps a receive time-out of 1.5 s from firing: only the deadline ends it.
    const HttpClient client(
        {.timeouts = {.connectTimeout = 500ms, .sendTimeout = 500ms, .receiveTimeout = 1500ms}});

    // Started before the first request and read after the last, so the 10 s cover all hosts
    // together.
    const auto started = std::chrono::steady_clock::now();
    // Results are collected first and awaited in a second loop, so that a slow host does not delay
    // the start of the others.
    std::vector<IsolateResult<QString>> failures;
    std::vector<IsolateResult<std::optional<V>>> probes;
    for (int i = 0; i < int(std::size(hosts)); ++i) {
        const auto address = DeviceIpAddress::fromAddress(QStringLiteral("127.82.7.%1").arg(i + 1));
        probes.push_back(MinerProbe::probe(
            client, address, std::make_shared<const UnlockSettings>(UnlockSettings::defaults())));
        // The probe turns these failures into an empty value, so a second request to the same host
        // brings out the message. Client and address are captured by copy: address belongs to the
        // loop body and may be gone before the worker is done.
        failures.push_back(IsolateService::instance().runIsolatedTask(
            [client, address](IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<QString> {
                HttpRequest request{.path = QStringLiteral("http://") + address.toString(),
                                    .maxBodyBytes = 1 << 20};
                try {
                    co_await client.send(std::move(request));
                } catch (const HttpClientError &error) {
                    // The message is optional; an empty text stands in for a missing one and
                    // matches no expected message.
                    co_return error.message().value_or(QString());
                }
                co_return QStringLiteral("<answered>");
            }));
    }
    for (int i = 0; i < int(std::size(hosts)); ++i) {
        SCOPED_TRACE(hosts[i].first);
        EXPECT_EQ(valueOf(probes[i]), std::nullopt);
        // For trickle the deadline is 0.5 + 0.5 + 1.5 = 2.5 s, the sum of the client's three
        // time-outs.
        EXPECT_EQ(valueOf(failures[i]), hosts[i].second);
    }
    // Four times that deadline, and still well under the pool's 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

} // namespace
