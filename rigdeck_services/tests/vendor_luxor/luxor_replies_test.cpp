// LuxOS devices read and their firmware removed through the cgminer API: the receivers'
// commands answered from reply files, their results written by the appliers.

#include "exceptions/app_exception.h"
#include "models/miner/miner_fields.h"
#include "qt_printers.h"
#include "reply_files.h"
#include "repository/repositories/luxor/luxor_appliers.h"
#include "repository/repositories/luxor/luxor_receivers.h"
#include "runtime/logging/app_log_message.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ReplyFiles;

namespace {

// Each test runs a receiver over a transport that answers from reply files, and the awaited result
// goes to an applier that writes it into a miner record. The tests then compare the fields of that
// record, which start out fresh from this function in every case. The removal tests use no
// applier: they look at the paths and bodies the transport was sent and at the exception the
// receiver throws. The log test hands the same removal a callback and searches what it collects.
MinerFields record()
{
    return MinerFields(FirmwareVendorEnum::luxor, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                       0);
}

// Pairs of command and reply file. A command missing from such a list gets no answer, which is how
// the partial and silent cases below are made.
const ReplyFiles s19kPro{{"version", "s19kpro-version.json"}, {"config", "s19kpro-config.json"},
                         {"summary", "s19kpro-summary.json"}, {"temps", "s19kpro-temps.json"},
                         {"power", "s19kpro-power.json"},     {"stats", "s19kpro-stats.json"},
                         {"pools", "s19kpro-pools.json"}};

TEST(LuxorRepository, ARefreshOfARealDeviceReadsEveryPart)
{
    MinerFields miner = record();
    luxor_appliers::discoverApplier(await(luxor_receivers::discoverReceiver(testing_support::requestThrough(
                                        testing_support::replyingFrom(s19kPro)))),
                                    miner);
    EXPECT_FALSE(miner.flags.isOffline());
    EXPECT_EQ(miner.model, "Antminer S19k Pro#Luxor");
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "2025.4.8.220305", .installType = "nand"}));
    EXPECT_EQ(miner.mac, "62:F7:5E:B7:10:46");
    EXPECT_EQ(miner.host, "UrlacherS19k");
    // The expected rate goes through toNormalized as well, because the record holds the normalized
    // form. The unit the device reported is kept apart in hashrateUnits and stays gHs.
    EXPECT_EQ(miner.hashrate, Hashrate(56917.91, HrMeasureEnum::gHs).toNormalized());
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::gHs);
    EXPECT_FALSE(miner.instantHashrate);
    EXPECT_EQ(miner.uptime, 3453s);
    EXPECT_EQ(miner.power, 1051);
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector{1920, 1920, 2340, 2340}));
    // Its temperature entries carry no "Board" or "Chip": the statistics' sensor texts stand in.
    EXPECT_EQ(miner.chipTemp, (TempRangeDto{.max = 47, .min = 33}));
    EXPECT_EQ(miner.boardTemp, (TempRangeDto{.max = 47, .min = 33}));
    // A fatal check, since front() on a missing list would be undefined behaviour.
    ASSERT_TRUE(miner.pools);
    EXPECT_EQ(miner.pools->front(),
              (MinerPool{.url = "stratum+tcp://ca.stratum.braiins.com:3333", .worker = "asic-rs.user1"}));
}

TEST(LuxorRepository, PartialReadsKeepWhatNoCommandGave)
{
    // One answered command is enough to count as online. With no version reply the model and the
    // firmware version fall back to the general texts "Luxor" and "LuxorOS", while the uptime
    // still comes from the summary.
    MinerFields onlySummary = record();
    luxor_appliers::discoverApplier(
        await(luxor_receivers::discoverReceiver(testing_support::requestThrough(
            testing_support::replyingFrom({{"summary", "s19kpro-summary.json"}})))),
        onlySummary);
    EXPECT_FALSE(onlySummary.flags.isOffline());
    EXPECT_EQ(onlySummary.model, "Luxor#Luxor");
    EXPECT_EQ(onlySummary.firmware, (FirmwareDto{.version = "LuxorOS", .installType = "nand"}));
    EXPECT_EQ(onlySummary.uptime, 3453s);

    // Chip values in the list, board values from the statistics.
    MinerFields chipsOnly = record();
    // The fallback is decided for each range by itself: the chip range 69 to 71 comes from the
    // temperature list, and the board range 33 to 47 is the one the statistics gave in the full
    // read above.
    luxor_appliers::updateStatsApplier(
        await(luxor_receivers::updateStatsReceiver(
            testing_support::requestThrough(testing_support::replyingFrom(
                {{"temps", "temps-chip-only.json"}, {"stats", "s19kpro-stats.json"}})))),
        chipsOnly);
    EXPECT_EQ(chipsOnly.chipTemp, (TempRangeDto{.max = 71, .min = 69}));
    EXPECT_EQ(chipsOnly.boardTemp, (TempRangeDto{.max = 47, .min = 33}));

    // Nothing answers: offline, and only the firmware record is made again.
    MinerFields silent = record();
    // A full read first, so that the record holds values which the silent update could lose.
    luxor_appliers::discoverApplier(await(luxor_receivers::discoverReceiver(testing_support::requestThrough(
                                        testing_support::replyingFrom(s19kPro)))),
                                    silent);
    // The applier changes the record in place, so the values to compare with are copied before the
    // second read.
    const MinerFields before = silent.copy();
    luxor_appliers::updateStatsApplier(
        await(luxor_receivers::updateStatsReceiver(
            testing_support::requestThrough(testing_support::replyingFrom({})))),
        silent);
    EXPECT_TRUE(silent.flags.isOffline());
    EXPECT_EQ(silent.firmware, before.firmware);
    EXPECT_EQ(silent.model, before.model);
    EXPECT_EQ(silent.hashrate, before.hashrate);
    EXPECT_EQ(silent.chipTemp, before.chipTemp);
    EXPECT_EQ(silent.power, before.power);
}

TEST(LuxorRepository, TheRemovalTakesTheOpenSessionOrOpensOne)
{
    // Each row gives the replies, the commands expected in their order, and the text of the
    // expected failure.
    const struct {
        const char *name;
        ReplyFiles replies;
        QStringList sent;
        QString failure; // empty: success
    } cases[] = {
        {"an open session",
         {{"session", "session-open.json"}, {"uninstallluxos", "uninstall-started.json"}},
         {"session", "uninstallluxos"},
         {}},
        {"no session yet",
         {{"session", "session-none.json"},
          {"logon", "session-open.json"},
          {"uninstallluxos", "uninstall-started.json"}},
         {"session", "logon", "uninstallluxos"},
         {}},
        {"another session active",
         {{"session", "session-none.json"}, {"logon", "logon-refused.json"}},
         {"session", "logon"},
         "error.operation_cancelled"},
        {"no answer", {}, {"session", "logon"}, "error.operation_cancelled"},
        {"the device refuses",
         {{"session", "session-open.json"}, {"uninstallluxos", "uninstall-refused.json"}},
         {"session", "uninstallluxos"},
         "Invalid session id ***"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport for each row, so its list of sent commands holds nothing from the row
        // before.
        const auto transport = testing_support::replyingFrom(c.replies);
        // Stays empty when nothing is thrown, which is what the success rows expect.
        QString failure;
        try {
            await(luxor_receivers::removeFirmwareReceiver(testing_support::requestThrough(transport)));
        } catch (const AppException &error) {
            failure = error.message().value_or(QString());
            // Only this failure is checked for a parameter. The device's own refusal arrives as
            // the message itself, with *** in the place of the session id.
            if (failure == "error.operation_cancelled") {
                EXPECT_EQ(error.messageParams(),
                          QStringList{"Session not found or expired. Try again in a minute"});
            }
        }
        EXPECT_EQ(failure, c.failure);
        // The order counts as well: logon follows only when the session reply gave no id, even if
        // there was no reply at all, and the uninstall command is not sent after a failed logon.
        EXPECT_EQ(transport->sentPaths(), c.sent);
        // The session id travels in the body of the uninstall command alone; session and logon go
        // out with empty bodies.
        for (const auto &sent : transport->sent())
            EXPECT_EQ(sent.body, sent.path == "uninstallluxos" ? QByteArray("Zm9vYmFy") : QByteArray())
                << sent.path.toStdString();
    }
}

TEST(LuxorRepository, TheSessionIdReachesNoLogLine)
{
    // Declared ahead of the callback, which holds it by reference and fills it while the request
    // runs.
    QStringList logged;
    const DeviceApiCallback collect = [&](const std::any &value) {
        // The pointer form of any_cast gives null for a value of another type, so other
        // notifications are passed over instead of throwing. Message and error text are joined, so
        // an id in either one is found.
        if (const auto *line = std::any_cast<LeveledLogMessage>(&value))
            logged << line->message.toString() + line->error.value_or(LogText()).toString();
    };
    // The refused removal is used because it covers both the command that carries the id and the
    // error text that speaks of it.
    const auto transport = testing_support::replyingFrom(
        {{"session", "session-open.json"}, {"uninstallluxos", "uninstall-refused.json"}});
    EXPECT_THROW(
        await(luxor_receivers::removeFirmwareReceiver(testing_support::requestThrough(transport, collect))),
        AppException);
    // With no line collected the loop below would check nothing and still pass.
    ASSERT_FALSE(logged.isEmpty());
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains("Zm9vYmFy")) << line.toStdString();
}

} // namespace
