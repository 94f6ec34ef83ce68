// The emulated Antminer's digest check: what it takes and what it refuses, and that a restart
// makes its nonces stale.

#include "device_api/device_apis/bitmain/digest_authentication.h"
#include "device_api/http_client/http_auth_params.h"
#include "device_api/http_client/http_client.h"
#include "emulator_process.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Every request of the test goes to this address, so the emulated device must be started on it.
const HttpClient client({.baseUrl = QStringLiteral("http://127.77.20.1"),
                         .timeouts = {.connectTimeout = std::chrono::seconds(5),
                                      .sendTimeout = std::chrono::seconds(5),
                                      .receiveTimeout = std::chrono::seconds(5)}});

// Sends one GET, with an Authorization header when one is given. Every status is accepted, so that
// a 401 comes back as a response to inspect.
HttpResponse get(const QString &path, const QByteArray &authorization = {})
{
    HttpHeaders headers;
    if (!authorization.isEmpty())
        headers.append({"Authorization", authorization});
    return await(client.send(
        {.path = path, .headers = headers, .validateStatus = [](std::optional<int>) { return true; }}));
}

// The response must carry a digest challenge, as the parsed result is dereferenced without a
// check.
DigestChallenge challengeOf(const HttpResponse &response)
{
    return *DigestChallenge::fromHeaderValues(headerValues(response.headers, "WWW-Authenticate"));
}

TEST(AntminerWeb, TheDigestCheckTakesOnlyWhatTheStandardAllows)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "bitmain:first=127.77.20.1:password=kelp"}))
        << emulator.errorOutput().toStdString();
    const QString conf = QStringLiteral("/cgi-bin/get_miner_conf.cgi");
    // A request without credentials fetches the challenge whose nonce the rest of the test uses.
    const DigestChallenge challenge = challengeOf(get(QString()));
    EXPECT_EQ(challenge.realm, "antMiner Configuration");
    EXPECT_EQ(challenge.qop, QStringList{"auth"});
    EXPECT_TRUE(challenge.opaque);

    DigestAuthentication digest("root", "kelp", challenge);
    // Kept in a variable so that the very same header can be sent twice.
    const QByteArray signed_ = digest.authenticate(HttpMethod::get, conf);
    EXPECT_EQ(get(conf, signed_).statusCode, 200);
    // The same count again is a replay: refused as stale, with a fresh challenge.
    const HttpResponse replay = get(conf, signed_);
    EXPECT_EQ(replay.statusCode, 401);
    EXPECT_TRUE(challengeOf(replay).stale);
    EXPECT_EQ(get(conf, digest.authenticate(HttpMethod::get, conf)).statusCode, 200);

    // Refused means 401 without the stale mark, which tells wrong credentials from an outdated
    // nonce or count. The status is tested first, so a challenge is parsed from a 401 alone.
    const auto refused = [&](const QByteArray &authorization) {
        const HttpResponse response = get(conf, authorization);
        return response.statusCode == 401 && !challengeOf(response).stale;
    };
    // From here one thing at a time is wrong, on a nonce the device has just accepted, so the
    // nonce's age cannot be the reason for the refusal.
    EXPECT_TRUE(
        refused(DigestAuthentication("root", "wrong", challenge).authenticate(HttpMethod::get, conf)));
    EXPECT_TRUE(
        refused(DigestAuthentication("admin", "kelp", challenge).authenticate(HttpMethod::get, conf)));
    // Signed for another path than the one requested: the digest covers the path, so it must not
    // open this one.
    EXPECT_TRUE(refused(digest.authenticate(HttpMethod::get, QStringLiteral("/cgi-bin/stats.cgi"))));
    // Without the opaque value in its challenge, the client has none to send back.
    DigestChallenge noOpaque = challenge;
    noOpaque.opaque.reset();
    EXPECT_TRUE(refused(DigestAuthentication("root", "kelp", noOpaque).authenticate(HttpMethod::get, conf)));
    DigestChallenge otherRealm = challenge;
    otherRealm.realm = QStringLiteral("elsewhere");
    EXPECT_TRUE(
        refused(DigestAuthentication("root", "kelp", otherRealm).authenticate(HttpMethod::get, conf)));
    // Another scheme than digest is refused in the same way, with a challenge that is not stale.
    EXPECT_TRUE(refused("Basic cm9vdDprZWxw"));

    // A restarted device forgot its nonces: right credentials on an old nonce are stale.
    const HttpResponse reboot = [&] {
        // A dropped connection may surface as an exception; an empty response stands for it, so
        // that the missing status can be checked below.
        try {
            return get(QStringLiteral("/cgi-bin/reboot.cgi"),
                       digest.authenticate(HttpMethod::get, "/cgi-bin/reboot.cgi"));
        } catch (...) {
            return HttpResponse{}; // it drops the connection
        }
    }();
    EXPECT_FALSE(reboot.statusCode);
    // The same object still signs with the nonce from before the restart, so the restart is what
    // turns an accepted login into a stale one.
    const HttpResponse stale = get(conf, digest.authenticate(HttpMethod::get, conf));
    EXPECT_EQ(stale.statusCode, 401);
    EXPECT_TRUE(challengeOf(stale).stale);
}

} // namespace
