// What the stock Antminer client sends and how it takes the answers: request bodies and
// headers, the commands' outcomes, the login and its one renewal of a refused nonce.

#include "device_api/device_apis/bitmain/bitmain_device_api.h"
#include "device_api/http_client/http_auth_params.h"
#include "device_api/http_client/http_transport.h"
#include "exceptions/api_exception.h"
#include "exceptions/http_client_error.h"
#include "scripted_transport.h"
#include "test_event_loop.h"

#include <QMutex>
#include <deque>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::ScriptedTransport;

namespace {

// Shared by all tests, as the client, host and session travel with each request. A test's state
// lives in its transport and its session.
const BitmainDeviceApi api;

// Answers each request with the next reply of its list, whatever the path, and keeps every
// request with its headers.
class SequenceTransport : public HttpTransport, public std::enable_shared_from_this<SequenceTransport> {
public:
    explicit SequenceTransport(std::deque<ScriptedTransport::Reply> replies)
        : _replies(std::move(replies)) { }

    // The request is taken by value, so it lives in the coroutine's frame. The method is const, as
    // the interface asks, which is why the request log and the reply list are mutable.
    QCoro::Task<HttpResponse> fetch(HttpClient, HttpRequest request) const override
    {
        // Logged before the check for an empty list, so a request that meets a refused connection
        // is counted too.
        requests.push_back(request);
        if (_replies.empty())
            throw HttpClientError(std::nullopt, QStringLiteral("Connection refused"));
        // A copy, because pop_front destroys the element a reference would point to.
        const auto reply = _replies.front();
        _replies.pop_front();
        co_return HttpResponse{.statusCode = reply.status, .headers = reply.headers, .body = reply.body};
    }

    // shared_from_this works only on an object already owned by a shared_ptr and throws otherwise,
    // so create this transport with make_shared.
    HttpClient client() const
    {
        return HttpClient({.baseUrl = "http://10.0.0.1", .transport = shared_from_this()});
    }

    mutable std::vector<HttpRequest> requests;

private:
    mutable std::deque<ScriptedTransport::Reply> _replies;
};

// A 401 that offers a Digest login. For the nonce n1 the header reads Digest realm="antMiner
// Configuration", nonce="n1", qop="auth", and a stale refusal adds stale=true at its end.
ScriptedTransport::Reply challengeReply(const QByteArray &nonce, bool stale = false)
{
    QByteArray challenge = R"(Digest realm="antMiner Configuration", nonce=")" + nonce + R"(", qop="auth")";
    if (stale)
        challenge += ", stale=true";
    return {.body = "<html>401</html>", .status = 401, .headers = {{"WWW-Authenticate", challenge}}};
}

// Has the three texts stats, code and msg, which the S-series write needs in order to accept a
// reply.
const ScriptedTransport::Reply okReply{.body = R"({"stats":"success","code":"M000","msg":"OK!"})"};

// Builds a session that already holds a challenge, so its first request is signed without a login
// round. Its counter has not been used: the first signature carries the count 00000001.
std::shared_ptr<const BitmainApiSession> sessionWithNonce(const char *nonce)
{
    return std::make_shared<const BitmainApiSession>(std::make_shared<DigestAuthentication>(
        "root", "kelp", DigestChallenge{.realm = "antMiner Configuration", .nonce = nonce, .qop = {"auth"}}));
}

// The session is null unless given, which suits the login itself and the tests that look only at
// bodies and outcomes.
template <typename T>
DeviceApiRequest<T> requestWith(const HttpClient &client, T data, ApiSessionPtr session = nullptr)
{
    return {{.client = client,
             .host = DeviceIpAddress::fromAddress("10.0.0.1"),
             .apiSession = std::move(session)},
            std::move(data)};
}

// An absent header gives an empty array, so a caller cannot tell it from an empty value.
QByteArray headerOf(const HttpRequest &request, QByteArrayView name)
{
    const auto values = headerValues(request.headers, name);
    return values.isEmpty() ? QByteArray() : values.front();
}

// The body is a variant; when it holds something other than bytes, this gives an empty array
// instead of throwing.
QByteArray bodyOf(const HttpRequest &request)
{
    const QByteArray *body = std::get_if<QByteArray>(&request.body);
    return body ? *body : QByteArray();
}

// The values are picked for the encoding: a plus sign, colons and slashes in the URLs, a space in
// the second password, and an empty third pool. Work mode and frequency stay unset.
AntminerConfDto threePools()
{
    return {.fanPwm = "100",
            .pools = {{"stratum+tcp://pool:3333", "acc.1", "x"}, {"stratum+tcp://b:1", "acc.2", "y z"}, {}}};
}

// Turns an outcome into text, so that the tables can list successes and failures side by side. The
// catch takes any exception, and a run without one gives "no failure".
template <typename Work>
QString failureOf(Work work)
{
    try {
        work();
    } catch (...) {
        return exceptionText(std::current_exception());
    }
    return QStringLiteral("no failure");
}

TEST(BitmainDeviceApi, SignedRequestsCarryJsonHeadersThenTheDigest)
{
    const auto transport = std::make_shared<SequenceTransport>(std::deque{okReply});
    const auto session = sessionWithNonce("n1");
    await(api.setSMinerConfig(requestWith(transport->client(), QStringLiteral(R"({"pools":[]})"), session)));
    const HttpRequest &sent = transport->requests.at(0);
    // Asserted, because the lines below index the headers. The order counts as well: the signature
    // comes last.
    ASSERT_EQ(sent.headers.size(), 3);
    EXPECT_EQ(sent.headers[0], (QPair<QByteArray, QByteArray>{"Accept", "application/json"}));
    EXPECT_EQ(sent.headers[1], (QPair<QByteArray, QByteArray>{"Content-Type", "application/json"}));
    EXPECT_EQ(sent.headers[2].first, "Authorization");
    const HttpAuthScheme digest = parseHttpAuth(sent.headers[2].second).front();
    // The signature covers the path alone, without the host.
    EXPECT_EQ(digest.param("uri"), "/cgi-bin/set_miner_conf.cgi");
    EXPECT_EQ(digest.param("nonce"), "n1");
    EXPECT_EQ(bodyOf(sent), R"({"pools":[]})");
    EXPECT_EQ(sent.method, HttpMethod::post);
}

TEST(BitmainDeviceApi, TheTwoSeriesFormsOfTheConfigurationAndTheLocateSwitch)
{
    const auto transport = ScriptedTransport::create({
        {"/cgi-bin/set_miner_conf.cgi", {.body = "OK"}},
        {"/cgi-bin/blink.cgi", {.body = R"({"code":"B000"})"}},
    });
    EXPECT_TRUE(await(api.setZMinerConfig(requestWith(transport->client(), threePools()))));
    // A plus sign becomes %2B and a space %20, so neither can be taken for the other. The empty
    // third pool still sends its three keys.
    EXPECT_EQ(transport->sent().back().body,
              "_ant_pool1url=stratum%2Btcp%3A%2F%2Fpool%3A3333&_ant_pool1user=acc.1&_ant_pool1pw=x&"
              "_ant_pool2url=stratum%2Btcp%3A%2F%2Fb%3A1&_ant_pool2user=acc.2&_ant_pool2pw=y%20z&"
              "_ant_pool3url=&_ant_pool3user=&_ant_pool3pw=&"
              "_ant_nobeeper=false&_ant_notempoverctrl=false&_ant_fan_customize_value=false&"
              "_ant_fan_customize_switch=100");
    // The two optional settings are written only when set: the form above lacks both keys. The
    // form puts them at its end, while the JSON puts them before the pools.
    AntminerConfDto tuned = threePools();
    tuned.workMode = "2";
    tuned.freq = "675";
    EXPECT_TRUE(tuned.toZSeriesForm().endsWith("&_ant_miner_mode=2&_ant_freq=675"));
    EXPECT_EQ(tuned.toJson().dump(),
              R"({"nobeeper":false,"notempoverctrl":false,"fan-customize-value":false,)"
              R"("fan-customize-switch":"100","miner-mode":"2","freq":"675","pools":[)"
              R"({"url":"stratum+tcp://pool:3333","user":"acc.1","pass":"x"},)"
              R"({"url":"stratum+tcp://b:1","user":"acc.2","pass":"y z"},{"url":"","user":"","pass":""}]})");

    // The same switch goes out in two shapes, as a JSON flag for the S series and as a form action
    // for the Z series.
    await(api.setSSeriesBlink(requestWith(transport->client(), IsEnabledParam{.on = true})));
    EXPECT_EQ(transport->sent().back().body, R"({"blink":true})");
    await(api.setZSeriesBlink(requestWith(transport->client(), IsEnabledParam{.on = false})));
    EXPECT_EQ(transport->sent().back().body, "action=stopBlink");

    // Fewer than three pools cannot go out in the Z-series form: nothing is sent.
    const auto sentBefore = transport->sent().size();
    AntminerConfDto twoPools = threePools();
    twoPools.pools.pop_back();
    // The size is checked before any request is made, so the caller gets std::invalid_argument and
    // the device keeps its configuration.
    EXPECT_THROW(await(api.setZMinerConfig(requestWith(transport->client(), twoPools))),
                 std::invalid_argument);
    EXPECT_EQ(transport->sent().size(), sentBefore);
}

TEST(BitmainDeviceApi, WhatTheDevicesAnswerToTheirCommands)
{
    // Each body is sent in answer to both commands, which judge it by different rules. The
    // Z-series write looks for an "ok" in any case, as plain text or inside the response member.
    // The S-series switch looks for a code that is a text, whatever it says: "M001" and an empty
    // one pass, while the number 0 or no code at all gives error.unsupported.
    const struct {
        QByteArray body;
        bool zConfigOk;
        bool sBlinkOk;
    } cases[] = {
        {"OK", true, false},
        {"\nok\n", true, false},
        {R"({"response":"Ok, saved"})", true, false},
        {R"({"stats":"error","code":"M001","msg":"Illegal json format"})", false, true},
        {R"({"code":"B000"})", false, true},
        {R"({"code":""})", false, true},
        {R"({"code":0})", false, false},
        {R"({"isBlinking":true})", false, false},
    };
    for (const auto &[body, zConfigOk, sBlinkOk] : cases) {
        const auto transport = ScriptedTransport::create(
            {{"/cgi-bin/set_miner_conf.cgi", {.body = body}}, {"/cgi-bin/blink.cgi", {.body = body}}});
        EXPECT_EQ(await(api.setZMinerConfig(requestWith(transport->client(), threePools()))), zConfigOk)
            << body.data();
        const QString blink = failureOf(
            [&] { await(api.setSSeriesBlink(requestWith(transport->client(), IsEnabledParam{true}))); });
        EXPECT_EQ(blink.toStdString(), sBlinkOk ? "no failure" : "error.unsupported") << body.data();
    }

    // A JSON list is no reply of this interface; the S-series write needs its three texts.
    const auto list = ScriptedTransport::create({{"/cgi-bin/set_miner_conf.cgi", {.body = "[1]"}}});
    // The two failures differ in type: a reply of the wrong shape is an ApiException, one that
    // lacks members a std::invalid_argument.
    EXPECT_THROW(await(api.setZMinerConfig(requestWith(list->client(), threePools()))), ApiException);
    const auto partial =
        ScriptedTransport::create({{"/cgi-bin/set_miner_conf.cgi", {.body = R"({"stats":"ok"})"}}});
    EXPECT_THROW(await(api.setSMinerConfig(requestWith(partial->client(), QString()))),
                 std::invalid_argument);
}

TEST(BitmainDeviceApi, ALoginNeedsADigestChallengeAndCredentialsTheDeviceTakes)
{
    const UnlockMethod method = UnlockMethod::loginPassword("root", "kelp");
    // Each row lists the answers in the order of the requests. In the first one, the unsigned
    // request for the root page gets the challenge n1, and the signed second request gets the
    // success.
    const struct {
        std::deque<ScriptedTransport::Reply> replies;
        QString outcome;
    } cases[] = {
        {{challengeReply("n1"), okReply}, "no failure"},
        {{{.body = "", .status = 401, .headers = {{"WWW-Authenticate", R"(Basic realm="x")"}}}},
         "error.repository.device_not_unlocked"},
        {{{.body = "<html>welcome</html>"}}, "error.repository.device_not_unlocked"},
        {{}, "error.repository.device_not_unlocked"}, // no answer at all
        // Wrong credentials: the refusal's fresh challenge is tried once, then the login fails.
        {{challengeReply("n1"), challengeReply("n2"), challengeReply("n3"), okReply},
         "Unauthorized - [401]: 401"},
    };
    // The session is declared outside the lambda because failureOf returns only the text; it stays
    // null when the login fails.
    for (const auto &[replies, outcome] : cases) {
        const auto transport = std::make_shared<SequenceTransport>(replies);
        std::shared_ptr<const BitmainApiSession> session;
        EXPECT_EQ(failureOf([&] {
                      session = await(api.unlock(requestWith(transport->client(), method)));
                  }).toStdString(),
                  outcome.toStdString());
        if (outcome == "no failure") {
            EXPECT_TRUE(session->unlocked());
            // Only the second request was signed, so the counter stands at 1.
            EXPECT_EQ(session->digest().requestCount(), 1u);
            // The root page is asked without the interface's headers.
            EXPECT_TRUE(transport->requests.at(0).headers.isEmpty());
            EXPECT_EQ(transport->requests.at(0).path, "");
        }
        // Only the wrong credentials have four replies. The unsigned request gets n1, the one
        // signed with n1 gets n2, and the one signed with n2 gets n3, which ends the login. A
        // fourth request would have met the success and hidden the failure.
        if (replies.size() == 4) { // the fourth reply is never asked for
            EXPECT_EQ(transport->requests.size(), 3u);
        }
    }
}

TEST(BitmainDeviceApi, ARefusedNonceIsRenewedOnceFromTheRefusal)
{
    const auto session = sessionWithNonce("old");
    // The first reply refuses the old nonce and offers a fresh one; the two successes answer the
    // repeated request and the later write.
    const auto transport =
        std::make_shared<SequenceTransport>(std::deque{challengeReply("fresh", true), okReply, okReply});
    await(api.setSMinerConfig(requestWith(transport->client(), QString(), session)));
    ASSERT_EQ(transport->requests.size(), 2u);
    // Reads the nonce and its use count from a logged request. The count belongs to the nonce and
    // starts again at 1 with a fresh one.
    const auto nonceAndCount = [&](int index) {
        const HttpAuthScheme digest =
            parseHttpAuth(headerOf(transport->requests.at(index), "Authorization")).front();
        return *digest.param("nonce") + ' ' + *digest.param("nc");
    };
    EXPECT_EQ(nonceAndCount(0), "old 00000001");
    EXPECT_EQ(nonceAndCount(1), "fresh 00000001");
    // The session keeps the fresh nonce for the requests that follow.
    await(api.setSMinerConfig(requestWith(transport->client(), QString(), session)));
    // The count goes on to 2, so the renewed challenge was stored in the shared session and no
    // second refusal was needed.
    EXPECT_EQ(nonceAndCount(2), "fresh 00000002");

    // A refusal without a challenge is no nonce problem: it fails at once.
    const auto plain =
        std::make_shared<SequenceTransport>(std::deque<ScriptedTransport::Reply>{{.status = 403}, okReply});
    EXPECT_THROW(await(api.setSMinerConfig(requestWith(plain->client(), QString(), session))), ApiException);
    // The success waiting in second place would have hidden a repeat, so the count of one request
    // is the proof.
    EXPECT_EQ(plain->requests.size(), 1u);
}

TEST(BitmainDeviceApi, ARebootRefusedOrNeverSentFails)
{
    // An empty body counts as success, so a reboot needs no text in return. With two challenges,
    // the first refusal is answered with a new signature and the second one ends the attempt.
    const struct {
        std::deque<ScriptedTransport::Reply> replies;
        bool fails;
    } cases[] = {
        {{{.body = ""}}, false},
        {{{.status = 500}}, true},
        {{challengeReply("a"), challengeReply("b")}, true},
        {{}, true}, // the connection was refused
    };
    for (const auto &[replies, fails] : cases) {
        const auto transport = std::make_shared<SequenceTransport>(replies);
        // A reboot takes no data. The 0 only fills the helper's parameter, and the conversion
        // keeps just the context.
        DeviceApiRequestContext request = requestWith(transport->client(), 0, sessionWithNonce("n"));
        EXPECT_EQ(failureOf([&] { await(api.reboot(request)); }) != "no failure", fails) << replies.size();
    }
}

} // namespace
