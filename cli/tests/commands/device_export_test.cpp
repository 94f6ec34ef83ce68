/*
 * Runs the device export on devices built in memory and checks the collected text in its three
 * formats: "csv", "json" and "pretty-json". device() makes the input and exportText() joins the
 * streamed pieces, so a test sees the output as one string. The column and key lists are spelled
 * out because readers of the export depend on them, and the large lists check that streaming in
 * pieces changes neither order nor content.
 */
#include "commands/device_export.h"
#include "models/miner/miner_fields.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The whole text the export streams out.
QString exportText(const std::vector<const MinerFields *> &miners, const char *format)
{
    // The pieces are joined as bytes and decoded once at the end, so a character whose UTF-8 bytes
    // fall into two pieces still decodes correctly.
    QByteArray text;
    device_export::write(miners, QString::fromLatin1(format),
                         [&](const QByteArray &piece) { text += piece; });
    return QString::fromUtf8(text);
}

// The pool password contains a comma on purpose: JSON has to keep it as it is, and the CSV has no
// column for it.
MinerFields device(const QString &address, const QString &model)
{
    MinerFields miner(FirmwareVendorEnum::mock, DeviceIpAddress::fromAddress(address), 0);
    miner.model = model;
    miner.pools = std::vector<MinerPool>{{.url = QStringLiteral("stratum+tcp://pool:3333"),
                                          .worker = QStringLiteral("acc.w1"),
                                          .password = QStringLiteral("x,y")}};
    return miner;
}

TEST(DeviceExport, CsvHasTheHeaderAndOneLinePerDeviceWithoutCommasInCells)
{
    // The comma in this model would add a cell to its line if it were written out unchanged.
    const MinerFields first = device(QStringLiteral("10.0.0.1"), QStringLiteral("Mock, Test 1"));
    const MinerFields second = device(QStringLiteral("10.0.0.2"), QStringLiteral("Mock SM 19"));
    const QString text = exportText({&first, &second}, "csv");
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header and two devices. A line end after the last device would make split() return an
    // empty fourth entry.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ip,mac,range,hasPics,model,serial,hashrate,")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",defFeeOnline,poolAccount,poolWorker,coolingMode")));
    // Equal counts in the header and the device line show that no cell kept a comma: "Mock, Test
    // 1" unchanged would give 53 cells instead of 52.
    EXPECT_EQ(lines[0].split(QLatin1Char(',')).size(), 52);
    EXPECT_EQ(lines[1].split(QLatin1Char(',')).size(), 52);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("10.0.0.1,")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Mock Test 1")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("stratum+tcp://pool:3333")));
}

// The columns and keys that scripts reading the export rely on, written out in full.
TEST(DeviceExport, TheCsvHeaderAndTheJsonKeysAreThoseOfTheFormat)
{
    // One device is enough, as the header does not depend on the values. A column that is renamed,
    // moved, added or dropped fails the comparison.
    const MinerFields miner = device(QStringLiteral("10.0.0.1"), QStringLiteral("Mock Test 1"));
    const QString csv = exportText({&miner}, "csv");
    EXPECT_EQ(
        csv.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("ip,mac,range,hasPics,model,serial,hashrate,instantHashrate,hashrateDelta,power,"
                       "chipTemp,chipTempBoard1,chipTempBoard2,chipTempBoard3,chipTempBoard4,boardTemp,"
                       "boardTempBoard1,boardTempBoard2,boardTempBoard3,boardTempBoard4,fanSpeed,"
                       "minerPreset,currentPreset,minPreset,topPreset,firmware,firmwareBuildName,"
                       "firmwareBuildDate,platform,installType,uptime,lockState,chainStatus,chainSerials,"
                       "chainModels,psuModel,psuSerial,minerStatus,pool1url,pool1worker,pool2url,"
                       "pool2worker,pool3url,pool3worker,hotelFeeEnabled,hotelFeeUrl,hotelFeeWorker,"
                       "hotelFeePercent,defFeeOnline,poolAccount,poolWorker,coolingMode"));

    // The keys are compared in order too. The expected order is not alphabetical, so this also
    // needs Json to keep keys in the order in which they were written.
    const Json exported = Json::parse(exportText({&miner}, "json").toStdString());
    std::vector<std::string> keys;
    for (const auto &[key, value] : exported.at(0).items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"type",
                                              "ip",
                                              "range",
                                              "minerStatus",
                                              "mac",
                                              "unlocked",
                                              "hasPics",
                                              "model",
                                              "modelCode",
                                              "serial",
                                              "host",
                                              "uptime",
                                              "hashrate",
                                              "instantHashrate",
                                              "hashrateUnits",
                                              "platform",
                                              "firmware",
                                              "power",
                                              "chipTemp",
                                              "boardTemp",
                                              "cooling",
                                              "pools",
                                              "hotelFee",
                                              "devFeeOnline",
                                              "devFeePercent",
                                              "chainState",
                                              "minerStatusDescription",
                                              "minerPreset",
                                              "currentPreset",
                                              "topPreset",
                                              "minPreset",
                                              "findMiner",
                                              "chainSerials",
                                              "chainModels",
                                              "psuModel",
                                              "psuSerial",
                                              "settings",
                                              "cache"}));
}

TEST(DeviceExport, JsonKeepsPoolPasswordsAndRedactsDeviceSecrets)
{
    MinerFields miner = device(QStringLiteral("10.0.0.1"), QStringLiteral("Mock Test 1"));
    // Puts a token into the cache under "pools", the same key name that holds the pool passwords
    // at the top level, so that the two are seen to be treated differently.
    miner.cache = Json::object_t{{"pools", Json{{"token", "secret-token"}}}};
    const QString pretty = exportText({&miner}, "pretty-json");
    const QString compact = exportText({&miner}, "json");
    const Json parsed = Json::parse(pretty.toStdString());
    ASSERT_TRUE(parsed.is_array());
    // Both formats parse to the same value, so they differ in layout alone.
    EXPECT_EQ(parsed, Json::parse(compact.toStdString()));
    EXPECT_EQ(parsed[0], miner.toJson(ExportSecrets::redacted));
    EXPECT_EQ(parsed[0]["pools"][0]["password"], "x,y");
    // Searches the raw text rather than one key, so the token is found wherever in the export it
    // might turn up.
    EXPECT_FALSE(pretty.contains(QStringLiteral("secret-token")));
    // A device object sits one level inside the array, hence four blanks before its brace and
    // eight before its first key, "type".
    EXPECT_TRUE(pretty.contains(QStringLiteral("\n    {\n        \"type\": \"mock\"")));
    EXPECT_FALSE(compact.contains(QLatin1Char('\n')));
}

// Large exports stream out in windows of runs written side by side; the text is that of the
// whole array.
TEST(DeviceExport, ManyDevicesGiveTheTextOfTheWholeListInOrder)
{
    // 0 covers the empty list, which has to give an empty array in JSON and a lone header line in
    // CSV. 1 covers a list without separators, and the two large counts cover output put together
    // from several parts.
    for (const int count : {0, 1, 1100, 4700}) {
        std::vector<MinerFields> miners;
        for (int i = 0; i < count; ++i)
            miners.push_back(device(DeviceIpAddress::fromIpCode((10LL << 24) + i).toString(),
                                    QStringLiteral("M%1").arg(i % 7)));
        // The pointers are taken in a second loop, once `miners` has stopped growing; push_back()
        // may move the elements and would leave earlier pointers dangling.
        std::vector<const MinerFields *> fields;
        Json array = Json::array();
        for (const MinerFields &miner : miners) {
            fields.push_back(&miner);
            array.push_back(miner.toJson(ExportSecrets::redacted));
        }
        // The reference is one dump of the whole array, so brackets, separators and indentation
        // where pieces meet must match to the character.
        EXPECT_EQ(exportText(fields, "pretty-json"), QString::fromStdString(array.dump(4)));
        EXPECT_EQ(exportText(fields, "json"), QString::fromStdString(array.dump()));

        const QStringList lines = exportText(fields, "csv").split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), count + 1);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(lines[i + 1].startsWith(miners[i].ip().toString() + QLatin1Char(','))) << i;
    }
}

} // namespace
