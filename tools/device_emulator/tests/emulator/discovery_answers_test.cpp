// Each family answers the discovery probe (one GET of the root page) so that the discovery
// recognises it as its vendor.

#include "device_probe.h"
#include "emulator_process.h"
#include "services/miner_discoverer/miner_probe.h"

#include <gtest/gtest.h>

namespace {

// What the discovery makes of an answer: its own classification, read from the one table.
QString classify(const HttpAnswer &answer)
{
    const HttpResponse reply{
        .statusCode = answer.status, .statusMessage = {}, .headers = answer.headers, .body = answer.body};
    const auto family = MinerProbe::recognise(reply);
    return family ? enumNameText(*family) : QStringLiteral("unreadable");
}

struct DiscoveryCase {
    const char *family;
    const char *address;
    const char *recognisedAs;
    int status;
};

const DiscoveryCase discoveryCases[] = {
    {"bitmain", "127.77.1.1", "bitmain", 401},    {"microBt", "127.77.1.2", "microBt", 307},
    {"canaan", "127.77.1.3", "canaan", 200},      {"luxor", "127.77.1.4", "luxor", 200},
    {"braiins", "127.77.1.5", "braiins", 200},    {"auradine", "127.77.1.6", "auradine", 200},
    {"kelvo", "127.77.1.7", "kelvo", 200},        {"basic-auth", "127.77.1.8", "unknown", 401},
    {"web-server", "127.77.1.9", "unknown", 200},
};

TEST(DiscoveryAnswers, EveryFamilyIsRecognisedAsItsVendor)
{
    QStringList arguments;
    for (const DiscoveryCase &c : discoveryCases)
        arguments << "--device" << QString("%1:first=%2").arg(c.family, c.address);
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();

    for (const DiscoveryCase &c : discoveryCases) {
        SCOPED_TRACE(c.family);
        const HttpAnswer answer = httpGet(QString("http://%1/").arg(c.address));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(classify(answer), c.recognisedAs);
    }
}

TEST(DiscoveryAnswers, ChallengesAndRedirectCarryWhatTheLoginsNeed)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "antminer:first=127.77.1.21", "--device",
                                "whatsminer:first=127.77.1.22", "--device", "basic-auth:first=127.77.1.23"}))
        << emulator.errorOutput().toStdString();

    // The digest login reads realm and nonce from the challenge, and a new challenge brings a new nonce.
    const QByteArray challenge = httpGet("http://127.77.1.21/").header("WWW-Authenticate");
    EXPECT_TRUE(challenge.contains("realm=\"")) << challenge.toStdString();
    EXPECT_TRUE(challenge.contains("qop=\"auth\"")) << challenge.toStdString();
    EXPECT_NE(httpGet("http://127.77.1.21/").header("WWW-Authenticate"), challenge);

    EXPECT_EQ(httpGet("http://127.77.1.22/").header("Location"), "https://127.77.1.22/");
    EXPECT_TRUE(httpGet("http://127.77.1.23/").header("WWW-Authenticate").startsWith("Basic "));
}

} // namespace
