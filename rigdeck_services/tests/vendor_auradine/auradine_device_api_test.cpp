// The HTTP client of Auradine devices on scripted replies: the login, what goes along with
// every request, and the device's own refusals.

#include "device_api/device_apis/auradine/auradine_api_session.h"
#include "device_api/device_apis/auradine/auradine_device_api.h"
#include "exceptions/api_exception.h"
#include "fixture_files.h"
#include "qt_printers.h"
#include "scripted_transport.h"
#include "test_event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::fixtureBytes;
using testing_support::ScriptedTransport;

namespace {

// One client serves every test here: the transport, the host and the session come with each
// request.
const AuradineDeviceApi api;

ScriptedTransport::Reply file(const char *name, HttpHeaders headers = {})
{
    return {.body = fixtureBytes(QStringLiteral("replies/") + QLatin1String(name)),
            .headers = std::move(headers)};
}

// Without a session argument the request carries a plain ApiSession, which holds no token or
// cookie of a login.
DeviceApiRequestContext requestOn(const std::shared_ptr<ScriptedTransport> &transport,
                                  ApiSessionPtr session = std::make_shared<const ApiSession>())
{
    return {.client = transport->client(),
            .host = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
            .apiSession = std::move(session)};
}

DeviceApiRequest<UnlockMethod> loginOn(const std::shared_ptr<ScriptedTransport> &transport)
{
    return {requestOn(transport),
            UnlockMethod::loginPassword(QStringLiteral("admin"), QStringLiteral("flint"))};
}

TEST(AuradineDeviceApi, ALoginGivesTheTokenAndTheCookieWithoutItsAttributes)
{
    // Two Set-Cookie headers come back, and the session keeps the first one up to its first
    // semicolon: "session=9f8e; Path=/; HttpOnly" becomes "session=9f8e", and "b=2" is left out.
    const auto transport = ScriptedTransport::create(
        {{"/login",
          file("login.json", {{"Set-Cookie", "session=9f8e; Path=/; HttpOnly"}, {"Set-Cookie", "b=2"}})}});
    const AuradineApiSession session = await(api.unlock(loginOn(transport)));
    EXPECT_EQ(session.token(), "b7c1e0d2f3a4");
    EXPECT_EQ(session.cookie(), "session=9f8e");
    EXPECT_TRUE(session.unlocked());
    const auto sent = transport->sent().front();
    EXPECT_EQ(sent.body, R"({"command":"token","user":"admin","password":"flint"})");

    // Every later request carries both, after the JSON types.
    transport->setReply(QStringLiteral("/fan"), file("fan.json"));
    // The login's result is copied into a shared session, the form in which a request context
    // takes it.
    ASSERT_TRUE(await(api.fan(requestOn(transport, std::make_shared<const AuradineApiSession>(session)))));
    EXPECT_EQ(transport->sent().back().headers, (HttpHeaders{{"Accept", "application/json"},
                                                             {"Content-Type", "application/json"},
                                                             {"Token", "b7c1e0d2f3a4"},
                                                             {"Cookie", "session=9f8e"}}));
}

TEST(AuradineDeviceApi, ALoginWithoutTokenOrCookieOrRefusedFails)
{
    // Each row breaks one part of a good login: the device refuses it with its own text, the token
    // is missing, the cookie is missing, or the HTTP status is 401. The first two rows still send
    // a cookie, so the failure can only come from the body.
    const struct {
        ScriptedTransport::Reply reply;
        std::string message;
    } cases[] = {
        {file("login-refused.json", {{"Set-Cookie", "session=1"}}), "Invalid username or password"},
        {file("login-without-token.json", {{"Set-Cookie", "session=1"}}), "without token"},
        {file("login.json"), "without session cookie"},
        {{.body = "{}", .status = 401}, "401"},
    };
    // A new transport for each row keeps the replies apart. A login that succeeds is recorded with
    // ADD_FAILURE, so the rows after it still run.
    for (const auto &[reply, message] : cases) {
        const auto transport = ScriptedTransport::create({{"/login", reply}});
        try {
            await(api.unlock(loginOn(transport)));
            ADD_FAILURE() << message;
        } catch (const AppException &error) {
            EXPECT_THAT(error.toString().toStdString(), testing::HasSubstr(message));
        }
    }
}

TEST(AuradineDeviceApi, RefusalsAndUnreadableRepliesGiveNoRecord)
{
    // Four ways to be unreadable: a required value is missing, the body is a refusal, the body is
    // HTML under status 200, and STATUS is an object where the replies otherwise hold a list. The
    // identity report has no reply in this table. Reads answer these with an empty result instead
    // of an exception, unlike the commands in the next test.
    const auto transport = ScriptedTransport::create({
        {"/fan", file("fan-without-target.json")},
        {"/summary", file("login-refused.json")},
        {"/temperature", {.body = "<html>502 Bad Gateway</html>", .status = 200}},
        {"/pools", {.body = R"({"STATUS":{"STATUS":"S"},"POOLS":[]})"}},
    });
    EXPECT_FALSE(await(api.fan(requestOn(transport))));
    EXPECT_FALSE(await(api.auradineSummary(requestOn(transport))));
    EXPECT_FALSE(await(api.temperature(requestOn(transport))));
    EXPECT_FALSE(await(api.ipReport(requestOn(transport))));
    EXPECT_FALSE(await(api.auradinePools(requestOn(transport))));
}

TEST(AuradineDeviceApi, CommandsSendTheirJsonAndFailOnARefusal)
{
    const auto transport = ScriptedTransport::create({{"/restart", file("login-refused.json")}});
    try {
        await(api.restart({requestOn(transport), AuradineRestartCommandDto::reboot()}));
        FAIL() << "a refused reboot succeeded";
    } catch (const ApiException &error) {
        // The message is the device's own text alone, without a prefix, hence the exact
        // comparison.
        EXPECT_EQ(error.message(), "Invalid username or password");
    }
    // The body is checked after the failure: the reboot did go out, and the device refused it.
    EXPECT_EQ(transport->sent().front().body, R"({"command":"restart","parameter":null})");
    // Scripted only now, on the same transport, so the last request sent is the pool change.
    transport->setReply(QStringLiteral("/updatepools"),
                        ScriptedTransport::Reply{.body = R"({"STATUS":[{"STATUS":"S"}]})"});
    await(api.updatePools(
        {requestOn(transport), AuradinePoolConfigurationChangeDto::fromMinerPoolList({{"u", "w", "p"}})}));
    // The pool is given as URL, user, password, but its keys go out as pass, url, user.
    EXPECT_EQ(transport->sent().back().body,
              R"({"command":"updatepools","pools":[{"pass":"p","url":"u","user":"w"}]})");
}

} // namespace
