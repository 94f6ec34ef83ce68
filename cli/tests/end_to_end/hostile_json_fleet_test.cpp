// The command line on hosts that answer every JSON request with a JSON bomb, over HTTP and over
// the cgminer port, one of every family the emulator serves: each bomb fails the readings of its
// own device only, and the devices beside them are read.

#include "cli_process.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "repository/device_families.h"
#include "util/json/json.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

const std::vector<const char *> families = emulatorKeys();

// The families whose statistics come in no JSON reply, so that the bombs leave their readings
// whole: WhatsMiner's web pages are HTML, Avalon's are JSONP.
const std::set<std::string> readWithoutJson{deviceFamily(FirmwareVendorEnum::microBt).emulatorKey,
                                            deviceFamily(FirmwareVendorEnum::canaan).emulatorKey};

// A well-behaved device of each family on 127.89.1.*, and one of each family on 127.89.<n>.*
// for each bomb.
QByteArray fleet()
{
    const std::pair<const char *, int> bombs[] = {{"deep-json", 100'000}, {"bracket-run", 8 * 1024 * 1024}};
    Json devices = Json::array();
    for (int i = 0; i < int(families.size()); ++i) {
        devices.push_back({{"family", families[i]},
                           {"first", testing_support::LoopbackBlock(89, 1).address(i + 1).toStdString()}});
        for (int bomb = 0; bomb < int(std::size(bombs)); ++bomb)
            devices.push_back(
                {{"family", families[i]},
                 {"first", testing_support::LoopbackBlock(89, bomb + 2).address(i + 1).toStdString()},
                 {"misbehaviour", bombs[bomb].first},
                 {"size", bombs[bomb].second}});
    }
    return QByteArray::fromStdString(Json{{"devices", devices}}.dump());
}

TEST(CliHostileJson, ExportFindsTheDevicesBesideJsonBombs)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.startFleet(fleet())) << emulator.errorOutput().toStdString();
    CliProcess cli;
    cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}); // creates the settings file
    // The bombs fail their devices by their depth and size alone: the time-outs stand out of the
    // way, so that no device beside them fails for the slowness of a busy machine.
    Json settings = Json::parse(cli.readFile(QStringLiteral("rigdeck_settings.json")).toStdString());
    for (auto &[key, seconds] : settings["timeouts"].items())
        seconds = 600.0;
    settings["isolates"]["isolateTaskTimeout"] = 600.0;
    cli.writeFile(QStringLiteral("rigdeck_settings.json"), QByteArray::fromStdString(settings.dump()));

    const QString last = QString::number(families.size());
    const auto outcome = cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"),
                                  QStringLiteral("127.89.1.1-%1 127.89.2.1-%1 127.89.3.1-%1").arg(last)});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output.toStdString() << outcome.errorOutput.toStdString();
    std::map<std::string, bool> read; // whether the device's hash rate was read, by address
    for (const Json &device : Json::parse(outcome.output.toStdString()))
        read[device["ip"]["address"].get<std::string>()] = device["hashrate"].is_object();
    ASSERT_EQ(read.size(), 3 * families.size());
    for (const auto &[address, hashrate] : read) {
        const std::string family = families.at(std::stoi(address.substr(address.rfind('.') + 1)) - 1);
        EXPECT_EQ(hashrate, address.starts_with("127.89.1.") || readWithoutJson.contains(family))
            << address << " (" << family << ")";
    }
}

} // namespace
