// One cgminer command is one TCP exchange on port 4028: the exact request bytes, the reply read
// until the device closes, and every way an exchange fails, against a device on a loopback
// address.

#include "device_api/device_apis/cgminer/cgminer_api.h"
#include "device_api/device_apis/cgminer/cgminer_request_adapter.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "exceptions/http_client_error.h"
#include "fake_cgminer_device.h"
#include "models/miner/miner.h"
#include "qt_printers.h"
#include "repository/repositories/cgminer/cgminer_repository.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using Mode = FakeCgminerDevice::Mode;

namespace {

// The status entry is "S", so this reply passes the status check, and its "Elapsed" of 5 is the
// value the typed summary read must give back as 5s.
const QByteArray summaryReply =
    R"({"STATUS":[{"STATUS":"S","Msg":"Summary"}],"SUMMARY":[{"Elapsed":5,"GHS av":1.5}],"id":1})";

HttpClient cgminerClient(const QString &address, DeviceApiTimeouts timeouts = {})
{
    return HttpClient({.baseUrl = QStringLiteral("http://") + address,
                       .timeouts = timeouts,
                       .transport = std::make_shared<const CgMinerRequestAdapter>()});
}

// The failure of one command sent through `client`, or the empty text when it succeeded.
QString failureOf(const HttpClient &client, std::optional<IsolateAbortSignal> cancelToken = {})
{
    // Only an HttpClientError becomes text. Any other exception leaves the helper and fails the
    // test that called it.
    try {
        await(client.send(
            {.method = HttpMethod::none, .path = QStringLiteral("summary"), .cancelToken = cancelToken}));
    } catch (const HttpClientError &error) {
        return error.message().value_or(QString());
    }
    return {};
}

// Sends two raw commands and one typed read to the same device, so both the bytes on the wire and
// the use made of the reply are checked.
TEST(CgminerExchange, OneCompactRequestGoesToPort4028AndTheReplyIsWhatTheDeviceSent)
{
    // The reply ends in a NUL byte. The raw exchange must hand it on untouched, while the typed
    // read further down must still parse the same bytes.
    FakeCgminerDevice device(QStringLiteral("127.0.41.1"),
                             [](const QByteArray &) { return summaryReply + '\0'; });
    // Any port in the address is ignored.
    const HttpClient client = cgminerClient(QStringLiteral("127.0.41.1:8080"));

    const HttpResponse reply =
        await(client.send({.method = HttpMethod::none, .path = QStringLiteral("stats")}));
    // The device sends bare JSON without a status line, so the 200 is supplied on the client's
    // side for a completed exchange.
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.body, summaryReply + '\0');
    // The body travels as the "parameter" value: "5" becomes "parameter":"5". The first command
    // had no body, and its request has no such key at all.
    await(client.send(
        {.method = HttpMethod::none, .path = QStringLiteral("summary"), .body = QByteArray("5")}));
    EXPECT_EQ(device.requests(),
              (QList<QByteArray>{R"({"command":"stats"})", R"({"command":"summary","parameter":"5"})"}));

    const DeviceApiRequestContext request{.client = client,
                                          .host = DeviceIpAddress::fromAddress(QStringLiteral("127.0.41.1"))};
    const auto summary = await(CgMinerApi().summary(request));
    ASSERT_TRUE(summary && summary->summary);
    EXPECT_EQ(summary->summary->elapsed, 5s);
}

// Every case has a loopback address of its own, so a device still alive from an earlier case
// cannot answer a later one.
TEST(CgminerExchange, EachFailureEndsTheExchangeWithItsOwnError)
{
    // Only the receive limit is short. Connecting and sending keep 2s, so a slow machine does not
    // fail in an earlier phase with a different message.
    const DeviceApiTimeouts quick{.connectTimeout = 2s, .sendTimeout = 2s, .receiveTimeout = 400ms};
    const auto nothing = [](const QByteArray &) { return QByteArray(); };
    // One byte over the limit, 4194305 for a limit of 4194304, is the smallest reply that must be
    // refused.
    const auto huge = [](const QByteArray &) {
        return QByteArray(CgMinerRequestAdapter::maxReplySize + 1, 'x');
    };

    FakeCgminerDevice silent(QStringLiteral("127.0.42.1"), nothing, Mode::neverAnswer);
    EXPECT_EQ(failureOf(cgminerClient(QStringLiteral("127.0.42.1"), quick)), "Receive timeout reached.");
    // Bytes trickling in do not stretch the receive time-out.
    FakeCgminerDevice trickling(
        QStringLiteral("127.0.42.2"), [](const QByteArray &) { return summaryReply; }, Mode::trickle);
    EXPECT_EQ(failureOf(cgminerClient(QStringLiteral("127.0.42.2"), quick)), "Receive timeout reached.");
    // The failures that are not about time, without time-outs: on a busy machine the flood alone
    // takes longer than the quick receive time-out.
    FakeCgminerDevice closing(QStringLiteral("127.0.42.3"), nothing);
    // A close before the first byte is a failure of its own, not a successful reply with an empty
    // body.
    EXPECT_EQ(failureOf(cgminerClient(QStringLiteral("127.0.42.3"))), "Connection closed without a reply");
    FakeCgminerDevice flooding(QStringLiteral("127.0.42.4"), huge);
    EXPECT_EQ(failureOf(cgminerClient(QStringLiteral("127.0.42.4"))), "Reply larger than 4194304 bytes");
    EXPECT_EQ(failureOf(cgminerClient(QStringLiteral("127.0.42.5"))), "Socket error"); // refused

    IsolateAbortController controller;
    FakeCgminerDevice waiting(QStringLiteral("127.0.42.6"), nothing, Mode::neverAnswer);
    // The timer fires while await runs the event loop, 50ms into a wait that could otherwise last
    // 30s.
    QTimer::singleShot(50ms, [&] { controller.abort(); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(
        failureOf(cgminerClient(QStringLiteral("127.0.42.6"), {.receiveTimeout = 30s}), controller.signal()),
        "Request cancelled.");
    // The bound lies far above the 50ms abort and far below the 30s time-out, so it proves that
    // the abort ended the wait, even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    // The quiet reads give nothing for any of these.
    const DeviceApiRequestContext request{.client = cgminerClient(QStringLiteral("127.0.42.3"), quick),
                                          .host = DeviceIpAddress::fromAddress(QStringLiteral("127.0.42.3"))};
    EXPECT_FALSE(await(CgMinerApi().summary(request)));
}

// The second argument of the wrapper is the parameter that was sent. A device may echo it in its
// message, pool password included, so it must be masked before the error is shown.
TEST(CgminerExchange, AnErrorStatusFailsWithTheDevicesMessageWithoutTheParameter)
{
    const auto parse = CgMinerApi::cgMinerResultFactoryWrapper(
        &CgminerSummaryDto::fromJson, QStringLiteral("stratum+tcp://pool.example:3333,rig.1,s3cret-pass"));
    try {
        // The first status entry is a success and the second an error, so the check has to look
        // past the first entry.
        parse(Json::parse(
            R"({"STATUS":[{"STATUS":"S"},{"STATUS":"E","Code":14,)"
            R"("Msg":"Invalid addpool details 'stratum+tcp://pool.example:3333,rig.1,s3cret-pass'"}]})"));
        FAIL() << "an error status passed";
    } catch (const AppException &error) {
        // The whole parameter is replaced by one "***", and the device's own quotes around it
        // stay.
        EXPECT_EQ(error.message(), "Invalid addpool details '***'");
        // The inner error is a second way for the password to get out, so it is checked apart from
        // the message.
        EXPECT_FALSE(error.innerError()->contains("s3cret"));
    }
    // Warnings and the stand-in of an unreadable status pass.
    EXPECT_NO_THROW(parse(Json::parse(R"({"STATUS":[{"STATUS":"W","Msg":"low"},{"STATUS":"I"}]})")));
    // This object has no "STATUS" key at all, which does not count as an error.
    EXPECT_NO_THROW(parse(Json{{"raw_response", "OK"}}));
}

TEST(CgminerExchange, AnAddressTypedWithLeadingZerosReachesTheDeviceItMeans)
{
    // The scope owns the settings service the factory works with, so it has to outlive the factory
    // and the miner.
    testing_support::EngineScope engine;
    FakeCgminerDevice device(QStringLiteral("127.0.10.1"), [](const QByteArray &) { return summaryReply; });
    // Read as octal, "010" would be 8: the device at 127.0.8.1, where nothing listens.
    const auto miner = MinerFactory(engine.settingsService)
                           .make(Farm(QStringLiteral("farm"), {}),
                                 DeviceIpAddress::fromAddress(QStringLiteral("127.0.010.1")), 0,
                                 FirmwareVendorEnum::bitmain);
    const HttpClient client = stockCgMinerRepository().createClient(*miner);
    EXPECT_EQ(client.baseUrl(), "http://127.0.10.1");
    EXPECT_EQ(failureOf(client), QString());
    // The single request is the "summary" sent by failureOf; creating the miner and its client
    // sent nothing to the device.
    EXPECT_EQ(device.requests().size(), 1);
    miner->dispose();
}

} // namespace
