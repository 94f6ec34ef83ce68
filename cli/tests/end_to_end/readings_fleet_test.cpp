// "rigdeck cli export" over emulated devices whose builds report their readings in shapes beyond
// the usual ones: an S9 numbering its chains 6–8, a Z11 counting Sol/s, the D3 and E3 counting
// MH/s, an AvalonMiner 741 whose modules report no measured rate, a WhatsMiner whose web
// interface and statistics refuse, and pools whose "Best Share" is text. Each is read logged in
// or through the cgminer API as its family is; the export must show what the device does.

#include "cli_process.h"
#include "emulator_process.h"
#include "util/json/json.h"

#include <gtest/gtest.h>

namespace {

const QByteArray fleet = R"({"devices": [
    {"family": "bitmain", "first": "127.104.1.1", "model": "Antminer S9"},
    {"family": "bitmain", "first": "127.104.1.2", "model": "Antminer S9", "password": "changed"},
    {"family": "bitmain", "first": "127.104.1.3", "model": "Antminer Z11", "quirks": "sols-average"},
    {"family": "bitmain", "first": "127.104.1.4", "model": "Antminer Z11", "quirks": "sols-average",
     "password": "changed"},
    {"family": "bitmain", "first": "127.104.1.5", "model": "Antminer D3"},
    {"family": "bitmain", "first": "127.104.1.6", "model": "Antminer E3", "password": "changed"},
    {"family": "canaan", "first": "127.104.1.7", "model": "AvalonMiner 741"},
    {"family": "microBt", "first": "127.104.1.8", "quirks": "web-refused", "firmware": "20230911.22.REL",
     "pools": [{"url": "stratum+tcp://pool.example.com:3333", "user": "farm.rig", "pass": "x"}]},
    {"family": "luxor", "first": "127.104.1.9", "quirks": "best-share-text",
     "pools": [{"url": "stratum+tcp://pool.example.com:3333", "user": "farm.rig", "pass": "x"},
               {"url": "stratum+tcp://backup.example.com:443", "user": "farm.rig2", "pass": "x"}]}]})";

TEST(CliReadingsFleet, ExportShowsEveryBuildsReadingsRight)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.startFleet(fleet)) << emulator.errorOutput().toStdString();
    const CliProcess cli;
    auto devices = cli.exportedDevices(QStringLiteral("127.104.1.1-9"));
    ASSERT_EQ(devices.size(), 9u);

    const struct {
        const char *address, *model;
        bool unlocked;
        // The normalised rate and the unit the device counts in.
        const char *rateUnit;
        double low, high;
        const char *countedIn;
        std::optional<int> power;
    } expected[] = {
        // The chains 6–8 of an S9 give its temperatures and its power (3 × 495 W), on both paths.
        {"127.104.1.1", "Antminer S9#Stock", true, "TH/s", 13.4, 13.6, "GH/s", 1485},
        {"127.104.1.2", "Antminer S9#Stock", false, "TH/s", 13.4, 13.6, "GH/s", 1485},
        // "GHS av" 1000 times the chains' rates: Sol/s, so 140 KSol/s, not 140 MSol/s.
        {"127.104.1.3", "Antminer Z11#Stock", true, "KSol/s", 139, 141, "Sol/s", std::nullopt},
        {"127.104.1.4", "Antminer Z11#Stock", false, "KSol/s", 139, 141, "Sol/s", std::nullopt},
        {"127.104.1.5", "Antminer D3#Stock", true, "GH/s", 19.2, 19.4, "MH/s", std::nullopt},
        {"127.104.1.6", "Antminer E3#Stock", false, "MH/s", 189, 191, "MH/s", std::nullopt},
        // No measured rate in the modules: the summary's 22 TH/s, never nothing.
        {"127.104.1.7", "AvalonMiner 741#Stock", true, "TH/s", 20, 23, "MH/s", std::nullopt},
        // Statistics and device details refused: the summary's power, and still a WhatsMiner.
        {"127.104.1.8", "WhatsMiner#Stock", false, "TH/s", 94, 106, "MH/s", 3380},
    };
    for (const auto &device : expected) {
        SCOPED_TRACE(device.address);
        const Json &record = devices[device.address];
        EXPECT_EQ(record["model"], device.model);
        EXPECT_EQ(record["unlocked"], device.unlocked);
        EXPECT_EQ(record["hashrate"]["unit"], device.rateUnit);
        EXPECT_GE(record["hashrate"]["hashrate"].get<double>(), device.low);
        EXPECT_LE(record["hashrate"]["hashrate"].get<double>(), device.high);
        EXPECT_EQ(record["hashrateUnits"], device.countedIn);
        EXPECT_EQ(record["power"], device.power ? Json(*device.power) : Json(nullptr));
        ASSERT_TRUE(record["chipTemp"].is_object());
        EXPECT_GT(record["chipTemp"]["min"].get<int>(), 30); // no board's empty sensor as 0 °C
    }
    for (const char *s9 : {"127.104.1.1", "127.104.1.2"}) {
        EXPECT_GE(devices[s9]["boardTemp"]["min"].get<int>(), 58) << s9;
        EXPECT_GE(devices[s9]["chipTemp"]["min"].get<int>(), 75) << s9;
    }
    EXPECT_EQ(devices["127.104.1.7"]["cooling"]["fans"].size(), 3u);
    EXPECT_EQ(devices["127.104.1.8"]["firmware"]["version"], "20230911.22.REL");
    EXPECT_EQ(devices["127.104.1.8"]["pools"][0]["worker"], "farm.rig");
    // A "Best Share" sent as text costs no pool.
    ASSERT_EQ(devices["127.104.1.9"]["pools"].size(), 2u);
    EXPECT_EQ(devices["127.104.1.9"]["pools"][1]["url"], "stratum+tcp://backup.example.com:443");
}

} // namespace
