/*
 * Checks the templates that turn a miner record and a pool slot into a worker name or a pool URL.
 * One sample record feeds tables of patterns and expected texts, each row run with its own
 * iteration and pool index. Worker and URL templates have separate variable sets, and a variable
 * of the other set is left as typed. The last test checks the names and the expressions that find
 * them in a text.
 */
#include "models/miner/miner_fields.h"
#include "models/miner/variable_builder.h"
#include "test_records.h"

#include <gtest/gtest.h>

using namespace test_records;

namespace {

MinerFields rig5()
{
    MinerFields m = bare("10.0.0.5");
    m.mac = "AA:BB:CC:DD:EE:FF";
    m.host = "rig5";
    // A user divides at the first dot, so other.rig5.b gives the worker rig5.b, while solo has no
    // dot and is all account. The third URL has no port, so {port} comes out empty for it.
    m.pools = {{{"stratum+tcp://first.example:3333", "acc.rig5", "x"},
                {"stratum+tcp://proxy://second.example:25:x", "other.rig5.b", ""},
                {"solo.example", "solo", ""}}};
    return m;
}

struct Case {
    const char *pattern;
    const char *expected;
    // Counts from 0, so the default 4 makes {n} give 1 + 4 = 5.
    int iteration = 4;
    int poolIndex = 0;
};

} // namespace

TEST(VariableBuilder, WorkerTemplates)
{
    const MinerFields miner = rig5();
    MinerFields withPort(FirmwareVendorEnum::bitmain, address("10.0.0.5:8080"), 0);
    // A number is start + iteration x step, with both 1 when not given: {nnn:7} gives 7 + 4 = 11,
    // padded to 011, and {n:1:2} at iteration 2 gives 1 + 2 x 2 = 5. For ip and mac the text after
    // the colon replaces the separators, or removes them when empty.
    const std::vector<Case> cases{
        {"{account}.{ip3}x{ip4}", "acc.0x5"},
        {"{account}.{ip:_}", "acc.10_0_0_5"},
        {"{mac:}", "AABBCCDDEEFF"},
        {"{mac:-:ignored}", "AA-BB-CC-DD-EE-FF"},
        {"{mac}", "AA:BB:CC:DD:EE:FF"},
        {"{worker}", "rig5"},
        {"{worker}", "rig5.b", 4, 1},
        {"{account}|{worker}", "solo|", 4, 2},
        {"{account}|{worker}", "|", 4, 3}, // no pool in that slot
        {"{host}-{ip1}.{ip2}", "rig5-10.0"},
        {"{n}", "5"},
        {"{nn}", "05"},
        {"{nnn:7}", "011"},
        {"{n:100}", "100", 0},
        {"{n:100}", "102", 2},
        {"{n:1:2}", "5", 2},
        {"{n:5:x}", "9"}, // a step that is no number counts as 1
        {"{n:}", "5"},
        {"{nn}", "123", 122}, // padding never shortens
        {"{unknown}.{n", "{unknown}.{n"},
        {"{pool-host}", "{pool-host}"}, // a URL variable means nothing in a worker
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            VariableBuilder::poolWorkerBuilder(QString::fromUtf8(c.pattern), miner, c.iteration, c.poolIndex),
            QString::fromUtf8(c.expected))
            << c.pattern << " @" << c.iteration << "/" << c.poolIndex;
    // The separator applies to the dots alone; the port and its colon stay.
    EXPECT_EQ(VariableBuilder::poolWorkerBuilder(QStringLiteral("{ip}/{ip:}"), withPort, 0, 0),
              "10.0.0.5:8080/10005:8080");
    // A null pattern and a missing one both give no worker at all, not an empty text.
    EXPECT_EQ(VariableBuilder::poolWorkerBuilder(QString(), miner, 0, 0), std::nullopt);
    EXPECT_EQ(VariableBuilder::poolWorkerBuilder(std::nullopt, miner, 0, 0), std::nullopt);
}

TEST(VariableBuilder, UrlTemplates)
{
    const MinerFields miner = rig5();
    const std::vector<Case> cases{
        {"{pool-host}:{port}", "stratum+tcp://first.example:3333"},
        {"{pool-host}:4444", "stratum+tcp://proxy://second.example:4444", 0, 1},
        {"{port}", "25", 0, 1},
        {"{pool-host}|{port}", "solo.example|", 0, 2},
        {"{pool-host}:4444", ":4444", 0, 3},
        {"{ip}", "{ip}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            VariableBuilder::poolUrlBuilder(QString::fromUtf8(c.pattern), miner, c.iteration, c.poolIndex),
            QString::fromUtf8(c.expected))
            << c.pattern << " /" << c.poolIndex;
    MinerFields noPools = bare();
    EXPECT_EQ(VariableBuilder::poolUrlBuilder(QStringLiteral("{pool-host}:4444"), noPools, 0, 0), ":4444");
}

TEST(VariableBuilder, NamesAndHighlightPatterns)
{
    EXPECT_EQ(VariableBuilder::workerVariables(), (QStringList{"account", "worker", "ip", "ip1", "ip2", "ip3",
                                                               "ip4", "mac", "host", "n", "nn", "nnn"}));
    EXPECT_EQ(VariableBuilder::urlVariables(), (QStringList{"pool-host", "port"}));
    QStringList found;
    auto matches =
        VariableBuilder::workerVariablesExpression().globalMatch(QStringLiteral("{nn:3}.{x}{ip}{pool-host}"));
    while (matches.hasNext())
        found << matches.next().captured();
    // {x} is no variable and {pool-host} belongs to URLs, so neither is found.
    EXPECT_EQ(found, (QStringList{"{nn:3}", "{ip}"}));
    EXPECT_TRUE(VariableBuilder::urlVariablesExpression().match(QStringLiteral("a{pool-host}b")).hasMatch());
}
