// The LuCI client on scripted replies: the session its login gives, what it sends back, and
// how it takes replies that are not the expected page.

#include "device_api/device_apis/micro_bt/micro_bt_api_session.h"
#include "device_api/device_apis/micro_bt/micro_bt_device_api.h"
#include "exceptions/app_exception.h"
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

// A LuCI client is driven over a scripted transport that maps paths to replies and keeps what was
// sent. One constant client serves all tests, because the transport, host and session come in with
// each request context. A login returns headers, a session is parsed from them, and later requests
// send its cookie back. Reads that fail give an empty result, while failed commands throw, and the
// tests hold the two apart.
const MicroBtDeviceApi api;

// The base address already ends in /cgi-bin/luci, so the scripted paths are relative to it. The
// default session is the plain base type, without a cookie; a test that needs one passes its own.
DeviceApiRequestContext requestOn(const std::shared_ptr<ScriptedTransport> &transport,
                                  ApiSessionPtr session = std::make_shared<const ApiSession>())
{
    return {.client = transport->client(QStringLiteral("https://10.0.0.1/cgi-bin/luci")),
            .host = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
            .apiSession = std::move(session)};
}

ScriptedTransport::Reply pageReply(const char *file, int status = 200)
{
    return {.body = fixtureBytes(QStringLiteral("replies/") + QLatin1String(file)), .status = status};
}

TEST(MicroBtDeviceApi, TheSessionIsTheSysauthCookieOfTheLoginReply)
{
    // The rows cover a header name in lower case and an unrelated cookie passed over, the second
    // cookie name, a cookie with an empty value, and a reply without any cookie. Attributes after
    // the first semicolon are dropped, so "sysauth=4f1c9e0a7b; path=..." leaves just the name and
    // value.
    const struct {
        HttpHeaders headers;
        std::optional<QByteArray> cookie;
    } cases[] = {
        {{{"set-cookie", "theme=dark; path=/"},
          {"Set-Cookie", "sysauth=4f1c9e0a7b; path=/cgi-bin/luci; HttpOnly"}},
         "sysauth=4f1c9e0a7b"},
        {{{"Set-Cookie", "sysauth_https=77aa; path=/; secure"}}, "sysauth_https=77aa"},
        {{{"Set-Cookie", "sysauth=; expires=Thu, 01 Jan 1970 00:00:00 GMT"}}, std::nullopt},
        {{{"Location", "/cgi-bin/luci/admin"}}, std::nullopt},
    };
    for (const auto &[headers, cookie] : cases) {
        const MicroBtApiSession session = MicroBtApiSession::parseFromHeaders(headers);
        EXPECT_EQ(session.cookie(), cookie);
        // Being unlocked follows from the cookie alone, so an emptied sysauth cookie leaves the
        // session locked.
        EXPECT_EQ(session.unlocked(), cookie.has_value());
    }
    EXPECT_FALSE(MicroBtApiSession::parseFromHeaders(std::nullopt).unlocked());
}

TEST(MicroBtDeviceApi, TheLoginPostsItsFormAndARedirectCountsAsItsReply)
{
    const auto transport = ScriptedTransport::create(
        {{"/", {.status = 302, .headers = {{"Set-Cookie", "sysauth=abc; path=/cgi-bin/luci; HttpOnly"}}}}});
    const DeviceApiRequest<UnlockMethod> login{
        requestOn(transport), UnlockMethod::loginPassword(QStringLiteral("admin"), QStringLiteral("p&ss w"))};
    // The 302 is handed back with its own headers, which matters because the cookie is set on that
    // reply.
    const HttpHeaders headers = await(api.unlock(login));
    EXPECT_EQ(MicroBtApiSession::parseFromHeaders(headers).cookie(), "sysauth=abc");
    const auto sent = transport->sent().front();
    EXPECT_EQ(sent.method, HttpMethod::post);
    // The ampersand of the password must be encoded, or it would start another form field: "p&ss
    // w" becomes p%26ss%20w.
    EXPECT_EQ(sent.body, "luci_username=admin&luci_password=p%26ss%20w");
    EXPECT_THAT(sent.headers, testing::Contains(QPair<QByteArray, QByteArray>(
                                  "Content-Type", "application/x-www-form-urlencoded")));

    // A refused login is no reply to take a session from.
    transport->setReply(QStringLiteral("/"), pageReply("login.html", 403));
    EXPECT_THROW(await(api.unlock(login)), AppException);
}

TEST(MicroBtDeviceApi, RequestsSendBackOnlyTheCookiePair)
{
    const auto transport =
        ScriptedTransport::create({{"/admin/status/overview", pageReply("overview.html")}});
    const auto session = std::make_shared<const MicroBtApiSession>(
        MicroBtApiSession::parseFromHeaders(HttpHeaders{{"Set-Cookie", "sysauth=abc; path=/cgi-bin/luci"}}));
    const auto overview = await(api.statusOverview(requestOn(transport, session)));
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->model, "WhatsMiner M30S++");
    const HttpHeaders headers = transport->sent().front().headers;
    EXPECT_EQ(headers, (HttpHeaders{{"Cookie", "sysauth=abc"}})); // a GET has no form type
}

TEST(MicroBtDeviceApi, ThePoolsFormHoldsThirteenEncodedPairs)
{
    // The third pool is empty on purpose: its three pairs must still be in the form, with empty
    // values.
    const WhatsMinerPools pools{
        .pools = {{"stratum+tcp://10.0.0.1:3333", "acc.w1", "x"}, {"u2", "w2", ""}, {}},
        .coinType = QStringLiteral("BTC"),
        .token = QStringLiteral("t0k")};
    // Thirteen pairs are four general ones and three for each of three pools. Values are encoded
    // throughout, so "://" becomes %3A%2F%2F and the plus sign %2B.
    EXPECT_EQ(MicroBtDeviceApi::poolsForm(pools),
              "token=t0k&cbi.submit=1&cbi.apply=Save%20%26%20Apply&cbid.pools.default.coin_type=BTC"
              "&cbid.pools.default.pool1url=stratum%2Btcp%3A%2F%2F10.0.0.1%3A3333"
              "&cbid.pools.default.pool1user=acc.w1&cbid.pools.default.pool1pw=x"
              "&cbid.pools.default.pool2url=u2&cbid.pools.default.pool2user=w2&cbid.pools.default.pool2pw="
              "&cbid.pools.default.pool3url=&cbid.pools.default.pool3user=&cbid.pools.default.pool3pw=");

    // Fewer than three pools send nothing.
    const auto transport = ScriptedTransport::create({{"/admin/network/cgminer", pageReply("pools.html")}});
    // The number of pools is checked before anything is sent, so the transport stays unused
    // although a reply is ready.
    EXPECT_THROW(await(api.setPools({requestOn(transport), pools.copyWith({{}, {}})})), AppException);
    EXPECT_TRUE(transport->sent().empty());
}

TEST(MicroBtDeviceApi, ReadsThatFailGiveNothing)
{
    // Three ways to fail: a page that lacks an input of the form, a good page under status 500,
    // and a path without a reply. The parser throws for the first, yet the caller gets an empty
    // optional for each.
    const auto transport = ScriptedTransport::create({
        {"/admin/network/cgminer", pageReply("pools-without-pool3pw.html")},
        {"/admin/status/cgminerstatus", pageReply("status.html", 500)},
    });
    EXPECT_FALSE(await(api.getPools(requestOn(transport))));
    EXPECT_FALSE(await(api.status(requestOn(transport))));
    EXPECT_FALSE(await(api.btStatus(requestOn(transport)))); // no answer at all
}

TEST(MicroBtDeviceApi, ACommandAnsweredWithTheLoginPageFails)
{
    // The login page comes with status 200, so the status alone cannot show the failure and the
    // body has to be looked at. A plain "OK" and a redirect both count as success.
    const auto transport = ScriptedTransport::create({
        {"/admin/system/reboot/call", pageReply("login.html")},
        {"/servicectl/restart/pools", {.body = "OK"}},
        {"/admin/status/cgminerstatus/restart", {.status = 302, .headers = {{"Location", "/cgi-bin/luci"}}}},
        {"/admin/network/cgminer", pageReply("login.html")},
    });
    // Three empty pools satisfy the count check, so the failure of setPools below comes from the
    // reply.
    const DeviceApiRequest<WhatsMinerPools> withToken{
        requestOn(transport), {.pools = {{}, {}, {}}, .token = QStringLiteral("t0k")}};
    try {
        await(api.reboot(withToken));
        FAIL() << "a reboot answered with the login page succeeded";
    } catch (const AppException &error) {
        EXPECT_EQ(error.message(), "error.repository.device_not_unlocked");
    }
    EXPECT_THROW(await(api.setPools(withToken)), AppException);
    await(api.restartPools(withToken));
    // Index 2 is the third request, after reboot and setPools. Restarting the pools sends the
    // token and none of the pool fields.
    EXPECT_EQ(transport->sent()[2].body, "token=t0k");
    // This command needs no token. It has no expectation of its own: an exception from the wait
    // would fail the test.
    await(api.restartCgMiner(requestOn(transport)));
}

} // namespace
