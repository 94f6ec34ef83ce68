/*
 * Checks how miner tasks and their parameters are built, without starting a task. CSV lines are
 * turned into network changes, which are then laid over a device's current configuration; firmware
 * options become the values handed to the installer; command tasks are asked for their parameter
 * and title. Tasks return their parameter as std::any, so a test must cast to the exact parameter
 * type or the cast throws.
 */
#include "exceptions/app_exception.h"
#include "fake_miner.h"
#include "models/settings/app_settings.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/types/install_firmware_task_param.h"
#include "models/tasks/types/miner_network_config_change.h"

#include <gtest/gtest.h>

namespace {

// One fake device with a log of its own, enough for tasks that are built and questioned but not
// run.
MinersTask::Miners oneMiner()
{
    return {std::make_shared<FakeMiner>(QStringLiteral("10.0.0.5"), std::make_shared<FleetLog>())};
}

} // namespace

TEST(MinerNetworkConfigChangeTest, readsCsvLines)
{
    // Trailing columns may be empty or left out altogether: the eight-column line and the
    // three-column line must read alike.
    for (const auto *line : {"10.0.0.217,,true,,,,,", "10.0.0.217,,true"}) {
        const auto change = MinerNetworkConfigChange::fromCsvFileLine(QString::fromLatin1(line), 3);
        EXPECT_EQ(change.currentIp, QStringLiteral("10.0.0.217"));
        EXPECT_TRUE(change.dhcp);
        EXPECT_FALSE(change.hostname || change.ip || change.netmask || change.gateway);
        EXPECT_FALSE(change.dns[0] || change.dns[1]);
    }
    // Fills the columns in order: current address, host name, DHCP flag, new address, netmask,
    // gateway and two DNS servers. The closing comma leaves the second server empty, which reads
    // as absent.
    const auto full = MinerNetworkConfigChange::fromCsvFileLine(
        QStringLiteral("10.0.0.9,rig9,false,10.0.1.9,255.255.255.0,10.0.1.1,8.8.8.8,"), 0);
    EXPECT_EQ(full.hostname, QStringLiteral("rig9"));
    EXPECT_FALSE(full.dhcp);
    EXPECT_EQ(full.ip, QStringLiteral("10.0.1.9"));
    EXPECT_EQ(full.netmask, QStringLiteral("255.255.255.0"));
    EXPECT_EQ(full.gateway, QStringLiteral("10.0.1.1"));
    EXPECT_EQ(full.dns[0], QStringLiteral("8.8.8.8"));
    EXPECT_FALSE(full.dns[1]);
}

TEST(MinerNetworkConfigChangeTest, refusesLinesWithoutAddressOrFlag)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {",rig,true", "Current ip is not provided for line 2"},
        {"10.0.0.1,,yes", "DHCP flag \"yes\" is neither true nor false for line 2"},
        {"10.0.0.1,rig", "DHCP flag \"\" is neither true nor false for line 2"},
    };
    for (const auto &c : cases) {
        try {
            MinerNetworkConfigChange::fromCsvFileLine(QString::fromLatin1(c.line), 1);
            // Reached only when the line was accepted, since the call above must throw.
            ADD_FAILURE() << c.line;
        } catch (const AppException &error) {
            EXPECT_EQ(error.toString(), QString::fromLatin1(c.message));
        }
    }
}

TEST(MinerNetworkConfigChangeTest, appliesTheChangeToTheCurrentConfiguration)
{
    // The change names only a host name and a flag, so address, netmask, gateway and DNS servers
    // must come from this configuration.
    const auto current = Json::parse(R"({"dhcp": true, "dnsservers": ["1.1.1.1"], "gateway": "10.0.0.1",
        "hostname": "old", "ipaddress": "10.0.0.9", "netmask": "255.0.0.0", "enable_network_check": true})");
    const auto change =
        MinerNetworkConfigChange::fromCsvFileLine(QStringLiteral("10.0.0.9,new,false,,,,,"), 1);

    const auto config = change.toSettingsConfig(current);
    ASSERT_TRUE(config);
    // Comparing the dumped text pins the order of the keys as well as the values.
    // enable_network_check goes from true to false although the CSV line has no column for it.
    EXPECT_EQ(config->toJson().dump(),
              R"({"dhcp":false,"dnsservers":["1.1.1.1"],"gateway":"10.0.0.1","hostname":"new",)"
              R"("ipaddress":"10.0.0.9","netmask":"255.0.0.0","enable_network_check":false})");

    const auto dns =
        MinerNetworkConfigChange::fromCsvFileLine(QStringLiteral("10.0.0.9,,true,,,,,9.9.9.9"), 1);
    EXPECT_EQ(dns.toSettingsConfig(current)->dnsservers, std::vector<QString>{QStringLiteral("9.9.9.9")});

    // Without a complete current configuration there is nothing to fill the empty columns from, so
    // the result is empty rather than half filled.
    EXPECT_FALSE(change.toSettingsConfig(Json()));
    EXPECT_FALSE(change.toSettingsConfig(Json::parse(R"({"dhcp": true})")));
}

TEST(InstallFirmwareTaskParamTest, timeoutsGrowWithTheTry)
{
    const InstallFirmwareTaskParam param{.port = 2222,
                                         .fwDir = QStringLiteral("/fw"),
                                         .fwName = QStringLiteral("name"),
                                         .fwVersion = QStringLiteral("1.2.3"),
                                         .forceModel = InstallFwForceModelEnum::s19proHydro120};
    // The port after the address is cut off, and the SSH port comes from the parameter. On try 2
    // the default connection timeout is 2 * 30 = 60 s and the install timeout 4 * 120 = 480 s.
    const auto defaults = param.toFfiParam(QStringLiteral("10.0.0.9:4028"), 2, std::nullopt, std::nullopt);
    EXPECT_EQ(defaults.ip, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(defaults.sshPort, 2222);
    EXPECT_EQ(defaults.forceModel, QStringLiteral("s19pro-hydro-120"));
    EXPECT_DOUBLE_EQ(defaults.connectionTimeoutSec, 2 * 30.0);
    EXPECT_DOUBLE_EQ(defaults.installFwTimeoutSec, 4 * 120.0);

    // The install timeout is passed before the connection timeout. On try 1 the 250 ms stay 0.25
    // s, while the 1500 ms are doubled to 3 s.
    const auto given = param.toFfiParam(QStringLiteral("10.0.0.9"), 1, std::chrono::milliseconds(1500),
                                        std::chrono::milliseconds(250));
    EXPECT_DOUBLE_EQ(given.connectionTimeoutSec, 0.25);
    EXPECT_DOUBLE_EQ(given.installFwTimeoutSec, 3.0);
    EXPECT_FALSE(InstallFirmwareTaskParam{}.toFfiParam(QStringLiteral("h"), 1, {}, {}).forceModel);
}

TEST(InstallFwForceModelEnumTest, namesCodesAndTitles)
{
    // Pins the size of the list, so adding or removing a model means changing this number too.
    EXPECT_EQ(installFwForceModels.size(), 39u);
    EXPECT_EQ(enumNameText(InstallFwForceModelEnum::s19jProA), QStringLiteral("s19jProA"));
    EXPECT_EQ(tryEnumByName<InstallFwForceModelEnum>(QStringLiteral("l9")), InstallFwForceModelEnum::l9);
    // The model code is not the enum name: s19l shares the code s19.
    EXPECT_EQ(modelCode(InstallFwForceModelEnum::s19l), QStringLiteral("s19"));
    EXPECT_EQ(displayTitle(InstallFwForceModelEnum::s21plus), QStringLiteral("Antminer S21+"));
}

TEST(CommandTaskTest, buildsItsParameterAndTitle)
{
    const auto miners = oneMiner();
    // Durations are sent as whole seconds, cut and not rounded: 6 h gives 21600, and 90,900 ms
    // gives 90, not 91.
    const auto metrics = std::any_cast<GetMetricsTaskParam>(
        GetMetricsTask(std::chrono::hours(6), std::chrono::milliseconds(90'900), miners[0]).param());
    EXPECT_EQ(metrics.toJson().dump(), R"({"metricsSlice":21600,"metricsStep":90,"metricsLimit":200})");

    EXPECT_EQ(FindMinerTask(true, miners).title(), QStringLiteral("Enable FindMiner"));
    EXPECT_EQ(FindMinerTask(false, miners).title(), QStringLiteral("Disable FindMiner"));
    EXPECT_FALSE(std::any_cast<IsEnabledParam>(FindMinerTask(false, miners).param()).on);

    // One device gets a limit of 1 and nine devices a limit of 4, so the limit does not simply
    // follow the fleet size.
    EXPECT_EQ(RestoreCvitekFirmwareTask::parallelLimitFor(1), 1);
    EXPECT_EQ(RestoreCvitekFirmwareTask::parallelLimitFor(9), 4);
}

TEST(CommandTaskTest, unlockMergesTheGivenSettingsOverTheApplications)
{
    const auto miners = oneMiner();
    const auto defaults = *AppSettings::defaults().unlock;
    // With no settings given, the parameter equals the application's defaults.
    EXPECT_EQ(std::any_cast<UnlockSettings>(UnlockTask(miners).param()), defaults);

    const UnlockSettings given{.minersUnlock = {{FirmwareVendorEnum::kelvo, UnlockMethod::doNotUnlock()}}};
    const auto merged = std::any_cast<UnlockSettings>(UnlockTask(miners, true, given).param());
    // Pins the direction of the merge: the given settings are the ones merged over the defaults,
    // not the reverse.
    EXPECT_EQ(merged, given.merge(defaults));
    EXPECT_EQ(UnlockTask(miners, true).priority(), 0);
}
