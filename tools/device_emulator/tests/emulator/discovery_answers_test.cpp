// Each family answers the discovery probe (one GET of the root page) so that the discovery
// recognises it as its vendor, under the key its descriptor gives the emulator.

#include "device_probe.h"
#include "emulator_process.h"
#include "repository/device_families.h"
#include "services/miner_discoverer/miner_probe.h"

#include <gtest/gtest.h>

namespace {

// What the discovery makes of an answer: its own classification, read from the families' probe rules.
QString classify(const HttpAnswer &answer)
{
    const HttpResponse reply{
        .statusCode = answer.status, .statusMessage = {}, .headers = answer.headers, .body = answer.body};
    const auto family = MinerProbe::recognise(reply);
    return family ? enumNameText(*family) : QStringLiteral("unreadable");
}

struct DiscoveryCase {
    QString family;
    QString recognisedAs;
    int status;
};

// Every family the emulator serves, under its key, then two hosts that are no device.
std::vector<DiscoveryCase> discoveryCases()
{
    std::vector<DiscoveryCase> cases;
    for (const DeviceFamily *family : deviceFamilies())
        if (family->emulatorKey)
            cases.push_back({QString::fromLatin1(family->emulatorKey), enumNameText(family->member),
                             family->probe.header ? family->probe.header->status : 200});
    cases.push_back({QStringLiteral("basic-auth"), QStringLiteral("unknown"), 401});
    cases.push_back({QStringLiteral("web-server"), QStringLiteral("unknown"), 200});
    return cases;
}

QString addressOf(std::size_t index)
{
    return QStringLiteral("127.77.1.%1").arg(index + 1);
}

TEST(DiscoveryAnswers, EveryFamilyIsRecognisedAsItsVendor)
{
    const auto cases = discoveryCases();
    QStringList arguments;
    for (std::size_t i = 0; i < cases.size(); ++i)
        arguments << "--device" << QString("%1:first=%2").arg(cases[i].family, addressOf(i));
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].family.toStdString());
        const HttpAnswer answer = httpGet(QString("http://%1/").arg(addressOf(i)));
        EXPECT_EQ(answer.status, cases[i].status);
        EXPECT_EQ(classify(answer), cases[i].recognisedAs);
    }
}

TEST(DiscoveryAnswers, ChallengesAndRedirectCarryWhatTheLoginsNeed)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "bitmain:first=127.77.1.21", "--device",
                                "microBt:first=127.77.1.22", "--device", "basic-auth:first=127.77.1.23"}))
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
